// Tick counting of TFrameController against a clock the test sets by hand, and the game
// clock against a wall clock that is set back.
#include "framework/FrameControl.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/time.h>

#include <cstdint>
#include <ctime>
#include <thread>
#include <vector>

// --- a wall clock the test sets back ----------------------------------------------------
// These definitions take the place of the C library's for every caller in the process,
// the libraries' included, and shift what the real calls answer by WallShift seconds. The
// monotonic clock is left alone, as the system leaves it when the date is changed.
namespace {
time_t WallShift = 0;
template <class F> F Real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
} // namespace

extern "C" int gettimeofday(timeval* __restrict time, void* __restrict zone) noexcept {
    static const auto real = Real<int (*)(timeval*, void*)>("gettimeofday");
    const int result = real(time, zone);
    if (result == 0) {
        time->tv_sec += WallShift;
    }
    return result;
}

extern "C" int clock_gettime(clockid_t clock, timespec* time) noexcept {
    static const auto real = Real<int (*)(clockid_t, timespec*)>("clock_gettime");
    const int result = real(clock, time);
    if (result == 0 && (clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE)) {
        time->tv_sec += WallShift;
    }
    return result;
}

namespace {

std::uint32_t Now = 0;
std::uint32_t FakeClock() {
    return Now;
}

struct Step {
    std::uint32_t Advance;     // milliseconds the clock moves before the call
    std::int32_t Ticks;        // TicksDue's answer
    std::int32_t Remainder;    // Remainder after the call
    std::int32_t MeasuredRate; // MeasuredRate after the call
};

struct PacingCase {
    const char* Name;
    std::int32_t Rate;
    std::uint32_t StartTime;
    std::vector<Step> Steps;
};

class FrameControllerCases : public testing::TestWithParam<PacingCase> {};

TEST_P(FrameControllerCases, CountsWholeTicksAndCarriesTheRest) {
    const PacingCase& c = GetParam();
    Now = c.StartTime;
    TFrameController frames(c.Rate, FakeClock);
    frames.Start();
    for (std::size_t i = 0; i < c.Steps.size(); ++i) {
        const Step& step = c.Steps[i];
        Now += step.Advance;
        EXPECT_EQ(frames.TicksDue(), step.Ticks) << "call " << i;
        EXPECT_EQ(frames.Remainder, step.Remainder) << "call " << i;
        EXPECT_EQ(frames.MeasuredRate, step.MeasuredRate) << "call " << i;
        EXPECT_EQ(frames.LastTime, Now - static_cast<std::uint32_t>(frames.Remainder))
            << "call " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pacing, FrameControllerCases,
    testing::Values(
        // 100 ms give 6 ticks of 16 and 4 ms over; 12 more make one tick exactly.
        PacingCase{"SixThenOne", 60, 5000, {{100, 6, 4, 10}, {12, 1, 0, 83}}},
        // Within the same millisecond nothing is due and the measured rate stands.
        PacingCase{"SameMillisecond", 60, 5000, {{20, 1, 4, 50}, {0, 0, 4, 50}}},
        // A pass of a whole second: 62 ticks, no cap, 8 ms carried over.
        PacingCase{"LongPass", 60, 0, {{1000, 62, 8, 1}}},
        // The clock wraps past 2^32 between the calls; differences stay right.
        PacingCase{"ClockWraps", 60, 0xFFFFFFF0u, {{100, 6, 4, 10}, {28, 2, 0, 35}}},
        // A rate of 0 or below falls back to 30 a second, ticks of 33 ms.
        PacingCase{"RateZero", 0, 0, {{100, 3, 1, 10}}},
        PacingCase{"RateNegative", -5, 0, {{66, 2, 0, 15}}}),
    [](const testing::TestParamInfo<PacingCase>& info) { return std::string(info.param.Name); });

TEST(FrameController, AClockSteppedFarBackCountsNothingAndKeepsItsState) {
    Now = 5000;
    TFrameController frames(60, FakeClock);
    frames.Start();
    Now += 20;
    ASSERT_EQ(frames.TicksDue(), 1);
    ASSERT_EQ(frames.Remainder, 4);
    // About 24.8 days back, elapsed is at or near the most negative 32-bit value, and the
    // time since the last call, 4 ms less, lies below it.
    for (const std::uint32_t back : {0x80000000u, 0x7FFFFFFFu, 0x7FFFFFFDu}) {
        SCOPED_TRACE(back);
        Now = frames.LastTime - back;
        EXPECT_EQ(frames.TicksDue(), 0);
        EXPECT_EQ(frames.Remainder, 4);
        EXPECT_EQ(frames.LastTime, 5016u);
        EXPECT_EQ(frames.MeasuredRate, 50);
    }
}

TEST(FrameController, FallbackRateAndTickLength) {
    const TFrameController zero(0, FakeClock);
    EXPECT_EQ(zero.Rate, 30);
    EXPECT_EQ(zero.TickLength, 33);
    const TFrameController sixty(60, FakeClock);
    EXPECT_EQ(sixty.TickLength, 16);
    EXPECT_FALSE(sixty.Running);
    EXPECT_EQ(sixty.LastTime, 0u);
    EXPECT_EQ(sixty.Remainder, 0);
}

TEST(FrameController, NothingIsDueWhileStopped) {
    Now = 1000;
    TFrameController frames(60, FakeClock);
    Now += 500;
    EXPECT_EQ(frames.TicksDue(), 0);
    frames.SetRunning(true);
    Now += 40;
    EXPECT_EQ(frames.TicksDue(), 2);
    frames.SetRunning(false);
    Now += 400;
    EXPECT_EQ(frames.TicksDue(), 0);
    EXPECT_EQ(frames.Remainder, 8) << "stopping keeps the stored times";
    EXPECT_EQ(frames.MillisecondsToNextTick(), 0);
}

// Over a long run of uneven passes, across the wrap, the ticks add up to the elapsed time.
TEST(FrameController, TicksMatchElapsedTimeOverALongRun) {
    Now = 0xFFF00000u;
    TFrameController frames(60, FakeClock);
    frames.Start();
    std::int64_t ticks = 0;
    std::uint64_t elapsed = 0;
    std::uint32_t pass = 7;
    for (int i = 0; i < 20000; ++i) {
        pass = pass * 1103515245u + 12345u;
        const std::uint32_t step = (pass >> 16) % 41; // 0 to 40 ms per pass
        Now += step;
        elapsed += step;
        ticks += frames.TicksDue();
    }
    EXPECT_EQ(ticks, static_cast<std::int64_t>(elapsed / 16));
    EXPECT_EQ(frames.Remainder, static_cast<std::int32_t>(elapsed % 16));
}

TEST(FrameController, TimeToTheNextTick) {
    Now = 300;
    TFrameController frames(60, FakeClock);
    frames.Start();
    EXPECT_EQ(frames.MillisecondsToNextTick(), 16);
    Now += 100;
    frames.TicksDue();
    EXPECT_EQ(frames.MillisecondsToNextTick(), 12);
    Now += 12;
    EXPECT_EQ(frames.MillisecondsToNextTick(), 0) << "due, not yet counted";
    Now += 50;
    EXPECT_EQ(frames.MillisecondsToNextTick(), 0);
}

TEST(GameClock, TheSeamReplacesAndRestoresTheClock) {
    Now = 123456;
    SetGameClock(FakeClock);
    EXPECT_EQ(GameClock(), 123456u);
    TFrameController frames(60); // reads the game clock by default
    frames.Start();
    EXPECT_EQ(frames.LastTime, 123456u);
    SetGameClock(nullptr);
    EXPECT_NE(GameClock(), 123456u);
}

// The wall clock set back ten minutes, as NTP, a resume or a hand may do: the game clock
// goes on forward, and the ticks keep coming.
TEST(GameClock, AWallClockSetBackDoesNotStopTheTicks) {
    SetGameClock(nullptr);
    TFrameController frames(60);
    frames.Start();
    const std::uint32_t before = GameClock();
    WallShift = -600;
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    const std::uint32_t after = GameClock();
    const std::int32_t ticks = frames.TicksDue();
    WallShift = 0;
    const auto moved = static_cast<std::int32_t>(after - before);
    EXPECT_GE(moved, 40);
    EXPECT_LT(moved, 10000) << "the game clock followed the wall clock back";
    EXPECT_GE(ticks, 2);
}

} // namespace

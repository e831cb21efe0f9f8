// Fixed-rate ticks from the millisecond clock, and the clock seam.
#include "framework/FrameControl.h"

#include <ctime>

namespace {
// The clock a test installed with SetGameClock; null means MonotonicClock.
ClockSource InstalledClock = nullptr;

std::uint64_t MonotonicMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000u +
           static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
}

// A rate of 0 or less is taken as 30 ticks a second; above 1000 a tick would last 0 ms.
constexpr std::int32_t FallbackRate = 30;
constexpr std::int32_t MaxRate = 1000;
} // namespace

std::uint32_t MonotonicClock() {
    // Counted from the first reading, as SDL's counter is from its start-up, so that the
    // count starts near 0 and wraps only after 49.7 days of play.
    static const std::uint64_t first = MonotonicMilliseconds();
    return static_cast<std::uint32_t>(MonotonicMilliseconds() - first);
}

timespec UntilMonotonicMillisecond(std::int32_t milliseconds) {
    constexpr long NanosecondsPerMillisecond = 1000000;
    constexpr long NanosecondsPerSecond = 1000 * NanosecondsPerMillisecond;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long nanoseconds = static_cast<long>(milliseconds) * NanosecondsPerMillisecond -
                             now.tv_nsec % NanosecondsPerMillisecond;
    return {nanoseconds / NanosecondsPerSecond, nanoseconds % NanosecondsPerSecond};
}

std::uint32_t GameClock() {
    if (InstalledClock != nullptr) {
        return InstalledClock();
    }
    return MonotonicClock();
}

void SetGameClock(ClockSource source) {
    InstalledClock = source;
}

TFrameController::TFrameController(std::int32_t rate, ClockSource clock)
    : Clock(clock != nullptr ? clock : GameClock) {
    SetRate(rate);
    Running = false;
    LastTime = 0;
    MeasuredRate = 0;
}

void TFrameController::SetRate(std::int32_t rate) {
    if (rate <= 0) {
        rate = FallbackRate;
    }
    if (rate > MaxRate) {
        rate = MaxRate;
    }
    Rate = rate;
    TickLength = 1000 / rate;
}

void TFrameController::SetRunning(bool running) {
    if (running) {
        Start();
    } else {
        Stop();
    }
}

void TFrameController::Start() {
    Running = true;
    LastTime = Clock();
}

void TFrameController::Stop() {
    Running = false;
}

std::int32_t TFrameController::TicksDue() {
    if (!Running) {
        return 0;
    }
    const std::uint32_t now = Clock();
    // The clock is a wrapping 32-bit count: the unsigned difference read as signed is
    // right across the wrap.
    const std::int32_t elapsed = static_cast<std::int32_t>(now - LastTime);
    // In 64 bits: a clock stepped back by about 24.8 days makes elapsed the most negative
    // 32-bit value, and taking the remainder off that would overflow.
    const std::int64_t since = static_cast<std::int64_t>(elapsed) - Remainder;
    if (since > 0) {
        MeasuredRate = static_cast<std::int32_t>(1000 / since);
    }
    if (elapsed <= 0) {
        return 0;
    }
    const std::int32_t ticks = elapsed / TickLength;
    Remainder = elapsed - ticks * TickLength;
    LastTime = now - static_cast<std::uint32_t>(Remainder);
    return ticks;
}

std::int32_t TFrameController::MillisecondsToNextTick() const {
    if (!Running) {
        return 0;
    }
    const std::int32_t elapsed = static_cast<std::int32_t>(Clock() - LastTime);
    if (elapsed < 0) {
        // The clock went back (a test's clock, say): a whole tick from LastTime at most.
        return TickLength;
    }
    const std::int32_t left = TickLength - elapsed;
    return left > 0 ? left : 0;
}

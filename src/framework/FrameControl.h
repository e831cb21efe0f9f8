// Fixed-rate logic ticks from a millisecond clock, and the clock seam through which the
// shell and the race read time (MonotonicClock unless a test replaces it).
#pragma once

#include <cstdint>
#include <ctime>

using ClockSource = std::uint32_t (*)();

// Milliseconds since the clock was first read, from the system's monotonic clock, as a
// 32-bit count that wraps (about every 49.7 days) like any millisecond tick counter. It
// never goes back: a wall clock set back (by NTP, a resume from suspend, a hand) would
// otherwise make every difference negative and stop the ticks, the race and its escape
// key until the old time came round again.
std::uint32_t MonotonicClock();
// The time from now to the start of the millisecond of MonotonicClock that lies the given
// number of milliseconds ahead. Its count turns over at the start of each millisecond, so
// a tick falls due there: a wait of whole milliseconds from some point inside the current
// one would end up to a millisecond after the tick, and the frame that shows a key with it.
timespec UntilMonotonicMillisecond(std::int32_t milliseconds);
// Milliseconds of the game clock: MonotonicClock, or the source a test installed.
std::uint32_t GameClock();
// Replaces the clock; nullptr goes back to MonotonicClock.
void SetGameClock(ClockSource source);

// Turns elapsed milliseconds into whole ticks, carrying the fraction of a tick over to
// the next call so that over a long run the ticks match the elapsed time exactly.
class TFrameController {
  public:
    explicit TFrameController(std::int32_t rate, ClockSource clock = GameClock);

    std::int32_t Rate = 0;
    bool Running = false;
    std::uint32_t LastTime = 0;
    std::int32_t Remainder = 0;
    std::int32_t TickLength = 0;
    std::int32_t MeasuredRate = 0;

    void SetRate(std::int32_t rate);
    void SetRunning(bool running);
    void Start();
    void Stop();
    std::int32_t TicksDue();
    // Milliseconds until the next whole tick falls due, from 0 (due now, or the
    // controller is stopped) to TickLength.
    std::int32_t MillisecondsToNextTick() const;

  private:
    ClockSource Clock;
};

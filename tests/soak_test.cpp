// A long run in one process: 200 races one after another over all five tracks, each
// loaded, driven by the autopilot for a few thousand ticks and released, as a player
// going from race to race would. Memory must not grow from race to race, and every
// texture and sound of a race must be gone once it is released. Under LeakSanitizer (the
// sanitizer stage of scripts/test) any leak fails the run as well.
#include "autopilot/Autopilot.h"

#include "menus/ScreenMenu.h"
#include "support/TestSupport.h"

#include <GL/gl.h>
#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <malloc.h>
#include <unistd.h>

namespace {

constexpr int Races = 200;
constexpr int TrackCount = 5;
// Enough to leave "Get ready" (500 ticks) and drive a good part of every track.
constexpr std::int32_t TicksPerRace = 2000;
// Races run before the memory is first measured: allocator pools, Mesa's caches and
// the mixer settle during the first few.
constexpr int WarmUpRaces = 20;
// Resident memory wanders by a few megabytes from race to race as the allocator and
// Mesa reuse their pools, so each figure is the lowest reading over this many races: a
// leak raises the floor, noise does not.
constexpr int MeasuredRaces = 20;
// Growth allowed between the floor just after the warm-up and the floor of the last races.

constexpr double AllowedGrowthMb = 1.0;

// AddressSanitizer holds freed memory in quarantine, so resident memory says nothing
// there; its leak checker takes the place of the measurement.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool ResidentMemoryMeaningful = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool ResidentMemoryMeaningful = false;
#else
constexpr bool ResidentMemoryMeaningful = true;
#endif
#else
constexpr bool ResidentMemoryMeaningful = true;
#endif

// Resident memory after handing freed heap back to the system.
double ResidentMb() {
    malloc_trim(0);
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
           (1024.0 * 1024.0);
}

TEST(SoakTest, TwoHundredRacesLeaveNothingBehind) {
    TestWindow window;
    // The mixer on the dummy driver, so that the races load and free real chunks.
    ScopedMixer mixer;
    ASSERT_TRUE(mixer.Open) << SDL_GetError();
    ScopedCurrentDir data(DataDir());

    double settled = std::numeric_limits<double>::infinity();
    double last = std::numeric_limits<double>::infinity();
    int finished = 0;
    for (int race = 0; race < Races; ++race) {
        SelectedTrack = static_cast<std::uint8_t>(1 + race % TrackCount);
        TGameScreen& screen = *GetRaceScreen();
        screen.Load();
        ASSERT_TRUE(screen.Loaded);
        screen.Enter();
        ASSERT_NE(screen.EngineSound.Chunk, nullptr);
        const GLuint roadTexture = screen.RoadsSheet[0][0].Texture;
        ASSERT_NE(roadTexture, 0u);

        TAutopilot pilot(screen);
        const TAutopilotResult result = pilot.Run(TicksPerRace);
        finished += result.State == StateFinished ? 1 : 0;
        screen.Leave();
        FreeRaceScreen();

        ASSERT_EQ(RaceScreen, nullptr);
        ASSERT_EQ(glIsTexture(roadTexture), GL_FALSE) << "race " << race << " kept its textures";
        if (race >= WarmUpRaces && race < WarmUpRaces + MeasuredRaces) {
            settled = std::min(settled, ResidentMb());
        } else if (race >= Races - MeasuredRaces) {
            last = std::min(last, ResidentMb());
        }
    }
    std::printf("lowest resident memory in races %d to %d: %.1f MB, in the last %d: %.1f MB; "
                "%d of %d races finished\n",
                WarmUpRaces + 1, WarmUpRaces + MeasuredRaces, settled, MeasuredRaces, last,
                finished, Races);
    if (ResidentMemoryMeaningful) {
        EXPECT_LE(last - settled, AllowedGrowthMb);
    }
}

} // namespace

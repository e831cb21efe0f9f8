// A long run in one process, as a player going from race to race would play it: 60 races
// over all five tracks, each chosen in the main menu with its keys, loaded by SetScreen
// with the loading frame, driven by the autopilot through HandleKeys and Update, drawn
// every few ticks, paused to the menu and continued once, and finished, after which the
// race hands back to the menu and releases itself. Every race must finish. Every texture,
// surface and sound chunk a race makes must be gone once it is released (they are counted
// where they are made and freed), and the heap in use must not grow from race to race.
// Under LeakSanitizer (the sanitizer stage of scripts/test) any leak fails the run as well.
#include "autopilot/Autopilot.h"
#include "common/DataSet.h"

#include "framework/FrameControl.h"
#include "menus/ScreenMenu.h"
#include "support/TestSupport.h"

#include <GL/gl.h>
#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <set>
#include <unistd.h>
#include <vector>

// --- counting what the game makes ----------------------------------------------------------
// These definitions in the test program take the place of the libraries' own for every
// caller, the libraries' internal calls included (SDL_LoadBMP_RW and SDL_ConvertSurface
// make their surfaces with SDL_CreateRGBSurface), and pass each call on to the real one.

namespace {

std::set<SDL_Surface*> LiveSurfaces;
std::set<Mix_Chunk*> LiveChunks;
std::set<GLuint> LiveTextures;

template <class F> F Real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" SDL_Surface* SDL_CreateRGBSurface(Uint32 flags, int width, int height, int depth,
                                             Uint32 rmask, Uint32 gmask, Uint32 bmask,
                                             Uint32 amask) {
    static const auto real = Real<decltype(&SDL_CreateRGBSurface)>("SDL_CreateRGBSurface");
    SDL_Surface* const surface = real(flags, width, height, depth, rmask, gmask, bmask, amask);
    if (surface != nullptr) {
        LiveSurfaces.insert(surface);
    }
    return surface;
}

extern "C" void SDL_FreeSurface(SDL_Surface* surface) {
    static const auto real = Real<decltype(&SDL_FreeSurface)>("SDL_FreeSurface");
    // A surface with more than one reference outlives this call.
    if (surface != nullptr && surface->refcount <= 1) {
        LiveSurfaces.erase(surface);
    }
    real(surface);
}

extern "C" Mix_Chunk* Mix_LoadWAV_RW(SDL_RWops* source, int freeSource) {
    static const auto real = Real<decltype(&Mix_LoadWAV_RW)>("Mix_LoadWAV_RW");
    Mix_Chunk* const chunk = real(source, freeSource);
    if (chunk != nullptr) {
        LiveChunks.insert(chunk);
    }
    return chunk;
}

extern "C" void Mix_FreeChunk(Mix_Chunk* chunk) {
    static const auto real = Real<decltype(&Mix_FreeChunk)>("Mix_FreeChunk");
    LiveChunks.erase(chunk);
    real(chunk);
}

extern "C" void glGenTextures(GLsizei count, GLuint* names) {
    static const auto real = Real<decltype(&glGenTextures)>("glGenTextures");
    real(count, names);
    LiveTextures.insert(names, names + count);
}

extern "C" void glDeleteTextures(GLsizei count, const GLuint* names) {
    static const auto real = Real<decltype(&glDeleteTextures)>("glDeleteTextures");
    for (GLsizei i = 0; i < count; ++i) {
        LiveTextures.erase(names[i]);
    }
    real(count, names);
}

namespace {

constexpr int Races = 60;
// The races go round every track of the data set: those the menu offers through the menu,
// as a player's do, any beyond them started as the menu starts a race.
constexpr int TrackCount = DataSet::TrackCount;
// A race that has not finished by then never will: the slowest track's time limit is far
// shorter.
constexpr std::int32_t MaxTicksPerRace = 40000;
// Drawing every tick would make the run take minutes on a software renderer; every few
// ticks still draws every phase of a race, the countdown, the finish and the menu.
constexpr std::int32_t TicksPerFrame = 25;
// The race is paused to the menu once, this many ticks in (after "Get ready").
constexpr std::int32_t PauseAtTick = 700;
// Races run before the memory is first measured: allocator pools, Mesa's caches and
// the mixer settle during the first few.
constexpr int WarmUpRaces = 10;
// Growth allowed from one round over every track to the next, in bytes the allocator
// has handed out and not got back, as the median over all rounds after the warm-up.
// Measured over 60 races the rounds' means move by -0.12 to +0.16 MB, with one step of
// +0.8 MB where a cache of the renderer grows once, and the median by +0.04 MB; a leak
// of L per race moves every round by TrackCount * L.
constexpr double AllowedGrowthPerRoundMb = 0.15;
constexpr std::uint32_t TickMs = 16;

// AddressSanitizer has its own allocator, whose figures say nothing of the game's;
// its leak checker takes the place of the measurement.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool HeapFiguresMeaningful = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool HeapFiguresMeaningful = false;
#else
constexpr bool HeapFiguresMeaningful = true;
#endif
#else
constexpr bool HeapFiguresMeaningful = true;
#endif

// The heap in use, from the allocator's own books: what malloc has handed out and not got
// back, in its arenas and in blocks mapped on their own. Unlike resident memory it does
// not move with the pages the allocator keeps or returns, with how full its pools are or
// with how busy the machine is, so a run gives the same figures to a few kilobytes.
double HeapInUseMb() {
    const struct mallinfo2 heap = mallinfo2();
    return static_cast<double>(heap.uordblks + heap.hblkhd) / (1024.0 * 1024.0);
}

double ResidentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
           (1024.0 * 1024.0);
}

// Growth from round to round of races over every track, from the heap in use after each
// race: the median of the differences between the means of consecutive rounds. A leak
// raises every round; a cache that fills once raises one, which the median passes over.
double MedianGrowthPerRound(const std::vector<double>& afterEachRace) {
    std::vector<double> means;
    for (std::size_t first = 0; first + TrackCount <= afterEachRace.size(); first += TrackCount) {
        double sum = 0.0;
        for (std::size_t i = first; i < first + TrackCount; ++i) {
            sum += afterEachRace[i];
        }
        means.push_back(sum / TrackCount);
    }
    std::vector<double> growth;
    for (std::size_t i = 1; i < means.size(); ++i) {
        growth.push_back(means[i] - means[i - 1]);
    }
    if (growth.empty()) {
        return 0.0;
    }
    std::sort(growth.begin(), growth.end());
    const std::size_t middle = growth.size() / 2;
    return growth.size() % 2 == 1 ? growth[middle] : (growth[middle - 1] + growth[middle]) / 2.0;
}

// The race clock, 16 ms a tick, so that races take the same course on any machine.
std::uint32_t Now = 0;
std::uint32_t FakeClock() {
    return Now;
}

struct Counts {
    std::size_t Textures = 0;
    std::size_t Surfaces = 0;
    std::size_t Chunks = 0;
    bool operator==(const Counts& other) const {
        return Textures == other.Textures && Surfaces == other.Surfaces && Chunks == other.Chunks;
    }
};
std::ostream& operator<<(std::ostream& out, const Counts& c) {
    return out << c.Textures << " textures, " << c.Surfaces << " surfaces, " << c.Chunks
               << " chunks";
}
Counts Live() {
    return {LiveTextures.size(), LiveSurfaces.size(), LiveChunks.size()};
}

// One pass's worth of the main loop's drawing: a prepared frame, the current screen's
// Draw, the swap.
void DrawFrame() {
    TGame::PrepareFrame();
    Game->CurrentScreen->Draw();
    SDL_GL_SwapBuffers();
}

TMenuScreen& Menu() {
    return *GetMenuScreen();
}

// Presses a game key as the main loop hands it on, to the current screen.
void Press(GameKey key) {
    Game->CurrentScreen->KeyPressed(key);
}

// From wherever the menu stands to the race of the track, by its keys: out of a race's
// own menu by its "Exit" (escape cannot leave it), back to the top, up to "Start", into
// the track list, down to the track, and choose it.
void ChooseTrack(int track) {
    TGameMenus& menus = *Menu().Menus;
    if (menus.Current->Parent->Locked != MenuUnlocked) {
        for (int i = 0; i < MenuSlots && menus.Current->Caption != "Exit"; ++i) {
            Press(KeyDown);
        }
        ASSERT_EQ(menus.Current->Caption, "Exit");
        Press(KeyReturn);
    }
    for (int i = 0; i < 4 && menus.Current->Parent != menus.Root.get(); ++i) {
        Press(KeyEscape);
    }
    ASSERT_EQ(menus.Current->Parent, menus.Root.get());
    if (track > MenuTrackCount) {
        Menu().LoadTrackPreview(static_cast<std::uint8_t>(track));
        Game->SetScreen(GetRaceScreen());
        return;
    }
    for (int i = 0; i < MenuSlots && menus.Current->Caption != "Start"; ++i) {
        Press(KeyUp);
    }
    ASSERT_EQ(menus.Current->Caption, "Start");
    Press(KeyReturn);
    const std::string wanted = "Track " + std::to_string(track);
    for (int i = 0; i < MenuSlots && menus.Current->Caption != wanted; ++i) {
        Press(KeyDown);
        DrawFrame(); // the list draws the selected track's preview
    }
    ASSERT_EQ(menus.Current->Caption, wanted);
    Press(KeyReturn);
}

struct RaceOutcome {
    bool Finished = false;
    bool Paused = false;
    std::int32_t Ticks = 0;
};

// Ticks the current screen as the main loop does, with the autopilot's keys while the
// race is on, until the race has handed back to the menu and released itself. A race
// chosen in the menu is paused once and continued from the menu.
RaceOutcome DriveRace(const bool pauses) {
    RaceOutcome outcome;
    TGameScreen* const race = RaceScreen;
    TAutopilot pilot(*race);
    while (RaceScreen != nullptr && outcome.Ticks < MaxTicksPerRace) {
        Now += TickMs;
        ++outcome.Ticks;
        if (pauses && outcome.Ticks == PauseAtTick) {
            // Escape held for a tick pauses the race to the menu; "Continue" resumes it.
            Game->CurrentScreen->HandleKeys(static_cast<HeldKeys>(1u << KeyEscape));
            EXPECT_EQ(Game->CurrentScreen, &Menu());
            DrawFrame();
            EXPECT_EQ(Menu().Menus->Current->Caption, "Continue");
            Press(KeyReturn);
            EXPECT_EQ(Game->CurrentScreen, race);
            outcome.Paused = true;
            continue;
        }
        const bool racing = Game->CurrentScreen == race;
        Game->CurrentScreen->HandleKeys(racing ? pilot.Keys() : 0);
        if (RaceScreen != nullptr && race->RaceState == StateFinished) {
            outcome.Finished = true;
        }
        Game->CurrentScreen->Update();
        if (outcome.Ticks % TicksPerFrame == 0) {
            DrawFrame();
        }
    }
    return outcome;
}

TEST(SoakTest, SixtyRacesThroughTheScreensLeaveNothingBehind) {
    TestWindow window;
    // The mixer on the dummy driver, so that the races load and free real chunks.
    ScopedMixer mixer;
    ASSERT_TRUE(mixer.Open) << SDL_GetError();
    ScopedCurrentDir data(DataDir());
    TGame game;
    Game = &game;
    TGame::LoadSprite(DataSet::Loading.Name, false, game.LoadingImage);
    SetGameClock(FakeClock);
    game.SetScreen(&Menu());

    std::vector<double> heapAfterRace;
    Counts baseline;
    int finished = 0;
    for (int race = 0; race < Races; ++race) {
        const int track = 1 + race % TrackCount;
        SCOPED_TRACE("race " + std::to_string(race) + " on track " + std::to_string(track));
        ChooseTrack(track);
        ASSERT_NE(RaceScreen, nullptr);
        ASSERT_EQ(game.CurrentScreen, RaceScreen);
        ASSERT_TRUE(RaceScreen->Loaded);
        ASSERT_NE(RaceScreen->EngineSound.Chunk, nullptr);

        const bool inMenu = track <= MenuTrackCount;
        const RaceOutcome outcome = DriveRace(inMenu);
        EXPECT_TRUE(outcome.Finished) << "not finished after " << outcome.Ticks << " ticks";
        EXPECT_EQ(outcome.Paused, inMenu);
        ASSERT_EQ(RaceScreen, nullptr) << "the race did not release itself";
        ASSERT_EQ(game.CurrentScreen, &Menu());
        finished += outcome.Finished ? 1 : 0;

        // The menu has loaded every track's preview by the end of the first round.
        if (race == TrackCount - 1) {
            baseline = Live();
        } else if (race >= TrackCount) {
            ASSERT_EQ(Live(), baseline) << "a race left some of its assets behind";
        }
        if (race >= WarmUpRaces) {
            heapAfterRace.push_back(HeapInUseMb());
        }
    }
    SetGameClock(nullptr);
    game.SetScreen(nullptr);
    Game = nullptr;
    const double growth = MedianGrowthPerRound(heapAfterRace);
    std::printf("heap in use after race %d: %.3f MB, after race %d: %.3f MB, median growth per "
                "round of %d races %.3f MB; resident memory at the end %.1f MB; %d of %d races "
                "finished; live after each race: %zu textures, %zu surfaces, %zu chunks\n",
                WarmUpRaces + 1, heapAfterRace.front(), Races, heapAfterRace.back(), TrackCount,
                growth, ResidentMb(), finished, Races, baseline.Textures, baseline.Surfaces,
                baseline.Chunks);
    EXPECT_EQ(finished, Races);
    if (HeapFiguresMeaningful) {
        EXPECT_LE(growth, AllowedGrowthPerRoundMb) << "the heap grows from round to round";
    }
}

} // namespace

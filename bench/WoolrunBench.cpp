// The benchmark program: how long a race takes to load, tick and draw, how much memory
// races take, and how long the game takes to show its first frame. It prints the median
// of many runs with their spread, and ends with one line per figure, "name: value unit".
//
// Run it in the game's data directory, in an X session (scripts/bench starts Xvfb):
//   woolrun-bench [--quick] [--frames-against-fill | --load | --dropped-ticks SECONDS]
// --quick runs fewer repetitions, for a look rather than for a table.
// --frames-against-fill measures only race frames of every track against frames of the
// floor's opaque fill, interleaved in this process.
// --load measures only the race's peak memory and its load, for runs pinned to few cores.
// --dropped-ticks runs a race in the game's own main loop for SECONDS, the autopilot
// driving, and counts the ticks that got no frame of their own.
#include "FloorFill.h"
#include "autopilot/Autopilot.h"
#include "common/DataKeys.h"
#include "common/DataSet.h"
#include "framework/FrameControl.h"
#include "framework/Framework.h"
#include "menus/ScreenMenu.h"
#include "race/ScreenGame.h"
#include "screens/ScreenIntro.h"
#include "support/TestSupport.h"

#include <GL/gl.h>
#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// ---- measuring ---------------------------------------------------------------------------

double NowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1.0e6;
}

// CPU time of the whole process, the renderer's threads included.
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1.0e6;
}

// CPU time of the calling thread alone: the renderer's own threads are not in it.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1.0e6;
}

// A field of /proc/self/status in kB (VmRSS, VmHWM), as MB.
double StatusMb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.compare(0, key.size(), key) == 0) {
            return std::atof(line.c_str() + key.size()) / 1024.0;
        }
    }
    return 0.0;
}

struct Spread {
    double Median = 0.0;
    double Low = 0.0;  // 10th percentile
    double High = 0.0; // 90th percentile
    std::size_t Runs = 0;
};

Spread SpreadOf(std::vector<double> samples) {
    Spread s;
    if (samples.empty()) {
        return s;
    }
    std::sort(samples.begin(), samples.end());
    const auto at = [&samples](double q) {
        return samples[static_cast<std::size_t>(q * static_cast<double>(samples.size() - 1))];
    };
    s.Median = at(0.5);
    s.Low = at(0.1);
    s.High = at(0.9);
    s.Runs = samples.size();
    return s;
}

void PrintSpread(const char* what, const Spread& s, const char* unit) {
    std::printf("  %-34s median %9.3f %s   p10 %9.3f   p90 %9.3f   (%zu runs)\n", what, s.Median,
                unit, s.Low, s.High, s.Runs);
}

// The closing lines, collected as the phases run.
std::vector<std::string> Figures;

void AddFigure(const char* name, double value, const char* unit) {
    char line[128];
    std::snprintf(line, sizeof line, "%s: %.3f %s", name, value, unit);
    Figures.emplace_back(line);
}

// ---- the race --------------------------------------------------------------------------------

constexpr int TrackCount = DataSet::TrackCount;
constexpr std::uint32_t TickMs = 16;

std::uint32_t FakeNow = 0;
std::uint32_t FakeClock() {
    return FakeNow;
}

TGameScreen& LoadRace(std::uint8_t track) {
    SelectedTrack = track;
    TGameScreen& race = *GetRaceScreen();
    race.Load();
    return race;
}

// Drives the race on with the autopilot, tick by tick, on the fake clock.
void DriveTicks(TGameScreen& race, TAutopilot& pilot, int ticks) {
    for (int i = 0; i < ticks; ++i) {
        race.HandleKeys(pilot.Keys());
        race.Update();
        FakeNow += TickMs;
    }
}

// The track whose route has the most waypoints, which gets the most traffic.
std::uint8_t BusiestTrack() {
    std::uint8_t busiest = 1;
    std::int32_t most = -1;
    for (int track = 1; track <= TrackCount; ++track) {
        TGameScreen probe;
        probe.LoadTrack(DataSet::TrackFile(track));
        if (probe.TrafficCount > most) {
            most = probe.TrafficCount;
            busiest = static_cast<std::uint8_t>(track);
        }
    }
    return busiest;
}

// ---- phases ------------------------------------------------------------------------------------

struct Options {
    int Loads = 30;
    int Ticks = 20000;
    int Frames = 600;
    int MemoryRaces = 50;
    int Startups = 15;
};

// Peak resident memory while a race is loaded, driven and drawn: run first, so that the
// process's high-water mark is the race's.
void MeasurePeakMemory(TestWindow& window) {
    std::printf("memory during a race\n");
    TGameScreen& race = LoadRace(1);
    SetGameClock(FakeClock);
    TAutopilot pilot(race);
    for (int frame = 0; frame < 120; ++frame) {
        DriveTicks(race, pilot, 5);
        window.PrepareFrame();
        race.Draw();
        SDL_GL_SwapBuffers();
    }
    glFinish();
    const double peak = StatusMb("VmHWM");
    std::printf("  peak resident memory               %9.1f MB\n", peak);
    AddFigure("race_peak_rss_mb", peak, "MB");
    SetGameClock(nullptr);
    FreeRaceScreen();
}

void MeasureMemoryGrowth(const Options& options) {
    std::printf("memory over %d races (load, release)\n", options.MemoryRaces);
    FreeRaceScreen();
    LoadRace(1);
    FreeRaceScreen();
    const double first = StatusMb("VmRSS");
    for (int i = 0; i < options.MemoryRaces; ++i) {
        LoadRace(static_cast<std::uint8_t>(1 + i % TrackCount));
        FreeRaceScreen();
    }
    const double last = StatusMb("VmRSS");
    std::printf("  resident after the first race      %9.1f MB\n", first);
    std::printf("  resident after %3d more            %9.1f MB\n", options.MemoryRaces, last);
    AddFigure("memory_growth_50_races_mb", last - first, "MB");
}

// The files Load reads, by kind, to show how its time splits. They follow the order of
// TGameScreen::Load; the whole Load is timed on its own as well.
const DataSet::TDataFile Sheets[] = {DataSet::GrassOnWater, DataSet::HillsOnGrass,
                                     DataSet::RocksOnHills, DataSet::Roads};
const DataSet::TDataFile SpriteFiles[] = {DataSet::TreesOnGrass,
                                          DataSet::TreesOnHills,
                                          DataSet::Rocks,
                                          DataSet::Sheep,
                                          DataSet::House,
                                          DataSet::RaceCar,
                                          DataSet::Wheel,
                                          DataSet::Dashboard,
                                          DataSet::Damage,
                                          DataSet::RoadsMask,
                                          DataSet::GrassOnWaterMask,
                                          DataSet::HillsOnGrassMask,
                                          DataSet::TreesOnGrassMask,
                                          DataSet::RocksMask,
                                          DataSet::HouseMask,
                                          DataSet::TrafficCars[0],
                                          DataSet::TrafficCars[1],
                                          DataSet::TrafficCars[2],
                                          DataSet::TrafficCars[3],
                                          DataSet::TrafficCars[4],
                                          DataSet::Font};
const DataSet::TDataFile SoundFiles[] = {DataSet::Music, DataSet::Engine, DataSet::Crash,
                                         DataSet::Skid, DataSet::Horn};

double TimeImages() {
    AssetOwner owner;
    const double start = NowMs();
    for (const DataSet::TDataFile& sheet : Sheets) {
        SpriteSheet cells{};
        TGame::LoadSpriteSheet(sheet.Name, sheet.Grid.Columns, sheet.Grid.Rows, cells);
        owner.Keep(cells);
    }
    for (const DataSet::TDataFile& file : SpriteFiles) {
        Sprite sprite;
        TGame::LoadSprite(file.Name, false, sprite);
        owner.Keep(sprite);
    }
    glFinish();
    return NowMs() - start;
}

double TimeSounds() {
    AssetOwner owner;
    const double start = NowMs();
    for (const DataSet::TDataFile& file : SoundFiles) {
        SoundSample sample;
        TGame::LoadSound(file.Name, 0, sample);
        owner.Keep(sample);
    }
    return NowMs() - start;
}

double TimeTrack(std::uint8_t track) {
    TGameScreen race;
    const std::string file = DataSet::TrackFile(track);
    const double start = NowMs();
    race.LoadTrack(file);
    return NowMs() - start;
}

void MeasureLoad(const Options& options) {
    std::printf("race screen Load (sheets, sprites, masks, sounds, track, route, traffic)\n");
    std::vector<double> whole;
    std::vector<double> images;
    std::vector<double> sounds;
    std::vector<double> track;
    for (int i = 0; i < options.Loads; ++i) {
        const auto number = static_cast<std::uint8_t>(1 + i % TrackCount);
        SelectedTrack = number;
        TGameScreen& race = *GetRaceScreen();
        const double start = NowMs();
        race.Load();
        glFinish();
        whole.push_back(NowMs() - start);
        FreeRaceScreen();
        images.push_back(TimeImages());
        sounds.push_back(TimeSounds());
        track.push_back(TimeTrack(number));
    }
    const Spread all = SpreadOf(whole);
    PrintSpread("whole Load", all, "ms");
    PrintSpread("  images (4 sheets, 21 sprites)", SpreadOf(images), "ms");
    PrintSpread("  sounds (5)", SpreadOf(sounds), "ms");
    PrintSpread("  track, traffic, route", SpreadOf(track), "ms");
    AddFigure("race_load_ms", all.Median, "ms");
    AddFigure("race_load_images_ms", SpreadOf(images).Median, "ms");
    AddFigure("race_load_sounds_ms", SpreadOf(sounds).Median, "ms");
    AddFigure("race_load_track_ms", SpreadOf(track).Median, "ms");
}

void MeasureTicks(const Options& options) {
    const std::uint8_t track = BusiestTrack();
    TGameScreen& race = LoadRace(track);
    std::printf("race tick (HandleKeys and Update) on track %d, %d traffic cars, driving\n", track,
                race.TrafficCount);
    SetGameClock(FakeClock);
    TAutopilot pilot(race);
    // Through "Get ready" and off the start first.
    DriveTicks(race, pilot, 600);
    std::vector<double> ticks;
    ticks.reserve(static_cast<std::size_t>(options.Ticks));
    for (int i = 0; i < options.Ticks && race.RaceState == StateRacing; ++i) {
        const HeldKeys keys = pilot.Keys();
        const auto start = std::chrono::steady_clock::now();
        race.HandleKeys(keys);
        race.Update();
        const auto end = std::chrono::steady_clock::now();
        ticks.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        FakeNow += TickMs;
    }
    const Spread s = SpreadOf(ticks);
    PrintSpread("one tick", s, "us");
    AddFigure("race_tick_us", s.Median, "us");
    SetGameClock(nullptr);
    FreeRaceScreen();
}

void MeasureFrames(TestWindow& window, const Options& options) {
    std::printf("frames at 800 x 600\n");
    std::vector<double> bare;
    for (int i = 0; i < options.Frames; ++i) {
        const double start = NowMs();
        window.PrepareFrame();
        SDL_GL_SwapBuffers();
        glFinish();
        bare.push_back(NowMs() - start);
    }

    TGameScreen& race = LoadRace(BusiestTrack());
    SetGameClock(FakeClock);
    TAutopilot pilot(race);
    DriveTicks(race, pilot, 600);
    std::vector<double> frames;
    std::vector<double> drawCpu;
    std::vector<double> drawWall;
    for (int i = 0; i < options.Frames; ++i) {
        DriveTicks(race, pilot, 1);
        const double start = NowMs();
        window.PrepareFrame();
        const double cpuBefore = ThreadCpuMs();
        const double wallBefore = NowMs();
        race.Draw();
        drawWall.push_back(NowMs() - wallBefore);
        drawCpu.push_back(ThreadCpuMs() - cpuBefore);
        SDL_GL_SwapBuffers();
        glFinish();
        frames.push_back(NowMs() - start);
    }
    SetGameClock(nullptr);
    FreeRaceScreen();

    const Spread bareSpread = SpreadOf(bare);
    const Spread frameSpread = SpreadOf(frames);
    const Spread cpuSpread = SpreadOf(drawCpu);
    PrintSpread("bare frame (clear, swap, finish)", bareSpread, "ms");
    PrintSpread("race frame (clear, Draw, swap, finish)", frameSpread, "ms");
    PrintSpread("Draw, CPU of the calling thread", cpuSpread, "ms");
    PrintSpread("Draw, wall clock", SpreadOf(drawWall), "ms");
    const double ratio = bareSpread.Median > 0.0 ? frameSpread.Median / bareSpread.Median : 0.0;
    std::printf("  race frame / bare frame            %9.2f\n", ratio);
    AddFigure("race_draw_cpu_ms", cpuSpread.Median, "ms");
    AddFigure("race_frame_ms", frameSpread.Median, "ms");
    AddFigure("bare_frame_ms", bareSpread.Median, "ms");
    AddFigure("race_frame_ratio", ratio, "x");
}

// Race frames set against the floor's fill, frame by frame in one process: after each
// race frame one frame of the fill alone, each timed by the CPU of the whole process (the
// rasterizer's threads too) from the clear to glFinish. Interleaved so that the machine's
// changing speed falls on both alike, which makes the ratio far steadier than the whole
// game's CPU measured from outside. scripts/bench runs this with the game's one
// rasterizer thread.
void MeasureFramesAgainstFill(TestWindow& window, const Options& options) {
    std::printf("race frames against the fill floor's frames, interleaved (CPU of the process)\n");
    const GLuint fill = floorfill::MakeOpaqueTexture();
    const auto timed = [&window](const auto& draw) {
        const double start = ProcessCpuMs();
        window.PrepareFrame();
        draw();
        SDL_GL_SwapBuffers();
        glFinish();
        return ProcessCpuMs() - start;
    };
    double worst = 0.0;
    for (int track = 1; track <= TrackCount; ++track) {
        TGameScreen& race = LoadRace(static_cast<std::uint8_t>(track));
        SetGameClock(FakeClock);
        TAutopilot pilot(race);
        DriveTicks(race, pilot, 300);
        double raceMs = 0.0;
        double fillMs = 0.0;
        for (int i = 0; i < options.Frames; ++i) {
            DriveTicks(race, pilot, 1);
            raceMs += timed([&race] { race.Draw(); });
            fillMs += timed([fill] {
                glDisable(GL_BLEND);
                floorfill::DrawFill(fill);
                glEnable(GL_BLEND);
            });
        }
        SetGameClock(nullptr);
        FreeRaceScreen();
        const double ratio = fillMs > 0.0 ? raceMs / fillMs : 0.0;
        std::printf("  track %d: race frame %6.3f ms, fill frame %6.3f ms, ratio %5.2f\n",
                    static_cast<int>(track), raceMs / options.Frames, fillMs / options.Frames,
                    ratio);
        if (track == 1) {
            AddFigure("race_frame_vs_fill_frame_cpu", ratio, "x");
        }
        worst = std::max(worst, ratio);
    }
    AddFigure("race_frame_vs_fill_frame_cpu_worst", worst, "x");
    glDeleteTextures(1, &fill);
}

// ---- start-up, in child processes ---------------------------------------------------------------

// The intro, with a note of the time its first frame is drawn, after which the game quits.
class TFirstFrameProbe : public TScreen {
  public:
    TFirstFrameProbe(TIntroScreen& intro, double processStart)
        : Intro(intro), ProcessStart(processStart) {}
    void Load() override {
        Intro.Load();
        TScreen::Load();
    }
    void Enter() override { Intro.Enter(); }
    void Leave() override { Intro.Leave(); }
    void Draw() override {
        Intro.Draw();
        if (FirstFrameMs < 0.0) {
            glFinish();
            FirstFrameMs = NowMs() - ProcessStart;
            Game->Quit();
        }
    }
    void Update() override { Intro.Update(); }
    void FrameUpdate() override { Intro.FrameUpdate(); }
    void HandleKeys(HeldKeys keys) override { Intro.HandleKeys(keys); }
    void KeyPressed(GameKey key) override { Intro.KeyPressed(key); }

    double FirstFrameMs = -1.0;

  private:
    TIntroScreen& Intro;
    double ProcessStart;
};

// The child: the program entry's steps up to the intro's first frame. Prints the time
// from the parent's fork to that frame.
int RunStartupChild(double processStart) {
    if (DataFileChecksum(DataSet::Copyright.Name) != DataKeys::Expected) {
        return 1;
    }
    TGame game;
    Game = &game;
    int result = 1;
    {
        const ScreenOwner<TIntroScreen> intro(new TIntroScreen());
        TFirstFrameProbe probe(*intro, processStart);
        if (game.RunGame(&probe) == RunOk && probe.FirstFrameMs >= 0.0) {
            std::printf("%.3f\n", probe.FirstFrameMs);
            result = 0;
        }
    }
    Game = nullptr;
    return result;
}

// Runs the child in a copy of the data directory (the game writes settings.cfg there),
// from a fork taken right before the exec.
double TimeOneStartup(const std::string& self, const std::string& dataCopy) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return -1.0;
    }
    const double start = NowMs();
    char startText[64];
    std::snprintf(startText, sizeof startText, "%.6f", start);
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        if (chdir(dataCopy.c_str()) != 0) {
            _exit(2);
        }
        execl(self.c_str(), self.c_str(), "--startup-child", startText,
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    std::string output;
    char buffer[128];
    ssize_t got = 0;
    while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0) {
        output.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return -1.0;
    }
    return std::atof(output.c_str());
}

void MeasureStartup(const Options& options, const std::string& self) {
    std::printf("start-up: process start to the intro's first drawn frame\n");
    const std::string copy = MakeTempDir("woolrun-bench-data");
    fs::copy(fs::current_path(), copy, fs::copy_options::recursive);
    std::vector<double> runs;
    for (int i = 0; i < options.Startups; ++i) {
        const double ms = TimeOneStartup(self, copy);
        if (ms >= 0.0) {
            runs.push_back(ms);
        }
    }
    fs::remove_all(copy);
    const Spread s = SpreadOf(runs);
    PrintSpread("start-up", s, "ms");
    AddFigure("startup_ms", s.Median, "ms");
}

// ---- ticks without a frame, in the main loop ------------------------------------------------

// A race as the main loop runs it, the autopilot's keys in place of the keyboard's. Every
// tick should be followed by a frame of its own; a frame that follows n ticks leaves n - 1
// of them unseen. The ticks of the first second are not counted: the renderer compiles
// its shaders in the first frames. Quits after the ticks of the given time, which must be
// shorter than the race so that the race never hands over to the menu.
class TDroppedTicksProbe : public TScreen {
  public:
    explicit TDroppedTicksProbe(double seconds)
        : MeasuredTicks(static_cast<std::int32_t>(seconds * 1000.0 / TickMs)) {}
    void Load() override {
        SelectedTrack = 1;
        Race = GetRaceScreen();
        Race->Load();
        Pilot = std::make_unique<TAutopilot>(*Race);
        TScreen::Load();
    }
    void Enter() override { Race->Enter(); }
    void Leave() override { Race->Leave(); }
    void Draw() override {
        Race->Draw();
        const double now = NowMs();
        if (Ticks > WarmUpTicks && TicksSinceFrame > 0) {
            Dropped += TicksSinceFrame - 1;
            Intervals.push_back(now - LastFrameMs);
        }
        LastFrameMs = now;
        TicksSinceFrame = 0;
        if (Ticks >= WarmUpTicks + MeasuredTicks) {
            Game->Quit();
        }
    }
    void Update() override {
        Race->Update();
        ++Ticks;
        ++TicksSinceFrame;
    }
    void FrameUpdate() override { Race->FrameUpdate(); }
    void HandleKeys(HeldKeys) override { Race->HandleKeys(Pilot->Keys()); }
    void KeyPressed(GameKey key) override { Race->KeyPressed(key); }
    bool KeyPressShowsAtOnce() const override { return false; }

    void Report() const {
        const std::int32_t counted = std::max(Ticks - WarmUpTicks, 1);
        const Spread intervals = SpreadOf(Intervals);
        std::vector<double> sorted = Intervals;
        std::sort(sorted.begin(), sorted.end());
        const double p99 =
            sorted.empty() ? 0.0 : sorted[static_cast<std::size_t>(0.99 * (sorted.size() - 1))];
        std::printf("  %d ticks, %d of them without a frame of their own (%.2f %%); frame "
                    "interval median %.1f ms, p90 %.1f ms, p99 %.1f ms\n",
                    counted, Dropped, 100.0 * Dropped / counted, intervals.Median, intervals.High,
                    p99);
        AddFigure("race_dropped_ticks_pct", 100.0 * Dropped / counted, "%");
        AddFigure("race_frame_interval_p99_ms", p99, "ms");
    }

  private:
    static constexpr std::int32_t WarmUpTicks = 63;
    std::int32_t MeasuredTicks;
    TGameScreen* Race = nullptr;
    std::unique_ptr<TAutopilot> Pilot;
    std::int32_t Ticks = 0;
    std::int32_t TicksSinceFrame = 0;
    std::int32_t Dropped = 0;
    double LastFrameMs = 0.0;
    std::vector<double> Intervals;
};

int RunDroppedTicks(double seconds) {
    if (DataFileChecksum(DataSet::Copyright.Name) != DataKeys::Expected) {
        return 1;
    }
    std::printf("race ticks without a frame in the main loop (%.0f s, track 1, autopilot)\n",
                seconds);
    TGame game;
    Game = &game;
    TDroppedTicksProbe probe(seconds);
    const std::uint8_t result = game.RunGame(&probe);
    FreeRaceScreen();
    Game = nullptr;
    if (result != 0) {
        return 1;
    }
    probe.Report();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--startup-child") == 0) {
        return RunStartupChild(std::atof(argv[2]));
    }
    if (argc == 3 && std::strcmp(argv[1], "--dropped-ticks") == 0) {
        const int result = RunDroppedTicks(std::atof(argv[2]));
        for (const std::string& line : Figures) {
            std::printf("%s\n", line.c_str());
        }
        return result;
    }
    Options options;
    bool againstFill = false;
    bool loadOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) {
            options = {5, 3000, 100, 50, 3};
        } else if (std::strcmp(argv[i], "--frames-against-fill") == 0) {
            againstFill = true;
        } else if (std::strcmp(argv[i], "--load") == 0) {
            loadOnly = true;
        }
    }
    if (!fs::exists(DataSet::Copyright.Name)) {
        std::fprintf(stderr, "woolrun-bench: run it in the game's data directory\n");
        return 2;
    }
    const std::string self = fs::canonical("/proc/self/exe").string();

    // The heap as the game keeps it, before anything is loaded.
    TGame::LimitHeapRetention();
    TestWindow window;
    // On whatever driver SDL_AUDIODRIVER names (dummy under scripts/bench), so that sounds
    // are decoded and converted as in the game.
    const ScopedMixer mixer(ScopedMixer::Driver::FromEnvironment);
    if (!mixer.Open) {
        std::fprintf(stderr, "woolrun-bench: no audio (%s); sounds are not loaded\n",
                     SDL_GetError());
    }
    if (againstFill) {
        MeasureFramesAgainstFill(window, options);
        for (const std::string& line : Figures) {
            std::printf("%s\n", line.c_str());
        }
        return 0;
    }
    MeasurePeakMemory(window);
    if (loadOnly) {
        MeasureLoad(options);
        for (const std::string& line : Figures) {
            std::printf("%s\n", line.c_str());
        }
        return 0;
    }
    MeasureMemoryGrowth(options);
    MeasureLoad(options);
    MeasureTicks(options);
    MeasureFrames(window, options);
    MeasureStartup(options, self);

    std::printf("\n");
    for (const std::string& line : Figures) {
        std::printf("%s\n", line.c_str());
    }
    return 0;
}

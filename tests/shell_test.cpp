// The game shell: the main loop's pass order, keys, errors and pacing, screen switching
// with its loading frame, destroying screens, and RunGame's start-up and shutdown.
#include "DataWriter.h"
#include "common/AudioLayout.h"
#include "common/DataSet.h"
#include "framework/FrameControl.h"
#include "framework/Framework.h"
#include "framework/GameMath.h"
#include "support/TestSupport.h"

#include <GL/gl.h>
#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <functional>
#include <string>

// The calls of RunGame's step 11, recorded on their way to SDL's own functions: the test
// program's definitions come first for every caller in it, the game's code included.
std::vector<std::string> WindowCalls;

extern "C" int SDL_ShowCursor(int toggle) {
    using Function = int (*)(int);
    static const auto sdl = reinterpret_cast<Function>(dlsym(RTLD_NEXT, "SDL_ShowCursor"));
    if (toggle != SDL_QUERY) {
        WindowCalls.push_back("ShowCursor " + std::to_string(toggle));
    }
    return sdl(toggle);
}

extern "C" void SDL_WM_SetCaption(const char* title, const char* icon) {
    using Function = void (*)(const char*, const char*);
    static const auto sdl = reinterpret_cast<Function>(dlsym(RTLD_NEXT, "SDL_WM_SetCaption"));
    WindowCalls.push_back(std::string("SetCaption ") + (title != nullptr ? title : "(null)") + " " +
                          (icon != nullptr ? icon : "(null)"));
    sdl(title, icon);
}

namespace {

using Log = std::vector<std::string>;
using content::Image;

// A screen that writes every call it gets into a shared log as "<name>.<operation>", and
// runs a hook the test gives it, if any, for each operation.
class Recorder : public TScreen {
  public:
    Recorder(std::string name, Log& log) : Name(std::move(name)), Entries(log) {}

    std::function<void()> OnLoad, OnEnter, OnDraw, OnUpdate, OnFrameUpdate;
    std::function<void(HeldKeys)> OnHandleKeys;
    std::function<void(GameKey)> OnKeyPressed;

    void Load() override {
        Write("Load");
        Run(OnLoad);
        TScreen::Load();
    }
    void Unload() override {
        Write("Unload");
        TScreen::Unload();
    }
    void Enter() override {
        Write("Enter");
        Run(OnEnter);
    }
    void Leave() override { Write("Leave"); }
    void Draw() override {
        Write("Draw");
        Run(OnDraw);
    }
    void Update() override {
        Write("Update");
        Run(OnUpdate);
    }
    void FrameUpdate() override {
        Write("FrameUpdate");
        Run(OnFrameUpdate);
    }
    void HandleKeys(HeldKeys keys) override {
        char text[32];
        std::snprintf(text, sizeof text, "HandleKeys %04x", keys);
        Write(text);
        if (OnHandleKeys) {
            OnHandleKeys(keys);
        }
    }
    void KeyPressed(GameKey key) override {
        Write("KeyPressed " + std::to_string(key));
        if (OnKeyPressed) {
            OnKeyPressed(key);
        }
    }

  private:
    void Write(const std::string& what) { Entries.push_back(Name + "." + what); }
    static void Run(const std::function<void()>& hook) {
        if (hook) {
            hook();
        }
    }
    std::string Name;
    Log& Entries;
};

std::uint32_t Now = 0;
std::uint32_t FakeClock() {
    return Now;
}

void PushKey(int code, bool down = true) {
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.type = event.type;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = static_cast<SDLKey>(code);
    ASSERT_EQ(SDL_PushEvent(&event), 0);
}

void PushQuit() {
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&event), 0);
}

Uint8* KeyState() {
    return SDL_GetKeyState(nullptr);
}
void ReleaseAllKeys() {
    std::memset(KeyState(), 0, SDLK_LAST);
}

GLuint BoundTexture() {
    GLint texture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    return static_cast<GLuint>(texture);
}

std::array<float, 4> CurrentColour() {
    std::array<float, 4> colour{};
    glGetFloatv(GL_CURRENT_COLOR, colour.data());
    return colour;
}

// A real window and a game whose clock the test moves by hand; SetScreen and MainLoop
// are driven directly.
class Shell : public testing::Test {
  protected:
    Shell() {
        Game = &TheGame;
        SetGameClock(FakeClock);
        Now = 1000;
        // Whatever the new window brought (focus, exposure) is gone before a test starts.
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
        }
        ReleaseAllKeys();
        DebugOverlay = false;
    }
    ~Shell() override {
        ReleaseAllKeys();
        SetGameClock(nullptr);
        Game = nullptr;
    }

    // Runs the loop with A current; pass n (from 1) moves the clock by Advance[n - 1]
    // in its FrameUpdate, and the loop quits at the end of the last pass listed.
    void RunPasses(Recorder& screen, const std::vector<std::uint32_t>& advance) {
        int pass = 0;
        const auto frameUpdate = screen.OnFrameUpdate;
        // The hook goes back as it was however the loop ends.
        struct Restore {
            Recorder& Screen;
            std::function<void()> FrameUpdate;
            ~Restore() { Screen.OnFrameUpdate = FrameUpdate; }
        } restore{screen, frameUpdate};
        screen.OnFrameUpdate = [&] {
            Now += advance[static_cast<std::size_t>(pass)];
            ++pass;
            if (pass >= static_cast<int>(advance.size())) {
                Game->Quit(); // the pass still runs to its end
            }
            if (frameUpdate) {
                frameUpdate();
            }
        };
        TheGame.MainLoop();
    }

    TestWindow Window;
    TGame TheGame;
    Log Calls;
    Recorder A{"A", Calls};
};

TEST_F(Shell, OnePassRunsKeysFrameUpdateDueTicksThenDraw) {
    TheGame.SetScreen(&A);
    EXPECT_EQ(Calls, (Log{"A.Load", "A.Enter"})) << "the first switch has no Leave";
    Calls.clear();

    KeyState()[SDLK_a] = 1;
    KeyState()[SDLK_RIGHT] = 1;
    KeyState()[SDLK_d] = 1; // not a game key: no bit
    PushKey(SDLK_UP);
    PushKey(SDLK_b);
    PushKey(SDLK_RETURN);
    A.OnDraw = [&] {
        if (Calls.size() == 8) {
            // Released between passes: the release calls nothing, the bit clears.
            KeyState()[SDLK_a] = 0;
            PushKey(SDLK_a, false);
        }
    };
    // 40 ms: two ticks and 8 ms over; 5 more: none due; 3 more: the third tick.
    RunPasses(A, {40, 5, 3});
    EXPECT_EQ(Calls, (Log{"A.KeyPressed 0", "A.KeyPressed 7", "A.FrameUpdate", "A.HandleKeys 0018",
                          "A.Update", "A.HandleKeys 0018", "A.Update", "A.Draw",
                          // no tick due: nothing new to draw
                          "A.FrameUpdate",
                          // one tick, with the a key up
                          "A.FrameUpdate", "A.HandleKeys 0008", "A.Update", "A.Draw"}));
}

TEST_F(Shell, OnlyTheNineGameKeysReachKeyPressedAndHeldKeys) {
    TheGame.SetScreen(&A);
    Calls.clear();
    // Every game key in the order of its index, with other keys between them (d, b,
    // shifts, ctrl, alt, insert, backspace, tab, keypad enter, F1, the keypad arrows).
    const int codes[] = {SDLK_UP,  SDLK_d,      SDLK_DOWN,     SDLK_LSHIFT,    SDLK_LEFT,
                         SDLK_b,   SDLK_RIGHT,  SDLK_LCTRL,    SDLK_a,         SDLK_LALT,
                         SDLK_z,   SDLK_INSERT, SDLK_SPACE,    SDLK_BACKSPACE, SDLK_RETURN,
                         SDLK_TAB, SDLK_ESCAPE, SDLK_KP_ENTER, SDLK_F1,        SDLK_KP8,
                         SDLK_KP2, SDLK_RSHIFT, SDLK_q};
    for (const int code : codes) {
        PushKey(code);
    }
    RunPasses(A, {0});
    Log expected;
    for (int key = 0; key < GameKeyCount; ++key) {
        expected.push_back("A.KeyPressed " + std::to_string(key));
    }
    expected.insert(expected.end(), {"A.FrameUpdate", "A.Draw"});
    EXPECT_EQ(Calls, expected);

    // Each game key held on its own sets its own bit; other keys set none.
    const int others[] = {SDLK_d, SDLK_LCTRL, SDLK_LALT, SDLK_KP8, SDLK_RSHIFT};
    for (int key = 0; key < GameKeyCount; ++key) {
        ReleaseAllKeys();
        for (const int other : others) {
            KeyState()[other] = 1;
        }
        KeyState()[TheGame.KeyCodes[static_cast<std::size_t>(key)]] = 1;
        HeldKeys seen = 0xFFFF;
        A.OnHandleKeys = [&](HeldKeys keys) { seen = keys; };
        RunPasses(A, {16});
        EXPECT_EQ(seen, 1u << key) << "game key " << key;
    }
}

TEST_F(Shell, LeftCtrlLeftAltDTogglesTheDebugOverlay) {
    TheGame.SetScreen(&A);
    struct Case {
        std::vector<int> Held;
        int Key;
        bool Toggles;
    };
    const Case cases[] = {
        {{SDLK_LCTRL, SDLK_LALT}, SDLK_d, true},
        {{SDLK_LCTRL, SDLK_LALT}, SDLK_d, true},
        {{SDLK_LCTRL}, SDLK_d, false},
        {{SDLK_LALT}, SDLK_d, false},
        {{SDLK_RCTRL, SDLK_LALT}, SDLK_d, false},
        {{SDLK_LCTRL, SDLK_RALT}, SDLK_d, false},
        {{SDLK_LCTRL, SDLK_LALT}, SDLK_e, false},
        {{}, SDLK_d, false},
    };
    bool expected = false;
    for (const Case& c : cases) {
        ReleaseAllKeys();
        for (const int held : c.Held) {
            KeyState()[held] = 1;
        }
        PushKey(c.Key);
        Calls.clear();
        RunPasses(A, {0});
        expected = expected != c.Toggles;
        EXPECT_EQ(DebugOverlay, expected);
        EXPECT_EQ(Calls, (Log{"A.FrameUpdate", "A.Draw"})) << "d is not a game key";
    }
}

// A screen whose key presses change nothing it shows before its next tick, as the race's
// horn.
class QuietKeys : public Recorder {
  public:
    using Recorder::Recorder;
    bool KeyPressShowsAtOnce() const override { return false; }
};

// After the first pass, which always draws, a pass draws only when a tick ran or its
// events changed the picture: a key pressed between two ticks wakes the loop, and for a
// screen that shows its presses with the next tick it only reaches KeyPressed.
TEST_F(Shell, APassWithoutATickDrawsOnlyWhenItsEventsChangedThePicture) {
    struct Case {
        const char* What;
        bool Quiet;
        std::vector<int> Held;
        int Key;
        Log SecondPass;
    };
    const Case cases[] = {
        {"a game key, shown at once",
         false,
         {},
         SDLK_UP,
         {"S.KeyPressed 0", "S.FrameUpdate", "S.Draw"}},
        {"a game key, shown with the next tick",
         true,
         {},
         SDLK_UP,
         {"S.KeyPressed 0", "S.FrameUpdate"}},
        {"not a game key", false, {}, SDLK_b, {"S.FrameUpdate"}},
        {"the debug overlay toggled",
         true,
         {SDLK_LCTRL, SDLK_LALT},
         SDLK_d,
         {"S.FrameUpdate", "S.Draw"}},
    };
    for (const Case& c : cases) {
        Log log;
        Recorder loud{"S", log};
        QuietKeys quiet{"S", log};
        Recorder& screen = c.Quiet ? quiet : loud;
        TheGame.SetScreen(&screen);
        ReleaseAllKeys();
        for (const int held : c.Held) {
            KeyState()[held] = 1;
        }
        // Pressed while the first pass draws, so the second pass starts at once, before
        // the next tick is due.
        bool pressed = false;
        screen.OnDraw = [&] {
            if (!pressed) {
                pressed = true;
                PushKey(c.Key);
            }
        };
        log.clear();
        RunPasses(screen, {16, 0});
        Log expected{"S.FrameUpdate", "S.HandleKeys 0000", "S.Update", "S.Draw"};
        expected.insert(expected.end(), c.SecondPass.begin(), c.SecondPass.end());
        EXPECT_EQ(log, expected) << c.What;
        TheGame.CurrentScreen = nullptr;
    }
    DebugOverlay = false;

    // A press between ticks that switches screens draws the new one, whatever the old
    // one says.
    QuietKeys quiet{"Q", Calls};
    Recorder other{"B", Calls};
    TheGame.SetScreen(&quiet);
    quiet.OnDraw = [] { PushKey(SDLK_SPACE); };
    quiet.OnKeyPressed = [&](GameKey) { Game->SetScreen(&other); };
    other.OnFrameUpdate = [] { Game->Quit(); };
    Calls.clear();
    RunPasses(quiet, {16, 0});
    EXPECT_EQ(Calls,
              (Log{"Q.FrameUpdate", "Q.HandleKeys 0000", "Q.Update", "Q.Draw", "Q.KeyPressed 6",
                   "Q.Leave", "B.Load", "B.Enter", "B.FrameUpdate", "B.Draw"}));
    TheGame.CurrentScreen = nullptr;
}

TEST_F(Shell, SwitchingLoadsOnlyAnUnloadedScreenBehindTheLoadingFrame) {
    Image loading(40, 30, 0x00FF00);
    const std::string dir = MakeTempDir("woolrun-shell");
    content::WriteDataFile(dir + "/" + DataSet::Loading.Name, content::EncodeBmp(loading));
    TGame::LoadSprite(dir + "/" + DataSet::Loading.Name, false, TheGame.LoadingImage);
    Recorder B{"B", Calls};
    Recorder C{"C", Calls};
    B.Load();
    TheGame.SetScreen(&A);
    Calls.clear();

    // A's first tick switches to B, which is loaded: no Load, no loading frame, and the
    // rest of the pass goes to B.
    bool switched = false;
    A.OnUpdate = [&] {
        if (!switched) {
            switched = true;
            glColor3f(0.25f, 0.5f, 0.75f);
            glBindTexture(GL_TEXTURE_2D, 0);
            Game->SetScreen(&B);
        }
    };
    std::array<float, 4> colourInEnter{};
    GLuint textureInEnter = 0;
    B.OnEnter = [&] {
        colourInEnter = CurrentColour();
        textureInEnter = BoundTexture();
    };
    B.OnDraw = [&] { PushKey(SDLK_SPACE); };
    // The key press switches to C, which loads behind the loading image.
    B.OnKeyPressed = [&](GameKey) { Game->SetScreen(&C); };
    std::array<float, 4> colourInLoad{};
    GLuint textureInLoad = 0;
    C.OnLoad = [&] {
        colourInLoad = CurrentColour();
        textureInLoad = BoundTexture();
    };
    // Switching to the current screen leaves and enters it again.
    C.OnDraw = [&] {
        Game->SetScreen(&C);
        Game->Quit();
    };
    // 48 ms: three ticks in the first pass; none in the second.
    A.OnFrameUpdate = [] { Now += 48; };
    TheGame.MainLoop();
    EXPECT_EQ(Calls, (Log{"A.FrameUpdate", "A.HandleKeys 0000", "A.Update", "A.Leave", "B.Enter",
                          "B.HandleKeys 0000", "B.Update", "B.HandleKeys 0000", "B.Update",
                          "B.Draw", "B.KeyPressed 6", "B.Leave", "C.Load", "C.Enter",
                          "C.FrameUpdate", "C.Draw", "C.Leave", "C.Enter"}));
    EXPECT_EQ(colourInEnter, (std::array<float, 4>{0.25f, 0.5f, 0.75f, 1}))
        << "a loading frame was drawn for a loaded screen";
    EXPECT_NE(textureInEnter, TheGame.LoadingImage.Texture) << "the loading image was drawn";
    EXPECT_EQ(colourInLoad, (std::array<float, 4>{1, 1, 1, 1}));
    EXPECT_EQ(textureInLoad, TheGame.LoadingImage.Texture)
        << "the loading image was not drawn before Load";
    TGame::ReleaseSprite(TheGame.LoadingImage);
    Calls.clear();
}

TEST_F(Shell, ErrorsFromFrameUpdateUpdateAndDrawAreDroppedOthersEndTheLoop) {
    struct Case {
        const char* Throws;
        bool Escapes;
    };
    const Case cases[] = {{"FrameUpdate", false},
                          {"Update", false},
                          {"Draw", false},
                          {"KeyPressed", true},
                          {"HandleKeys", true}};
    for (const Case& c : cases) {
        Log log;
        Recorder screen{"S", log};
        const std::string name = c.Throws;
        bool thrown = false;
        const auto failOnce = [&name, &thrown](const char* operation) {
            if (name == operation && !thrown) {
                thrown = true;
                throw EGameError(std::string("failed in ") + operation);
            }
        };
        screen.OnFrameUpdate = [&] { failOnce("FrameUpdate"); };
        screen.OnUpdate = [&] { failOnce("Update"); };
        screen.OnDraw = [&] { failOnce("Draw"); };
        screen.OnKeyPressed = [&](GameKey) { failOnce("KeyPressed"); };
        screen.OnHandleKeys = [&](HeldKeys) { failOnce("HandleKeys"); };
        TheGame.SetScreen(&screen);
        log.clear();
        PushKey(SDLK_ESCAPE);
        if (c.Escapes) {
            try {
                RunPasses(screen, {32, 16});
                ADD_FAILURE() << name << ": the error was dropped";
            } catch (const EGameError& error) {
                EXPECT_EQ(std::string(error.what()), "failed in " + name);
            }
            // Nothing more of the pass ran after the failing call.
            EXPECT_EQ(log.back(), name == "KeyPressed" ? "S.KeyPressed 8" : "S.HandleKeys 0000");
        } else {
            RunPasses(screen, {32, 16});
            EXPECT_EQ(log, (Log{"S.KeyPressed 8", "S.FrameUpdate", "S.HandleKeys 0000", "S.Update",
                                "S.HandleKeys 0000", "S.Update", "S.Draw", "S.FrameUpdate",
                                "S.HandleKeys 0000", "S.Update", "S.Draw"}))
                << name;
        }
        EXPECT_TRUE(thrown) << name;
        TheGame.CurrentScreen = nullptr;
    }
}

TEST_F(Shell, QuitLetsThePassInProgressFinish) {
    TheGame.SetScreen(&A);
    Calls.clear();
    // The window closed: the events after it, the ticks and the Draw still run.
    PushQuit();
    PushKey(SDLK_UP);
    A.OnFrameUpdate = [] { Now += 32; };
    TheGame.MainLoop();
    EXPECT_EQ(Calls, (Log{"A.KeyPressed 0", "A.FrameUpdate", "A.HandleKeys 0000", "A.Update",
                          "A.HandleKeys 0000", "A.Update", "A.Draw"}));

    // Quit from the first of two ticks: the second tick and the Draw still run.
    Calls.clear();
    A.OnUpdate = [] { Game->Quit(); };
    TheGame.MainLoop();
    EXPECT_EQ(Calls, (Log{"A.FrameUpdate", "A.HandleKeys 0000", "A.Update", "A.HandleKeys 0000",
                          "A.Update", "A.Draw"}));
}

// Pacing on the real clock: the loop sleeps until a tick is due instead of drawing the
// same frame again, yet the ticks keep up with the time and key presses are not held back.
TEST_F(Shell, TicksMatchTheElapsedTimeWithOneFramePerTick) {
    SetGameClock(nullptr);
    TheGame.SetScreen(&A);
    int ticks = 0;
    int frames = 0;
    A.OnUpdate = [&] { ++ticks; };
    // The loop's own clock: SDL's counter starts at another instant, so its milliseconds
    // turn over at other moments, and a pass that wakes just as a tick falls due would read
    // a millisecond less there.
    const std::uint32_t start = GameClock();
    // Read in Draw, just after the pass counted its ticks, so the time a slow swap
    // takes afterwards does not count.
    int elapsed = 0;
    A.OnDraw = [&] {
        ++frames;
        elapsed = static_cast<int>(GameClock() - start);
        if (elapsed >= 600) {
            Game->Quit();
        }
    };
    TheGame.MainLoop();
    EXPECT_LE(ticks, elapsed / 16);
    EXPECT_GE(ticks, elapsed / 16 - 2) << elapsed << " ms";
    EXPECT_LE(frames, ticks + 2) << "frames drawn that showed no new tick";
}

TEST_F(Shell, AKeyPressReachesKeyPressedInTheNextPass) {
    SetGameClock(nullptr);
    TheGame.SetScreen(&A);
    int pass = 0;
    int pressedInPass = -1;
    A.OnFrameUpdate = [&] { ++pass; };
    A.OnKeyPressed = [&](GameKey) { pressedInPass = pass + 1; };
    A.OnDraw = [&] {
        if (pass == 5) {
            PushKey(SDLK_SPACE);
        }
        if (pass == 8) {
            Game->Quit();
        }
    };
    TheGame.MainLoop();
    EXPECT_EQ(pressedInPass, 6);
}

TEST(Screens, DestroyingALoadedScreenRunsItsOwnUnload) {
    Log log;
    {
        ScreenOwner<Recorder> loaded(new Recorder("L", log));
        loaded->Load();
        ScreenOwner<Recorder> fresh(new Recorder("F", log));
    }
    EXPECT_EQ(log, (Log{"L.Load", "L.Unload"})) << "a never-loaded screen is not unloaded";
    log.clear();
    auto* screen = new Recorder("D", log);
    screen->Load();
    screen->Unload();
    DestroyScreen(screen);
    DestroyScreen(nullptr);
    EXPECT_EQ(log, (Log{"D.Load", "D.Unload"})) << "unloaded already";
}

// RunGame in a small data directory: everything it sets up is checked from inside the
// first screen, and what it leaves behind after.
class RunGameTest : public testing::Test {
  protected:
    RunGameTest() : Dir(MakeTempDir("woolrun-rungame")), InDir(Dir) {
        KeepGlRendererLoaded();
        Game = &TheGame;
        const char* audio = std::getenv("SDL_AUDIODRIVER");
        HadAudio = audio != nullptr;
        SavedAudio = HadAudio ? audio : "";
        content::WriteDataFile(DataSet::Loading.Name, content::EncodeBmp(Image(40, 30, 0x00FF00)));
    }
    ~RunGameTest() override {
        // RunGame leaves the mixer open, as the game ends with the process; a later
        // RunGame in this process must find it closed to try the device again.
        int frequency = 0;
        Uint16 format = 0;
        int channels = 0;
        while (Mix_QuerySpec(&frequency, &format, &channels) != 0) {
            Mix_CloseAudio();
        }
        if (HadAudio) {
            setenv("SDL_AUDIODRIVER", SavedAudio.c_str(), 1);
        } else {
            unsetenv("SDL_AUDIODRIVER");
        }
        if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
            SDL_Quit();
        }
        Game = nullptr;
    }
    TGame TheGame;
    std::string Dir;
    ScopedCurrentDir InDir;
    bool HadAudio = false;
    std::string SavedAudio;
    Log Calls;
};

TEST_F(RunGameTest, StartsTheWindowAndAudioRunsTheFirstScreenAndSavesSettings) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Recorder first{"A", Calls};
    GLuint textureInLoad = 0;
    std::array<float, 4> colourInLoad{};
    first.OnLoad = [&] {
        textureInLoad = BoundTexture();
        colourInLoad = CurrentColour();
    };
    first.OnDraw = [&] {
        char* title = nullptr;
        char* icon = nullptr;
        SDL_WM_GetCaption(&title, &icon);
        EXPECT_STREQ(title, "Woolrun");
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
        ASSERT_NE(TheGame.VideoSurface, nullptr);
        EXPECT_EQ(TheGame.VideoSurface->w, 800);
        EXPECT_EQ(TheGame.VideoSurface->h, 600);
        EXPECT_TRUE(TheGame.VideoSurface->flags & SDL_OPENGL);
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], 800);
        EXPECT_EQ(viewport[3], 600);
        GLint source = 0;
        GLint target = 0;
        glGetIntegerv(GL_BLEND_SRC, &source);
        glGetIntegerv(GL_BLEND_DST, &target);
        EXPECT_EQ(source, GL_SRC_ALPHA);
        EXPECT_EQ(target, GL_ONE_MINUS_SRC_ALPHA);
        EXPECT_TRUE(TheGame.AudioAvailable);
        int frequency = 0;
        Uint16 format = 0;
        int channels = 0;
        EXPECT_NE(Mix_QuerySpec(&frequency, &format, &channels), 0);
        EXPECT_EQ(frequency, audio::MixerRate);
        EXPECT_EQ(format, AUDIO_S8);
        EXPECT_EQ(channels, audio::MixerOutputChannels);
        EXPECT_EQ(Mix_AllocateChannels(-1), audio::MixingChannels);
        Game->Quit();
    };
    EXPECT_EQ(TheGame.RunGame(&first), RunOk);
    EXPECT_EQ(Calls, (Log{"A.Load", "A.Enter", "A.FrameUpdate", "A.Draw"}));
    EXPECT_NE(textureInLoad, 0u) << "the loading image was not drawn before Load";
    EXPECT_EQ(colourInLoad, (std::array<float, 4>{1, 1, 1, 1}));
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "SDL_Quit ran";
    const std::string written = "fullscreen=0\r\nsound=1\r\nmusic=1\r\n";
    EXPECT_EQ(ReadFileBytes("settings.cfg"),
              std::vector<std::uint8_t>(written.begin(), written.end()));
}

TEST_F(RunGameTest, WithoutAnAudioDeviceTheGameRunsSilentAndRecordsIt) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    WriteFileBytes("settings.cfg", {'s', 'o', 'u', 'n', 'd', '=', '1', '\n', 'm', 'u', 's', 'i',
                                    'c', '=', '1', '\n'});
    Recorder first{"A", Calls};
    first.OnDraw = [&] {
        EXPECT_FALSE(TheGame.AudioAvailable);
        EXPECT_FALSE(TheGame.SoundOn);
        EXPECT_FALSE(TheGame.MusicOn);
        Game->Quit();
    };
    EXPECT_EQ(TheGame.RunGame(&first), RunOk);
    const std::string written = "fullscreen=0\r\nsound=0\r\nmusic=0\r\n";
    EXPECT_EQ(ReadFileBytes("settings.cfg"),
              std::vector<std::uint8_t>(written.begin(), written.end()));
}

// The game asks the software renderer for fewer threads, but only when the player has not
// chosen a number: theirs is kept, whatever it is.
TEST_F(RunGameTest, APlayersOwnRendererThreadCountWins) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const char* before = std::getenv("LP_NUM_THREADS");
    const std::string saved = before != nullptr ? before : "";
    const bool hadValue = before != nullptr;
    struct Case {
        const char* Name;
        const char* PlayerValue; // null: the player has not set it
    };
    for (const Case& c : {Case{"a number of the player's", "7"}, Case{"one thread", "1"},
                          Case{"not set", nullptr}}) {
        SCOPED_TRACE(c.Name);
        if (c.PlayerValue != nullptr) {
            setenv("LP_NUM_THREADS", c.PlayerValue, 1);
        } else {
            unsetenv("LP_NUM_THREADS");
        }
        TGame game;
        Game = &game;
        Recorder first{"A", Calls};
        std::string seen = "(unset)";
        first.OnDraw = [&] {
            const char* value = std::getenv("LP_NUM_THREADS");
            seen = value != nullptr ? value : "(unset)";
            Game->Quit();
        };
        EXPECT_EQ(game.RunGame(&first), RunOk);
        if (c.PlayerValue != nullptr) {
            EXPECT_EQ(seen, c.PlayerValue);
        } else {
            EXPECT_GT(std::atoi(seen.c_str()), 0) << "the game's own limit, got " << seen;
        }
        Game = &TheGame;
    }
    if (hadValue) {
        setenv("LP_NUM_THREADS", saved.c_str(), 1);
    } else {
        unsetenv("LP_NUM_THREADS");
    }
}

TEST_F(RunGameTest, AFailedVideoModeStillHidesTheCursorAndSetsTheCaption) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // SDL's dummy video driver has no OpenGL, so the mode cannot be set at all.
    const char* video = std::getenv("SDL_VIDEODRIVER");
    const std::string savedVideo = video != nullptr ? video : "";
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    WindowCalls.clear();
    Recorder first{"A", Calls};
    const TRunResult result = TheGame.RunGame(&first);
    if (video != nullptr) {
        setenv("SDL_VIDEODRIVER", savedVideo.c_str(), 1);
    } else {
        unsetenv("SDL_VIDEODRIVER");
    }
    EXPECT_EQ(result, RunNoVideoMode);
    EXPECT_EQ(TheGame.VideoSurface, nullptr);
    EXPECT_EQ(WindowCalls, (std::vector<std::string>{"ShowCursor 0", "SetCaption Woolrun (null)"}));
    EXPECT_TRUE(Calls.empty()) << "no screen is shown without a window";
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "SDL_Quit ran";
    EXPECT_TRUE(std::filesystem::exists("settings.cfg"));
}

TEST_F(RunGameTest, AnErrorAtStartUpLeavesAtOnceWithoutSavingSettings) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Recorder first{"A", Calls};
    first.OnLoad = [] { throw EGameError("Cannot open file \"x\". gone"); };
    try {
        const TRunResult result = TheGame.RunGame(&first);
        ADD_FAILURE() << "the error was caught; result " << int(result);
    } catch (const EGameError&) {
    }
    EXPECT_FALSE(std::filesystem::exists("settings.cfg"));
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "no SDL_Quit on an uncaught error";
    SDL_Quit();

    std::filesystem::remove(DataSet::Loading.Name);
    TGame second;
    Game = &second;
    Recorder other{"B", Calls};
    try {
        second.RunGame(&other);
        ADD_FAILURE() << "a missing loading image did not raise";
    } catch (const EGameError& error) {
        EXPECT_NE(
            std::string(error.what()).find(std::string(DataSet::Loading.Name) + "\". No such file"),
            std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists("settings.cfg"));
    EXPECT_EQ(Calls, (Log{"A.Load"})) << "the first screen was switched to";
}

TEST(RendererThreads, APlayersOwnNumberWinsOverTheGamesOne) {
    const char* const before = std::getenv("LP_NUM_THREADS");
    const std::string saved = before != nullptr ? before : "";
    setenv("LP_NUM_THREADS", "7", 1);
    TGame::LimitSoftwareRendererThreads();
    EXPECT_STREQ(std::getenv("LP_NUM_THREADS"), "7");
    unsetenv("LP_NUM_THREADS");
    TGame::LimitSoftwareRendererThreads();
    EXPECT_STREQ(std::getenv("LP_NUM_THREADS"), "1");
    if (before != nullptr) {
        setenv("LP_NUM_THREADS", saved.c_str(), 1);
    } else {
        unsetenv("LP_NUM_THREADS");
    }
}

} // namespace

// The one game: construction, start-up of SDL, audio and the OpenGL window, screen
// switching with its loading frame, and shutdown.
#include "common/AudioLayout.h"
#include "common/DataSet.h"
#include "framework/Framework.h"
#include "framework/SystemEvents.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>

#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

TGame* Game = nullptr;
bool DebugOverlay = false;

namespace {

constexpr int ScreenBpp = 16;

static_assert(audio::MixerFormat == AUDIO_S8, "the mixer's samples are signed 8-bit");

// The window must be 800 x 600. We ask for 16 bits per pixel, but an OpenGL window gets
// the desktop's depth, and a 24-bit desktop gives 32 bits per pixel: any of 16, 24 and
// 32 will do, since nothing reads the window's pixels directly.
bool VideoModeUsable(const SDL_Surface* surface) {
    if (surface == nullptr || surface->w != ScreenWidth || surface->h != ScreenHeight ||
        surface->format == nullptr) {
        return false;
    }
    const int bpp = surface->format->BitsPerPixel;
    return bpp == 16 || bpp == 24 || bpp == 32;
}

// The drawing state that holds for the whole run; the clear colour stays black.
void SetRunDrawingState() {
    glViewport(0, 0, ScreenWidth, ScreenHeight);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void HaltAllChannels() {
    // A mixer that was opened and closed again keeps its channel count but not its
    // channels, and halting one of them then crashes: ask only an open mixer.
    if (!MixerOpen()) {
        return;
    }
    for (int channel = 0; channel < audio::MixingChannels; ++channel) {
        Mix_HaltChannel(channel);
    }
}

} // namespace

void TGame::PrepareFrame() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0, ScreenWidth, ScreenHeight, 0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClear(GL_COLOR_BUFFER_BIT);
}

TGame::TGame() : KeyCodes{273, 274, 276, 275, 97, 122, 32, 13, 27} {}

TGame::~TGame() {
    // The loading image is the game's own; nothing else of it is left by now.
    ReleaseSprite(LoadingImage);
}

TRunResult TGame::RunGame(TScreen* firstScreen) {
    TRunResult result = RunOk;
    LimitHeapRetention();
    // Before SDL_Init, which then keeps its own hands off these signals.
    SystemEvents::InstallQuitSignals();
    if (SDL_Init(SDL_INIT_VIDEO) == -1) {
        result = RunNoSdl;
    }
    // The settings are read whatever happened so far, and saved back at the end.
    LoadSettings();
    if (result == RunOk) {
        OpenAudio();
        if (!AudioAvailable) {
            SoundOn = false;
            MusicOn = false;
        }
        RequestGlBuffer();
        LimitSoftwareRendererThreads();
        const Uint32 flags = SDL_OPENGL | (Fullscreen ? SDL_FULLSCREEN : 0);
        VideoSurface = SDL_SetVideoMode(ScreenWidth, ScreenHeight, ScreenBpp, flags);
        if (!VideoModeUsable(VideoSurface)) {
            result = RunNoVideoMode;
        }
        // Whatever the mode gave: without a window SDL only records both for later.
        SDL_ShowCursor(SDL_DISABLE);
        SDL_WM_SetCaption("Woolrun", nullptr);
        if (VideoSurface != nullptr) {
            SystemEvents::WatchDisplay(*this);
        }
        if (result == RunOk) {
            // Errors from here on are not caught: they leave RunGame at once, without
            // SDL_Quit or SaveSettings, for the program entry to report.
            LoadSprite(DataSet::Loading.Name, false, LoadingImage);
            SetRunDrawingState();
            SwapKeepsFrame = SwapKeepsBackBuffer();
            SetScreen(firstScreen);
            MainLoop();
        }
        // The mixer is not closed on its own: SDL_Quit stops the device. Screens that are
        // destroyed after this may still halt channels, which is safe only while the
        // mixer keeps its channel table.
        VideoSurface = nullptr; // goes with SDL_Quit
        SystemEvents::ForgetDisplay();
        SDL_Quit();
    }
    SaveSettings();
    return result;
}

// Mesa's software renderer starts one rasterizer thread per core and wakes them all for
// every frame. For an 800 x 600 picture of a few hundred quads the waking and waiting
// costs more than the drawing: measured under Xvfb on 16 cores, the whole game took 13 to
// 14 % of a core in the menu and 44 to 45 % in a race with one thread, 16 to 17 % and 47
// to 51 % with two, 18 to 20 % and 50 to 55 % with four, at the same 62.5 frames a second
// (a race frame takes about 8 ms with one thread). A player's own setting is kept;
// hardware drivers ignore the variable.
void TGame::LimitSoftwareRendererThreads() {
    setenv("LP_NUM_THREADS", "1", 0);
}

// The intro reads the tune's file, megabytes, and frees it once decoded. glibc then raises
// its threshold for serving blocks from mappings of their own to that size, and its
// threshold for giving the heap's top back to twice that, so every later load of
// textures, cells and sounds settles on a heap that keeps up to twice the file's size of
// freed memory for good. Fixing the first at its starting 128 KiB sends every large block
// straight back to the system when it is freed. The second is fixed at 4 MiB rather than
// its starting 128 KiB: the software renderer's per-frame work grows and shrinks the top
// of the heap by a few hundred KiB, and giving that back every frame only to fault it in
// again cost the menu 9.3 % of a core against 4.9 %. Measured at the end of a race,
// resident memory fell by 1 to 3 MB and no longer varied between runs by a megabyte and
// a half.
void TGame::LimitHeapRetention() {
#if defined(__GLIBC__)
    constexpr int LargeBlock = 128 * 1024;
    constexpr int KeptTop = 4 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, LargeBlock);
    mallopt(M_TRIM_THRESHOLD, KeptTop);
#endif
}

void TGame::OpenAudio() {
    AudioAvailable = SDL_InitSubSystem(SDL_INIT_AUDIO) != -1;
    if (AudioAvailable &&
        Mix_OpenAudio(audio::MixerRate, audio::MixerFormat, audio::MixerOutputChannels,
                      audio::MixerChunkFrames) == -1) {
        AudioAvailable = false;
    }
}

void TGame::SetScreen(TScreen* screen) {
    if (CurrentScreen != nullptr) {
        CurrentScreen->Leave();
    }
    CurrentScreen = screen;
    // All sound and music stop at every switch, also when the new screen is loaded.
    HaltAllChannels();
    if (screen == nullptr) {
        return;
    }
    if (!screen->Loaded) {
        ShowLoadingFrame();
        screen->Load();
    }
    screen->Enter();
}

void TGame::ShowLoadingFrame() {
    FramedScreen = nullptr;
    PrepareFrame();
    glColor3f(1, 1, 1);
    DrawSpriteRotated(LoadingImage, ScreenWidth / 2, ScreenHeight / 2, 0);
    // The loading frame stays on display while the screen loads.
    SDL_GL_SwapBuffers();
}

void TGame::RequestGlBuffer() {
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Vertical sync: on a real desktop the swap then waits for the display instead of
    // drawing thousands of identical frames a second.
    SDL_GL_SetAttribute(SDL_GL_SWAP_CONTROL, 1);
}

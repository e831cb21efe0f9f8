// Shared helpers for the tests.
#include "TestSupport.h"

#include "common/AudioLayout.h"
#include "framework/GameMath.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

// Gives the tests their surroundings: directories and files, the random seed, an 800 by 600 OpenGL
// window and the sound mixer. A TestWindow sets up the video mode and drawing state; a test then
// calls PrepareFrame, draws, and reads the back buffer through Pixel, Pixels or SaveShot.
// ScopedCurrentDir and ScopedMixer undo their work when they go out of scope. File, directory and
// window failures are mostly thrown as runtime_error, while mixer failures come back as false.
std::string DataDir() {
    return WOOLRUN_DATA_DIR;
}

// Reads the seed by swapping in 0 and putting the returned value straight back, so it relies on
// SetRandomSeed returning the seed it replaces.
std::uint32_t RandomSeed() {
    const std::uint32_t seed = SetRandomSeed(0);
    SetRandomSeed(seed);
    return seed;
}

// mkdtemp writes the chosen name over the X characters in place, so pattern must be a writable
// string and holds the real path afterwards. The directory is left for the caller to remove.
std::string MakeTempDir(const std::string& prefix) {
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed for " + pattern);
    }
    return pattern;
}

void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const fs::path parent = fs::path(path).parent_path();
    // A bare file name has an empty parent, and there is nothing to create for it.
    if (!parent.empty()) {
        fs::create_directories(parent);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream in a failed state, so this one check reports it too.
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Previous is saved before the directory changes. The current directory belongs to the whole
// process, so nested objects must end in reverse order, as locals do.
ScopedCurrentDir::ScopedCurrentDir(const std::string& dir) : Previous(fs::current_path().string()) {
    fs::current_path(dir);
}

ScopedCurrentDir::~ScopedCurrentDir() {
    fs::current_path(Previous);
}

void KeepGlRendererLoaded() {
    // The static makes the search run once per process; a failure is remembered too, without an
    // error.
    static const bool loaded = [] {
        // The places Debian and other distributions keep the driver; the first that loads
        // wins. RTLD_NODELETE keeps it when Mesa later closes its own handle.
        const char* const candidates[] = {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                                          "/usr/lib/aarch64-linux-gnu/dri/swrast_dri.so",
                                          "/usr/lib64/dri/swrast_dri.so",
                                          "/usr/lib/dri/swrast_dri.so"};
        for (const char* path : candidates) {
            if (dlopen(path, RTLD_NOW | RTLD_NODELETE) != nullptr) {
                return true;
            }
        }
        return false;
    }();
    (void)loaded;
}

TestWindow::TestWindow() {
    KeepGlRendererLoaded();
    // Video may still be up from an earlier window, since the destructor does not shut it down.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_Init(SDL_INIT_VIDEO) != 0) {
        throw std::runtime_error(std::string("SDL_Init: ") + SDL_GetError());
    }
    // Must come before SDL_SetVideoMode, which creates the context with the attributes set so far.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (SDL_SetVideoMode(800, 600, 16, SDL_OPENGL) == nullptr) {
        throw std::runtime_error(std::string("SDL_SetVideoMode: ") + SDL_GetError());
    }
    glViewport(0, 0, 800, 600);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    PrepareFrame();
}

TestWindow::~TestWindow() = default;

void TestWindow::PrepareFrame() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom is 600 and top is 0, so y grows downwards as in screen coordinates.
    gluOrtho2D(0, 800, 600, 0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor4f(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

std::array<std::uint8_t, 4> TestWindow::Pixel(int x, int y) const {
    std::array<std::uint8_t, 4> rgba{};
    glFinish();
    glReadBuffer(GL_BACK);
    // OpenGL counts rows from the bottom, so screen row 0 is read as row 599.
    glReadPixels(x, 599 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

std::vector<std::uint8_t> TestWindow::Pixels() const {
    std::vector<std::uint8_t> flipped(800 * 600 * 4);
    std::vector<std::uint8_t> rows(800 * 600 * 4);
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 800, 600, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    for (int y = 0; y < 600; ++y) {
        // Copies whole rows in reverse order, so the result starts at the top left, with pixel (x,
        // y) at byte (y * 800 + x) * 4.
        std::copy_n(flipped.begin() + (599 - y) * 800 * 4, 800 * 4, rows.begin() + y * 800 * 4);
    }
    return rows;
}

std::string ArtifactsDir() {
    const char* env = std::getenv("WOOLRUN_ARTIFACTS");
    // An empty variable counts as unset.
    std::string dir =
        env != nullptr && *env != '\0' ? env : std::string(WOOLRUN_BINARY_DIR) + "/artifacts";
    fs::create_directories(dir);
    return dir;
}

void TestWindow::SaveShot(const std::string& name) const {
    const std::vector<std::uint8_t> rgba = Pixels();
    std::ofstream out(ArtifactsDir() + "/" + name + ".ppm", std::ios::binary);
    out << "P6\n800 600\n255\n";
    // A binary PPM holds three bytes per pixel, so alpha is dropped.
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        out.put(static_cast<char>(rgba[i]))
            .put(static_cast<char>(rgba[i + 1]))
            .put(static_cast<char>(rgba[i + 2]));
    }
}

bool OpenGameMixer() {
    // The mixer is opened only once the audio subsystem has started.
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
           Mix_OpenAudio(audio::MixerRate, audio::MixerFormat, audio::MixerOutputChannels,
                         audio::MixerChunkFrames) == 0;
}

bool OpenDummyMixer() {
    // Must be set before SDL starts audio, which is when the driver is chosen. It replaces any
    // existing value and stays set for later calls in the process.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    return OpenGameMixer();
}

void CloseGameMixer() {
    // Mix_CloseAudio does nothing when the mixer never opened.
    Mix_CloseAudio();
    // Comes after the mixer has closed, because the mixer's device belongs to this subsystem.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Does not throw when opening fails; the result is kept in Open for the test to check.
ScopedMixer::ScopedMixer(Driver driver)
    : Open(driver == Driver::Dummy ? OpenDummyMixer() : OpenGameMixer()) {}

ScopedMixer::~ScopedMixer() {
    CloseGameMixer();
}

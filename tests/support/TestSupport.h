// Shared helpers for the tests: a real OpenGL window under the test X server, pixel
// readback in screen coordinates, the mixer opened as the game opens it, the generated
// data directory, and scoped working directories and files.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The generated data directory of this build.
std::string DataDir();
// The state of the game's generator, left as it was.
std::uint32_t RandomSeed();
// A fresh empty directory under the system's temporary directory.
std::string MakeTempDir(const std::string& prefix);
void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> ReadFileBytes(const std::string& path);

// Changes the current directory for its lifetime.
class ScopedCurrentDir {
  public:
    explicit ScopedCurrentDir(const std::string& dir);
    ~ScopedCurrentDir();
    ScopedCurrentDir(const ScopedCurrentDir&) = delete;
    ScopedCurrentDir& operator=(const ScopedCurrentDir&) = delete;

  private:
    std::string Previous;
};

// Keeps Mesa's software renderer loaded for the rest of the process. Mesa loads it when a
// GL window opens and unloads it when SDL closes the display (SDL_Quit), and LeakSanitizer
// then reports what the renderer still held as leaks from an unknown module, which no
// suppression can name. TestWindow calls it; a test that runs RunGame calls it first.
void KeepGlRendererLoaded();

// An 800 x 600 OpenGL window with the drawing state the game sets at start-up (viewport,
// texturing, blending) and a frame prepared as the main loop does before Draw. Only one
// exists at a time; SDL video stays initialised for the life of the test process.
class TestWindow {
  public:
    TestWindow();
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    // Projection 800 x 600 with y down, model-view identity, colour buffer cleared.
    void PrepareFrame();
    // The RGBA pixel at screen (x, y), y counted from the top, from the back buffer.
    std::array<std::uint8_t, 4> Pixel(int x, int y) const;
    // The whole back buffer, rows from the top, RGBA.
    std::vector<std::uint8_t> Pixels() const;
    // Writes the back buffer as a binary PPM into the artefacts directory, for a look.
    void SaveShot(const std::string& name) const;
};

// Artefacts directory of this test run ($WOOLRUN_ARTIFACTS, else the build's artifacts/).
std::string ArtifactsDir();

// Opens SDL audio and the mixer as the game opens them (common/AudioLayout.h) on the
// driver SDL_AUDIODRIVER names. False, with SDL_GetError saying
// why, when either fails; CloseGameMixer undoes it either way.
bool OpenGameMixer();
// OpenGameMixer on SDL's dummy audio driver, whatever SDL_AUDIODRIVER said before.
bool OpenDummyMixer();
void CloseGameMixer();

// The mixer opened for the object's lifetime, by default on SDL's dummy driver.
class ScopedMixer {
  public:
    enum class Driver { Dummy, FromEnvironment };
    explicit ScopedMixer(Driver driver = Driver::Dummy);
    ~ScopedMixer();
    ScopedMixer(const ScopedMixer&) = delete;
    ScopedMixer& operator=(const ScopedMixer&) = delete;

    bool Open = false;
};

// The game shell and its asset layer: the screen contract, the one TGame with its
// settings, main loop and screen switching, and the class-level loaders and drawing
// operations every screen uses.
#pragma once

#include "common/AudioLayout.h"
#include "common/DataSet.h"
#include "common/SettingsFile.h"
#include "framework/Redraw.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct SDL_Surface;
struct Mix_Chunk;

// Every error the game raises is one of these: a message a player can act on.
class EGameError : public std::runtime_error {
  public:
    explicit EGameError(const std::string& message) : std::runtime_error(message) {}
};

// The nine game keys, by index. All keyboard input reaches a screen through them.
enum GameKey : std::uint8_t {
    KeyUp = 0,
    KeyDown = 1,
    KeyLeft = 2,
    KeyRight = 3,
    KeyA = 4,
    KeyZ = 5,
    KeySpace = 6,
    KeyReturn = 7,
    KeyEscape = 8,
};
constexpr int GameKeyCount = 9;

// Bit i set while GameKey i is held down; bits 9 to 15 are always clear.
using HeldKeys = std::uint16_t;

// A screen of the game. The shell drives exactly one current screen through the nine
// operations below; the screen moves the game on with Game->SetScreen.
//
// Destruction: a C++ base destructor cannot reach an override, so a loaded screen must be
// destroyed through ScreenDeleter (or DestroyScreen), which runs the screen's own Unload
// before the object goes. Owners hold screens in ScreenOwner<T>.
class TScreen {
  public:
    TScreen() = default;
    TScreen(const TScreen&) = delete;
    TScreen& operator=(const TScreen&) = delete;
    virtual ~TScreen() = default;

    bool Loaded = false;

    virtual void Load();   // base: Loaded = true; overrides call it last
    virtual void Unload(); // base: Loaded = false; overrides call it
    virtual void Enter() {}
    virtual void Leave() {}
    virtual void Draw() = 0;
    // Before each Draw: the part of the screen whose picture changed since this screen's
    // last frame (see framework/Redraw.h). lastFrameKept says whether the back buffer
    // still holds that frame; the answer counts only then, and the whole screen is drawn
    // otherwise. A screen records here what its next frame will show. The base redraws
    // everything.
    virtual TScreenArea ChangedArea(bool lastFrameKept);
    virtual void Update() = 0;
    virtual void FrameUpdate() = 0;
    virtual void HandleKeys(HeldKeys keys) = 0;
    virtual void KeyPressed(GameKey key) = 0;
    // Whether KeyPressed may change what the screen shows before its next tick. The shell
    // then draws a frame right after a press; otherwise a press between two ticks only
    // records the key, and its effect shows in the frame of the tick that follows. A press
    // that switches screens always gets its frame.
    virtual bool KeyPressShowsAtOnce() const { return true; }
};

// Runs the screen's own Unload when it is loaded, then deletes it.
void DestroyScreen(TScreen* screen);
struct ScreenDeleter {
    void operator()(TScreen* screen) const { DestroyScreen(screen); }
};
template <class T> using ScreenOwner = std::unique_ptr<T, ScreenDeleter>;

// An image as an OpenGL texture, with its converted RGBA pixels kept for collision tests.
// A plain record: a copy shares the texture and surface of the original. Exactly one owner
// releases them (ReleaseSprite, or an AssetOwner).
struct Sprite {
    std::uint32_t Texture = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    SDL_Surface* Surface = nullptr;
};

// Whether pixel (x, y) of the sprite's kept surface shows: its alpha is not 0. False
// outside the surface, for a sprite without one and for a surface without alpha.
bool SpritePixelShows(const Sprite& sprite, std::int32_t x, std::int32_t y);

// 8 x 8 sprites indexed [column][row]; sheets use the first columns and rows only.
using SpriteSheet = std::array<std::array<Sprite, 8>, 8>;

// A sprite used as a grid of equal cells (the font). Owns nothing of its own.
// Cells of the game's one font, in pixels.
constexpr std::int32_t FontCellWidth = 12;
constexpr std::int32_t FontCellHeight = 14;

struct SpriteGrid {
    Sprite Image;
    std::int32_t OriginX = 0;
    std::int32_t OriginY = 0;
    std::int32_t CellWidth = 0;
    std::int32_t CellHeight = 0;
};

// A decoded sound and the mixer channel it always plays on. Chunk is null when the
// sound could not be loaded (no audio device, empty or undecodable file).
struct SoundSample {
    std::int32_t Channel = 0;
    Mix_Chunk* Chunk = nullptr;
};

// Frees the textures, surfaces and chunks registered with it when it is destroyed or
// cleared: a screen keeps one and registers everything its Load creates, so destroying
// the screen keeps memory flat. Mixer channels are halted before any chunk is freed.
class AssetOwner {
  public:
    AssetOwner() = default;
    AssetOwner(const AssetOwner&) = delete;
    AssetOwner& operator=(const AssetOwner&) = delete;
    ~AssetOwner();

    const Sprite& Keep(const Sprite& sprite);
    const SpriteSheet& Keep(const SpriteSheet& sheet);
    const SoundSample& Keep(const SoundSample& sample);
    void ReleaseAll();

    // Each loads a file of the data set through TGame and keeps what it made at once, so
    // that a Load that fails half way still frees everything it loaded before.
    const Sprite& LoadSprite(const DataSet::TDataFile& file, bool filter, Sprite& sprite);
    // The sheet cut into the grid the data set gives it.
    const SpriteSheet& LoadSpriteSheet(const DataSet::TDataFile& file, SpriteSheet& sheet);
    // The sample on the channel and at the volume (0 to 128) the screen plays it with.
    const SoundSample& LoadSound(const DataSet::TDataFile& file, const audio::TSoundUse& use,
                                 SoundSample& sample);
    // The font sprite and the grid of its FontCellWidth x FontCellHeight cells.
    void LoadFont(const DataSet::TDataFile& file, Sprite& font, SpriteGrid& grid);

  private:
    std::vector<Sprite> Sprites;
    std::vector<Mix_Chunk*> Chunks;
};

// How RunGame's start-up went, as the byte it returns.
enum TRunResult : std::uint8_t {
    RunOk = 0,
    RunNoSdl = 1,       // SDL failed to start
    RunNoOpenGl = 2,    // never given: GL and GLU are linked, not loaded at run time
    RunNoVideoMode = 3, // the video mode is not available
};

class TGame {
  public:
    TGame();
    TGame(const TGame&) = delete;
    TGame& operator=(const TGame&) = delete;
    ~TGame();

    bool AudioAvailable = false;
    SDL_Surface* VideoSurface = nullptr;
    TScreen* CurrentScreen = nullptr; // not owned
    bool QuitRequested = false;
    std::array<std::uint16_t, GameKeyCount> KeyCodes{};
    Sprite LoadingImage;
    bool Fullscreen = false;
    bool SoundOn = false;
    bool MusicOn = false;
    // The choices as LoadSettings found them, so that SaveSettings writes only the ones
    // the player changed since (none before a read: then every choice is this game's).
    std::optional<SettingsFile::Choices> ChoicesAsRead;
    // Whether a swap leaves the frame shown in the back buffer, probed once the window is
    // open (SwapKeepsBackBuffer); only then do screens redraw just what changed.
    bool SwapKeepsFrame = false;
    // The part of the screen the last DrawFrame cleared and drew.
    TScreenArea LastFrameArea;

    // Whole start-up, main loop and shutdown.
    TRunResult RunGame(TScreen* firstScreen);
    void SetScreen(TScreen* screen);
    void MainLoop();
    void Quit() { QuitRequested = true; }
    // One frame of the current screen into the back buffer, without the swap: the whole
    // screen, or only the area the screen says changed when the back buffer still holds
    // that screen's last frame.
    void DrawFrame();

    void LoadSettings();
    void SaveSettings() const;
    void SetFullscreen(bool value) { Fullscreen = value; }
    void SetSoundOn(bool value) { SoundOn = value; }
    void SetMusicOn(bool value) { MusicOn = value; }

    // Assets. A missing file raises the file-open error; an empty or undecodable file
    // leaves the output sprite untouched (or gives a null chunk).
    static void LoadSprite(const std::string& fileName, bool filter, Sprite& sprite);
    static void LoadSpriteCell(const std::string& fileName, std::int32_t column, std::int32_t row,
                               std::int32_t cellWidth, std::int32_t cellHeight, Sprite& sprite);
    static void LoadSpriteSheet(const std::string& fileName, std::int32_t columns,
                                std::int32_t rows, SpriteSheet& sheet);
    static void MakeSpriteGrid(const Sprite& sprite, std::int32_t originX, std::int32_t originY,
                               std::int32_t cellWidth, std::int32_t cellHeight, SpriteGrid& grid);
    static void LoadSound(const std::string& fileName, std::int32_t channel, SoundSample& sample);
    // Frees what a record holds and zeroes it. Only the one owner calls these.
    static void ReleaseSprite(Sprite& sprite);
    static void ReleaseSound(SoundSample& sample);
    // Mix_PlayChannelTimed on the sample's channel with no time limit; nothing for a null
    // chunk. loops: -1 endless, 0 once.
    static void PlaySample(const SoundSample& sample, int loops);
    // Mix_VolumeChunk when there is a chunk.
    static void SetSampleVolume(const SoundSample& sample, int volume);

    // Drawing in the current model-view space; the current colour tints the sprite.
    static void DrawSprite(const Sprite& sprite, std::int32_t x, std::int32_t y);
    static void DrawSpriteRegion(const Sprite& sprite, std::int32_t sx, std::int32_t sy,
                                 std::int32_t sw, std::int32_t sh, std::int32_t dx,
                                 std::int32_t dy);
    static void DrawSpriteRotated(const Sprite& sprite, std::int32_t cx, std::int32_t cy,
                                  float angle);
    static void DrawText(const SpriteGrid& grid, std::int32_t x, std::int32_t y,
                         const std::string& text);
    static void DrawTextCentred(const SpriteGrid& grid, std::int32_t cx, std::int32_t cy,
                                const std::string& text);

    // Screen space as every Draw and the loading frame expect it: projection 800 x 600
    // with the origin at the top-left and y downward, model-view identity, colour buffer
    // cleared.
    static void PrepareFrame();

    // The OpenGL buffer the game asks SDL for before it sets the video mode: 5 bits for
    // each colour, an 8-bit depth buffer, double buffering and vertical sync.
    static void RequestGlBuffer();
    // Asks Mesa's software renderer for the game's number of rasterizer threads unless
    // the player has set one. The benchmark's floor programs ask for both the same.
    static void LimitSoftwareRendererThreads();
    // Makes the C library hand large freed blocks back to the system at once (see
    // Game.cpp). RunGame calls it first; the benchmark calls it as the game does.
    static void LimitHeapRetention();

  private:
    void OpenAudio();
    void ShowLoadingFrame();
    // Hands the pending events on; true when what the screen shows may have changed
    // (the debug overlay was toggled, a key press reached a screen that shows it at once,
    // or the screen was switched).
    bool HandleEvents(const std::uint8_t* keyState);
    HeldKeys ReadHeldKeys(const std::uint8_t* keyState) const;
    void RunTicks(std::int32_t ticks, HeldKeys keys);

    // The screen whose last frame the back buffer holds, if any.
    const TScreen* FramedScreen = nullptr;
};

// Whether the mixer is open: SDL_mixer's channel calls are not safe once it has closed.
bool MixerOpen();

// The one game, created by the program entry before anything else runs.
extern TGame* Game;
// Draw collision circles, lanes and the finish area in the race; toggled by Ctrl+Alt+D.
extern bool DebugOverlay;

// Reads a scrambled data file and unscrambles it. An empty file gives an empty buffer.
// A file that cannot be opened raises: Cannot open file "<full path>". <reason>
std::vector<std::uint8_t> ReadDataFile(const std::string& fileName);
// The installation checksum of a data file (see common/DataKeys.h).
std::uint8_t DataFileChecksum(const std::string& fileName);

// What tells one data file's contents from another's without keeping them: the length and
// a 64-bit hash of the bytes. Meant for comparing files within one run of the game.
struct DataFingerprint {
    std::uint64_t Hash = 0;
    std::uint64_t Size = 0;
};
inline bool operator==(const DataFingerprint& a, const DataFingerprint& b) {
    return a.Hash == b.Hash && a.Size == b.Size;
}
// The fingerprint of a data file, read in pieces rather than whole (the music is
// megabytes). A file that cannot be read raises the same error as ReadDataFile.
DataFingerprint DataFileFingerprint(const std::string& fileName);

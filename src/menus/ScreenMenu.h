// The main menu: the game's menu tree (TGameMenus) and the screen that shows it.
#pragma once

#include "common/DataSet.h"
#include "framework/Framework.h"
#include "menus/MenuSystem.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class TMenuScreen;

// The one menu screen, or none before the story hands over.
extern TMenuScreen* MenuScreen;
// Number (1 to MenuTrackCount) of the track last selected in the track list; 0 until the
// menu loads.
extern std::uint8_t SelectedTrack;

// MenuScreen, created first when there is none. The menu made here has one owner, this
// unit, and lives until FreeMenuScreen: the story hands over to it and every race returns
// to it, and no other screen's life decides its own.
TMenuScreen* GetMenuScreen();
// Destroys the menu that GetMenuScreen made, if any; the program calls it once the game
// has ended, so that the menu goes before the game as the other screens do.
void FreeMenuScreen();

// The track list offers five tracks, the first of the data set's, whatever else it holds.
constexpr int MenuTrackCount = 5;
static_assert(DataSet::TrackCount >= MenuTrackCount, "the menu offers tracks the data set has");
constexpr int PageLineCount = 10;
// The help and credits pages, one entry per line, from the top.
extern const std::array<const char*, PageLineCount> HelpLines;
extern const std::array<const char*, PageLineCount> CreditsLines;

// The menu's animations, by its Tick. Each runs a whole number of cycles in 256 ticks, so
// nothing jumps when Tick wraps.
float PreviewScale(std::uint8_t tick);        // swells between 1.1 and 1.5, twice per 256 ticks
float PreviewAngle(std::uint8_t tick);        // degrees, one turn per 256 ticks
std::int32_t SelectorSway(std::uint8_t tick); // pixels right of the centre, -4 to 4
float SelectorRock(std::uint8_t tick);        // degrees, -4 to 4

// The game's menu tree: five tracks with their pause submenus, the options, the help and
// credits pages and the exit. It reaches its screen through MenuScreen.
class TGameMenus : public TMenus {
  public:
    TGameMenus();

  protected:
    void BuildTree() override;
    void ItemChosen(TMenu* item) override;
    void DrawItem(TMenu* item) override;

  private:
    void FlipOption(TMenu& item);
    void ChooseInTrackMenu(const TMenu& item);
};

// The hub of the game: it shows the menu, animates its artwork and feeds the game keys to
// the menu engine. Made by GetMenuScreen at the story's hand-over, it lives until the game
// has ended.
class TMenuScreen : public TScreen {
  public:
    TMenuScreen(); // stores itself in MenuScreen
    ~TMenuScreen() override;

    void Load() override;
    void Unload() override;
    void Draw() override;
    // Only the selector or the preview moves while the page stays as it is.
    TScreenArea ChangedArea(bool lastFrameKept) override;
    void Update() override;
    void FrameUpdate() override {}
    void HandleKeys(HeldKeys) override {}
    void KeyPressed(GameKey key) override;

    // Selects track n: SelectedTrack and Preview change together.
    void LoadTrackPreview(std::uint8_t track);

    Sprite Font;
    SpriteGrid FontGrid;
    Sprite Selector;
    Sprite Logo;
    Sprite Title;
    Sprite Characters;
    Sprite Notice;
    std::uint8_t Tick = 0;
    Sprite Preview; // not in Assets: it is replaced as the selection moves
    std::unique_ptr<TGameMenus> Menus;

  private:
    // What a frame of the menu shows: everything that stays put between key presses, and
    // where the moving selector or preview stands. A key that only moves the selector to
    // another item of the page changes nothing but the selector's place, which is Moving.
    struct TPicture {
        const TMenu* Page = nullptr;
        // The item drawn apart from the selector: the one track the track list shows.
        const TMenu* Shown = nullptr;
        std::string Captions; // of the items on the page, which the options change
        std::uint32_t PreviewTexture = 0;
        std::uint8_t PreviewTrack = 0;
        bool Settled = false; // false while the next Draw would change more than moves
        TScreenArea Moving = TScreenArea::None();

        bool ShowsTheSamePage(const TPicture& other) const {
            return Settled && other.Settled && Page == other.Page && Shown == other.Shown &&
                   Captions == other.Captions && PreviewTexture == other.PreviewTexture &&
                   PreviewTrack == other.PreviewTrack;
        }
    };
    TPicture PictureNow() const;
    TPicture LastPicture;

    void DrawSideBands();
    void DrawCaptionLine() const;
    AssetOwner Assets;
    // The colour the translucent bands blend to over the cleared black, read back from
    // the first frame; 0 until then. See DrawSideBands.
    std::uint32_t BandColour = 0;
};

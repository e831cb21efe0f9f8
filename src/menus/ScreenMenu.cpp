// The main menu screen: its tree of tracks, options and pages, what choosing an item does,
// and how the menu and its artwork are drawn.
#include "menus/ScreenMenu.h"

#include "common/DataSet.h"
#include "common/MathConstants.h"
#include "framework/GameMath.h"
#include "race/ScreenGame.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>

TMenuScreen* MenuScreen = nullptr;
std::uint8_t SelectedTrack = 0;

const std::array<const char*, PageLineCount> HelpLines = {
    "Drive your car to the finish line.",
    "Failing to reach the finish within the given time",
    "or having too much damage will end the game.",
    "",
    "A ....................... Accelerate",
    "Z .................. Break (reverse)",
    "LEFT ARROW .............. Steer left",
    "RIGHT ARROW ............ Steer right",
    "SPACE ................... Sound horn",
    "ESCAPE ........ Pause (back to menu)",
};

const std::array<const char*, PageLineCount> CreditsLines = {
    "Design ................ Woolrun team",
    "Programming ........... Woolrun team",
    "Graphics .............. Woolrun team",
    "Music ....... Team, timgm6mb (GPL-2)",
    "Maps .................. Woolrun team",
    "Testing ............... Woolrun team",
    "",
    "",
    "Contact email",
    "woolrun@example.org",
};

namespace {

// Where the items and pages stand: the first line's centre and the steps between lines.
constexpr std::int32_t MenuCentreX = 400;
constexpr std::int32_t FirstLineY = 280;
constexpr std::int32_t PageLineStep = 20;
constexpr std::int32_t ItemStep = 40;

// The selected track's preview turns and swells about this point, its name below it.
constexpr std::int32_t PreviewCentreX = 400;
constexpr std::int32_t PreviewCentreY = 350;
constexpr std::int32_t TrackCaptionY = 460;

// The colour of the short line under the menu's caption.
constexpr GLubyte LineRed = 0;
constexpr GLubyte LineGreen = 88;
constexpr GLubyte LineBlue = 88;

bool BeginsWithTrack(const std::string& caption) {
    return caption.compare(0, 5, "Track") == 0;
}

std::string TrackCaption(int track) {
    char caption[16];
    std::snprintf(caption, sizeof caption, "Track %d", track);
    return caption;
}

void DrawPage(const SpriteGrid& grid, const std::array<const char*, PageLineCount>& lines) {
    for (int i = 0; i < PageLineCount; ++i) {
        TGame::DrawTextCentred(grid, MenuCentreX, FirstLineY + PageLineStep * i, lines[i]);
    }
}

} // namespace

float PreviewScale(std::uint8_t tick) {
    return static_cast<float>(1.3 + 0.2 * std::cos(2.0 * tick * Pi / 128.0));
}

float PreviewAngle(std::uint8_t tick) {
    return tick * 1.40625f;
}

std::int32_t SelectorSway(std::uint8_t tick) {
    return static_cast<std::int32_t>(Round(4.0 * std::cos(10.0 * tick * Pi / 128.0)));
}

float SelectorRock(std::uint8_t tick) {
    return static_cast<float>(4.0 * std::sin(5.0 * tick * Pi / 128.0));
}

namespace {
// The one owner of the menu screen that GetMenuScreen makes.
ScreenOwner<TMenuScreen> MenuScreenOwner;
} // namespace

TMenuScreen* GetMenuScreen() {
    if (MenuScreen == nullptr) {
        MenuScreenOwner.reset(new TMenuScreen);
    }
    return MenuScreen;
}

void FreeMenuScreen() {
    MenuScreenOwner.reset();
}

// ---------------------------------------------------------------------------------------
// The menu tree

TGameMenus::TGameMenus() {
    Initialise();
}

void TGameMenus::BuildTree() {
    Root->Caption = "Menu";
    TMenu* const start = Root->AddItem("Start", MenuUnlocked);
    for (int track = 1; track <= MenuTrackCount; ++track) {
        // Locked: escape cannot leave a paused race, only "Continue" or "Exit" can.
        TMenu* const item = start->AddItem(TrackCaption(track), MenuLocked);
        item->AddItem("Continue", MenuUnlocked);
        item->AddItem("Exit", MenuUnlocked);
    }
    TMenu* const options = Root->AddItem("Options", MenuUnlocked);
    options->AddItem(Game->Fullscreen ? "Full screen" : "Window", MenuUnlocked);
    options->AddItem(Game->SoundOn ? "Sound" : "No sound", MenuUnlocked);
    options->AddItem(Game->MusicOn ? "Music" : "No music", MenuUnlocked);
    Root->AddItem("Help", MenuUnlocked)->AddItem("", MenuUnlocked);
    Root->AddItem("Credits", MenuUnlocked)->AddItem("", MenuUnlocked);
    Root->AddItem("Exit", MenuUnlocked);
}

void TGameMenus::ItemChosen(TMenu* item) {
    if (item == nullptr || item->Parent == nullptr) {
        return;
    }
    // Four independent tests, in this order; a later one sees what an earlier one changed.
    const TMenu& parent = *item->Parent;
    if (&parent == Root.get() && item->Caption == "Exit") {
        Game->Quit();
    }
    if (parent.Caption == "Options") {
        FlipOption(*item);
    }
    if (BeginsWithTrack(parent.Caption)) {
        ChooseInTrackMenu(*item);
    }
    if (BeginsWithTrack(item->Caption) && MenuScreen != nullptr) {
        // The item's slot is its track number; loading here, not only when drawn, makes a
        // choice race on the track chosen even if no frame was drawn since it was selected.
        if (item->Index != SelectedTrack) {
            MenuScreen->LoadTrackPreview(static_cast<std::uint8_t>(item->Index));
        }
        Game->SetScreen(GetRaceScreen());
    }
}

// The caption names the state in force; choosing it switches to the other state.
void TGameMenus::FlipOption(TMenu& item) {
    if (item.Caption == "Full screen") {
        Game->SetFullscreen(false);
        item.Caption = "Window";
    } else if (item.Caption == "Window") {
        Game->SetFullscreen(true);
        item.Caption = "Full screen";
    } else if (item.Caption == "Sound") {
        Game->SetSoundOn(false);
        item.Caption = "No sound";
    } else if (item.Caption == "No sound") {
        Game->SetSoundOn(true);
        item.Caption = "Sound";
    } else if (item.Caption == "Music") {
        Game->SetMusicOn(false);
        item.Caption = "No music";
    } else if (item.Caption == "No music") {
        Game->SetMusicOn(true);
        item.Caption = "Music";
    }
}

void TGameMenus::ChooseInTrackMenu(const TMenu& item) {
    if (item.Caption == "Continue") {
        // The paused race, or a new one on the same track when the last one has ended.
        Game->SetScreen(GetRaceScreen());
    } else if (item.Caption == "Exit") {
        FreeRaceScreen();
        // Item, track, "Start", root: Choose then selects "Start".
        GoUp();
        GoUp();
        GoUp();
    }
}

void TGameMenus::DrawItem(TMenu* item) {
    if (item == nullptr || item->Parent == nullptr || MenuScreen == nullptr) {
        return;
    }
    TMenuScreen& screen = *MenuScreen;
    const std::uint8_t t = screen.Tick;
    const std::string& parentCaption = item->Parent->Caption;
    if (parentCaption == "Start") {
        // One track at a time: only the selected one is drawn.
        if (item != Current) {
            return;
        }
        // Read into a local first: GCC 12 with the address and undefined-behaviour
        // sanitizers together dropped this comparison when it read the global in place.
        const std::int32_t previewTrack = SelectedTrack;
        if (item->Index != previewTrack) {
            screen.LoadTrackPreview(static_cast<std::uint8_t>(item->Index));
        }
        const float scale = PreviewScale(t);
        glPushMatrix();
        glTranslatef(static_cast<float>(PreviewCentreX), static_cast<float>(PreviewCentreY), 0.0f);
        glScalef(scale, scale, 1.0f);
        TGame::DrawSpriteRotated(screen.Preview, 0, 0, PreviewAngle(t));
        glPopMatrix();
        TGame::DrawTextCentred(screen.FontGrid, MenuCentreX, TrackCaptionY, item->Caption);
    } else if (parentCaption == "Help") {
        DrawPage(screen.FontGrid, HelpLines);
    } else if (parentCaption == "Credits") {
        DrawPage(screen.FontGrid, CreditsLines);
    } else {
        const std::int32_t y = FirstLineY + ItemStep * (item->Index - 1);
        TGame::DrawTextCentred(screen.FontGrid, MenuCentreX, y, item->Caption);
        if (item == Current) {
            TGame::DrawSpriteRotated(screen.Selector, MenuCentreX + SelectorSway(t), y,
                                     SelectorRock(t));
        }
    }
}

// ---------------------------------------------------------------------------------------
// The screen

TMenuScreen::TMenuScreen() {
    MenuScreen = this;
    Menus = std::make_unique<TGameMenus>();
}

TMenuScreen::~TMenuScreen() {
    TGame::ReleaseSprite(Preview);
    if (MenuScreen == this) {
        MenuScreen = nullptr;
    }
}

void TMenuScreen::Load() {
    Assets.LoadFont(DataSet::Font, Font, FontGrid);
    Assets.LoadSprite(DataSet::MenuSelector, false, Selector);
    // Filtered, since it is drawn at half size.
    Assets.LoadSprite(DataSet::Logo, true, Logo);
    Assets.LoadSprite(DataSet::Title, false, Title);
    Assets.LoadSprite(DataSet::Characters, false, Characters);
    Assets.LoadSprite(DataSet::Copyright, false, Notice);
    LoadTrackPreview(1);
    TScreen::Load();
}

void TMenuScreen::Unload() {
    Assets.ReleaseAll();
    TGame::ReleaseSprite(Preview);
    TScreen::Unload();
}

void TMenuScreen::LoadTrackPreview(std::uint8_t track) {
    SelectedTrack = track;
    Sprite next;
    try {
        TGame::LoadSprite(DataSet::PreviewFile(track), false, next);
    } catch (const EGameError&) {
        // A preview is only a picture: a missing one is no reason to end the game, which
        // its error would do from a key press, nor to lose the rest of a frame.
    }
    // A missing, empty or undecodable file shows no preview for this track rather than
    // leave the last track's map under this track's name.
    TGame::ReleaseSprite(Preview);
    Preview = next;
}

void TMenuScreen::Update() {
    ++Tick;
}

TMenuScreen::TPicture TMenuScreen::PictureNow() const {
    TPicture picture;
    const TMenu* const current = Menus != nullptr ? Menus->Current : nullptr;
    if (current == nullptr || current->Parent == nullptr) {
        return picture;
    }
    picture.Page = current->Parent;
    picture.PreviewTexture = Preview.Texture;
    picture.PreviewTrack = SelectedTrack;
    for (std::int32_t slot = 1; slot <= MenuSlots; ++slot) {
        const TMenu* const item = current->Parent->Item(slot);
        if (item == nullptr) {
            break;
        }
        picture.Captions += item->Caption;
        picture.Captions += '\n';
    }
    // The first frame blends the bands and reads their colour back: all of it is drawn.
    picture.Settled = BandColour != 0;
    const std::string& page = current->Parent->Caption;
    if (page == "Start") {
        picture.Shown = current;
        // Drawing a track the preview does not show yet loads its preview first.
        if (current->Index != SelectedTrack) {
            picture.Settled = false;
        }
        picture.Moving = TurnedSpriteArea(PreviewCentreX, PreviewCentreY, Preview.Width,
                                          Preview.Height, PreviewAngle(Tick), PreviewScale(Tick));
    } else if (page != "Help" && page != "Credits") {
        const std::int32_t y = FirstLineY + ItemStep * (current->Index - 1);
        picture.Moving = TurnedSpriteArea(static_cast<float>(MenuCentreX + SelectorSway(Tick)),
                                          static_cast<float>(y), Selector.Width, Selector.Height,
                                          SelectorRock(Tick), 1.0f);
    }
    return picture;
}

TScreenArea TMenuScreen::ChangedArea(bool lastFrameKept) {
    const TPicture now = PictureNow();
    const bool samePage = lastFrameKept && now.ShowsTheSamePage(LastPicture);
    const TScreenArea area =
        samePage ? Union(LastPicture.Moving, now.Moving) : TScreenArea::Whole();
    LastPicture = now;
    return area;
}

void TMenuScreen::KeyPressed(GameKey key) {
    switch (key) {
    case KeyUp:
    case KeyLeft:
        Menus->SelectPrevious();
        break;
    case KeyDown:
    case KeyRight:
        Menus->SelectNext();
        break;
    case KeySpace:
    case KeyReturn:
        Menus->Choose();
        break;
    case KeyEscape:
        Menus->Back();
        break;
    default:
        break;
    }
}

// The bands are the first thing drawn on the cleared black frame, so the white at alpha
// 0.1 always blends to one colour. The first frame blends them and reads that colour back
// from a band pixel, exactly as the renderer rounded it; later frames fill the bands with
// it and blending off, the same pixels for much less of the software renderer's time.
void TMenuScreen::DrawSideBands() {
    glDisable(GL_TEXTURE_2D);
    const bool blended = BandColour == 0;
    if (blended) {
        glColor4f(1.0f, 1.0f, 1.0f, 0.1f);
    } else {
        glDisable(GL_BLEND);
        glColor3ub(static_cast<GLubyte>(BandColour), static_cast<GLubyte>(BandColour >> 8),
                   static_cast<GLubyte>(BandColour >> 16));
    }
    glBegin(GL_QUADS);
    for (const int left : {0, 700}) {
        glVertex2i(left, 0);
        glVertex2i(left + 100, 0);
        glVertex2i(left + 100, 600);
        glVertex2i(left, 600);
    }
    glEnd();
    if (blended) {
        // A pixel inside the left band: (50, 300) from the top, 299 from the bottom.
        GLubyte pixel[4] = {};
        glReadPixels(50, 299, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        BandColour = pixel[0] | (pixel[1] << 8) | (pixel[2] << 16) | 0xFF000000u;
    }
    glEnable(GL_BLEND);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_TEXTURE_2D);
}

void TMenuScreen::DrawCaptionLine() const {
    glDisable(GL_TEXTURE_2D);
    glColor3ub(LineRed, LineGreen, LineBlue);
    glLineWidth(1.0f);
    glBegin(GL_LINES);
    glVertex2i(360, 235);
    glVertex2i(440, 235);
    glEnd();
    glColor3f(1.0f, 1.0f, 1.0f);
    glEnable(GL_TEXTURE_2D);
}

void TMenuScreen::Draw() {
    // Whatever the previous screen left as the current colour, the menu is drawn opaque.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    DrawSideBands();
    TGame::DrawSprite(Title, 230, 70);
    TGame::DrawSprite(Characters, 400, 50);
    TGame::DrawSpriteRotated(Notice, 400, 550, 0.0f);
    Menus->DrawItems();
    DrawCaptionLine();

    // The caption of the menu on show, one and a half times as wide: 266 * 1.5 = 399.
    const TMenu* const shown = Menus->Current != nullptr ? Menus->Current->Parent : nullptr;
    if (shown != nullptr) {
        glPushMatrix();
        glScalef(1.5f, 1.0f, 1.0f);
        TGame::DrawTextCentred(FontGrid, 266, 220, shown->Caption);
        glPopMatrix();
    }

    // Half size: (40, 1035) lands at (20, 517.5). The main loop resets the transform.
    glScalef(0.5f, 0.5f, 1.0f);
    TGame::DrawSprite(Logo, 40, 1035);
}

// The story page: its text, its scrolling and its hand-over to the main menu.
#include "screens/ScreenStory.h"

#include "common/DataSet.h"
#include "menus/ScreenMenu.h"

#include <GL/gl.h>

// Two sheep, a borrowed car and a race against the telephone. Each line is one screen
// line of at most 36 characters; the font knows no apostrophes, so the text needs none.
const std::array<const char*, StoryLineCount> StoryLines = {
    "High on the hills above the valley",
    "lived two sheep, Bramble and Clover.",
    "Every day they watched the cars race",
    "along the winding roads below,",
    "and every night they dreamt of",
    "nothing but engines and speed.",
    "One warm morning a shiny yellow car",
    "stopped by the gate of their field.",
    "Its driver climbed out, left the",
    "engine running and strolled away",
    "to buy a cup of tea in the village.",
    "Bramble looked at Clover.",
    "Clover looked at the car.",
    "Before anyone could say baa, they",
    "had squeezed through the fence,",
    "jumped into the seats and found",
    "the pedals with their hooves.",
    "Now they are off at last, racing",
    "past rivers, rocks and houses,",
    "with the wind in their wool.",
    "But the driver will soon be back,",
    "and when he finds his car gone, he",
    "will call the police at once.",
    "The sheep must finish their ride",
    "and bring the car back to the gate",
    "before the theft is reported.",
    "So Clover turns to you and bleats,",
    "we cannot drive alone, dear friend,",
    "will you help us?",
};

namespace {

// Scrolling: one unit of the doubled space every 7 ticks.
constexpr std::int32_t TicksPerScrollUnit = 7;
// The column: line i centred at (200, 20 i + 45), the characters' picture below it.
constexpr std::int32_t ColumnCentreX = 200;
constexpr std::int32_t FirstLineY = 45;
constexpr std::int32_t LineStep = 20;
constexpr std::int32_t CharactersY = 710;

} // namespace

std::int32_t StoryScroll(std::int32_t tick) {
    if (tick <= StoryStillTicks) {
        return 0;
    }
    // Truncates toward zero, so the first step comes at tick 407, not 401.
    return (StoryStillTicks - tick) / TicksPerScrollUnit;
}

TStoryScreen::TStoryScreen() = default;

TStoryScreen::~TStoryScreen() = default;

void TStoryScreen::Load() {
    Assets.LoadFont(DataSet::Font, Font, FontGrid);
    Assets.LoadSprite(DataSet::Story, false, Story);
    Assets.LoadSprite(DataSet::Characters, false, Characters);
    Tick = 0;
    TScreen::Load();
}

void TStoryScreen::Unload() {
    Assets.ReleaseAll();
    TScreen::Unload();
}

void TStoryScreen::Update() {
    ++Tick;
    if (Tick > StoryLastTick) {
        HandOver();
    }
}

void TStoryScreen::KeyPressed(GameKey) {
    HandOver();
}

void TStoryScreen::HandOver() {
    // The menu is made here the first time; it belongs to the menu unit, not to this page,
    // so the page's end cannot take the menu with it.
    Game->SetScreen(GetMenuScreen());
}

void TStoryScreen::Draw() {
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // The picture at three times its size, standing still above the column.
    glPushMatrix();
    glScalef(3.0f, 3.0f, 1.0f);
    TGame::DrawSprite(Story, 5, 4);
    glPopMatrix();

    // The column in the doubled space; the main loop resets the transform.
    glScalef(2.0f, 2.0f, 1.0f);
    glTranslatef(0.0f, static_cast<float>(StoryScroll(Tick)), 0.0f);
    for (int i = 0; i < StoryLineCount; ++i) {
        TGame::DrawTextCentred(FontGrid, ColumnCentreX, LineStep * i + FirstLineY, StoryLines[i]);
    }
    TGame::DrawSpriteRotated(Characters, ColumnCentreX, CharactersY, 0.0f);
}

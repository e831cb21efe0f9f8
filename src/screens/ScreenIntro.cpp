// The intro's timeline: what each of its eight stages shows and plays, tick by tick.
#include "screens/ScreenIntro.h"

#include "common/AudioLayout.h"
#include "common/DataSet.h"
#include "framework/GameMath.h"
#include "screens/ScreenStory.h"

#include <GL/gl.h>

#include <cmath>

namespace {

constexpr std::int32_t StageCount = static_cast<std::int32_t>(StageTicks.size());

// Stage 4: the car drives straight until this tick, then drifts down and starts to spin,
// and spins faster from the second tick on.
constexpr std::int32_t DriftTick = 230;
constexpr std::int32_t SpinTick = 260;
constexpr std::int32_t CrashTick = 399;
constexpr std::int32_t LastEarlySkidTick = 50;

// Centres in the doubled space: the logo, "presents", the resting title and characters.
constexpr std::int32_t CentreX = 200;
constexpr std::int32_t LogoY = 100;
constexpr std::int32_t PresentsY = 200;
constexpr std::int32_t TitleY = 100;
constexpr std::int32_t CharactersRestY = 180;
constexpr std::int32_t CharactersStartY = 400;

float Fraction(std::int32_t tick, std::int32_t stage) {
    return static_cast<float>(tick) / static_cast<float>(StageTicks[stage]);
}

} // namespace

IntroCarPose IntroCarAt(std::int32_t c) {
    IntroCarPose pose;
    pose.X = (c * c) / 200 - 100;
    pose.Y = 100;
    pose.Angle = 90.0f;
    if (c >= DriftTick) {
        pose.Y = (c - DriftTick) / 8 + 100;
        std::int32_t angle = 2 * (c - DriftTick) + 90;
        if (c >= SpinTick) {
            angle += 3 * (c - SpinTick);
        }
        pose.Angle = static_cast<float>(angle);
    }
    return pose;
}

std::int32_t IntroTitleY(std::int32_t c) {
    // A damped swing about the resting place, shrinking as 1 / (c + 1); 8 c is in radians.
    const double swing = std::cos(8.0 * c) * 200.0 / (c + 1);
    return TitleY + static_cast<std::int32_t>(Round(swing));
}

TIntroScreen::TIntroScreen() = default;

// Out of line, where TStoryScreen is complete, so Story can destroy it.
TIntroScreen::~TIntroScreen() = default;

void TIntroScreen::Load() {
    Assets.LoadSprite(DataSet::Logo, false, Logo);
    Assets.LoadFont(DataSet::Font, Font, FontGrid);
    // Filtered, since it is drawn enlarged and turned.
    Assets.LoadSprite(DataSet::RaceCar, true, RaceCar);
    Assets.LoadSound(DataSet::Engine, audio::IntroEngine, EngineSound);
    Assets.LoadSprite(DataSet::Title, false, Title);
    Assets.LoadSprite(DataSet::Characters, false, Characters);
    Assets.LoadSprite(DataSet::Copyright, false, Notice);
    Assets.LoadSound(DataSet::Skid, audio::IntroSkid, SkidSound);
    Assets.LoadSound(DataSet::Crash, audio::IntroCrash, CrashSound);
    Assets.LoadSound(DataSet::Horn, audio::IntroHorn, HornSound);
    Assets.LoadSound(DataSet::Music, audio::IntroMusic, Music);
    Stage = 0;
    StageTick = 0;
    TScreen::Load();
}

void TIntroScreen::Unload() {
    Assets.ReleaseAll();
    TScreen::Unload();
}

std::vector<const SoundSample*> TIntroScreen::SoundsDue() const {
    std::vector<const SoundSample*> due;
    if (Stage != 4) {
        return due;
    }
    const std::int32_t c = StageTick;
    if (c == 0) {
        due.push_back(&EngineSound);
    }
    if (c == 10 || c == 20) {
        due.push_back(&HornSound);
    }
    // Tyres squeal as the car sets off and again once it starts to drift.
    const bool skidding = c <= LastEarlySkidTick || c >= DriftTick;
    if (skidding && c % 5 == 0) {
        due.push_back(&SkidSound);
    }
    if (c == CrashTick) {
        due.push_back(&CrashSound);
    }
    return due;
}

void TIntroScreen::Update() {
    // The intro plays whatever the sound and music options say: it is a short show.
    if (Stage == 0 && StageTick == 0) {
        TGame::PlaySample(Music, -1);
    }
    for (const SoundSample* sample : SoundsDue()) {
        TGame::PlaySample(*sample, 0);
    }
    ++StageTick;
    if (StageTick >= StageTicks[Stage]) {
        // After the long rest the show starts again from the black stage.
        Stage = (Stage + 1) % StageCount;
        StageTick = 0;
    }
}

void TIntroScreen::KeyPressed(GameKey) {
    // The logo gets its first two stages undisturbed.
    if (Stage > 1) {
        // Made once: a second key must not destroy a story that may be on show.
        if (!Story) {
            Story.reset(new TStoryScreen);
        }
        Game->SetScreen(Story.get());
    }
}

void TIntroScreen::Draw() {
    glScalef(2.0f, 2.0f, 1.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    DrawStage();
    // The fades change the current colour; the next screen expects it opaque white.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void TIntroScreen::DrawStage() const {
    const std::int32_t c = StageTick;
    switch (Stage) {
    case 1:
        glColor4f(1.0f, 1.0f, 1.0f, Fraction(c, 1));
        TGame::DrawSpriteRotated(Logo, CentreX, LogoY, 0.0f);
        break;
    case 2:
        TGame::DrawSpriteRotated(Logo, CentreX, LogoY, 0.0f);
        glColor4f(1.0f, 1.0f, 1.0f, Fraction(c, 2));
        TGame::DrawTextCentred(FontGrid, CentreX, PresentsY, "presents");
        break;
    case 3:
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f - Fraction(c, 3));
        TGame::DrawSpriteRotated(Logo, CentreX, LogoY, 0.0f);
        TGame::DrawTextCentred(FontGrid, CentreX, PresentsY, "presents");
        break;
    case 4: {
        const IntroCarPose car = IntroCarAt(c);
        TGame::DrawSpriteRotated(RaceCar, car.X, car.Y, car.Angle);
        break;
    }
    case 5:
        TGame::DrawSpriteRotated(Title, CentreX, IntroTitleY(c), 0.0f);
        break;
    case 6:
        TGame::DrawSpriteRotated(Title, CentreX, TitleY, 0.0f);
        TGame::DrawSpriteRotated(Characters, CentreX, CharactersStartY - 2 * c, 0.0f);
        break;
    case 7:
        TGame::DrawSpriteRotated(Title, CentreX, TitleY, 0.0f);
        TGame::DrawSpriteRotated(Characters, CentreX, CharactersRestY, 0.0f);
        // Back to screen pixels for the notice and the version.
        glScalef(0.5f, 0.5f, 1.0f);
        TGame::DrawSpriteRotated(Notice, 400, 550, 0.0f);
        TGame::DrawText(FontGrid, 600, 250, "V1.0");
        break;
    default:
        break;
    }
}

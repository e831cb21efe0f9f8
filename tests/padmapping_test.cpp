// The gamepad companion's mapping from controller inputs to the game's keys: one key per
// input, the stick's and the triggers' on and off thresholds, keys held by more than one
// input, and inputs that count only when they went on while the game had the keyboard.
#include "pad/WantedKeys.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>

namespace {

using pad::Key;
using pad::KeySet;
using pad::WantedKeys;

// Builds an expected set by using each key's enum value as its bit position. An empty list gives
// the empty set, and naming a key twice changes nothing, so the order and repetition of keys in a
// table row don't matter.
KeySet Keys(std::initializer_list<Key> keys) {
    KeySet set;
    for (const Key key : keys) {
        set.set(static_cast<std::size_t>(key));
    }
    return set;
}

// A new WantedKeys starts without the keyboard, and inputs that go on in that state give no keys,
// so focus has to be set before a test feeds it any input.
WantedKeys Focused() {
    WantedKeys wanted;
    wanted.SetFocused(true);
    return wanted;
}

TEST(PadMapping, EveryButtonGivesItsOneKey) {
    // Rows with an empty set are buttons that must give no key. Brake and Back each appear twice
    // because two buttons share them.
    const struct {
        SDL_GameControllerButton Button;
        KeySet Gives;
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, Keys({Key::Up})},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Keys({Key::Down})},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Keys({Key::Left})},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Keys({Key::Right})},
        {SDL_CONTROLLER_BUTTON_A, Keys({Key::Choose})},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, Keys({Key::Accelerate})},
        {SDL_CONTROLLER_BUTTON_B, Keys({Key::Brake})},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, Keys({Key::Brake})},
        {SDL_CONTROLLER_BUTTON_X, Keys({Key::Horn})},
        {SDL_CONTROLLER_BUTTON_START, Keys({Key::Back})},
        {SDL_CONTROLLER_BUTTON_BACK, Keys({Key::Back})},
        {SDL_CONTROLLER_BUTTON_Y, {}},
        {SDL_CONTROLLER_BUTTON_GUIDE, {}},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, {}},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, {}},
        {SDL_CONTROLLER_BUTTON_MISC1, {}},
    };
    for (const auto& c : cases) {
        // A fresh mapping for each row, so a key left on by one button can't hide a failure of the
        // next.
        WantedKeys wanted = Focused();
        wanted.SetButton(0, c.Button, true);
        EXPECT_EQ(wanted.Keys(), c.Gives) << "button " << c.Button;
        wanted.SetButton(0, c.Button, false);
        EXPECT_EQ(wanted.Keys(), KeySet{}) << "button " << c.Button;
    }
}

// KeySyms is indexed by the value of Key, so reordering the enum without reordering that table
// fails here.
TEST(PadMapping, TheKeysAreTypedAsTheGameReadsThem) {
    const struct {
        Key Of;
        pad::KeySymbol Sym;
    } cases[] = {
        {Key::Up, XK_Up},       {Key::Down, XK_Down},     {Key::Left, XK_Left},
        {Key::Right, XK_Right}, {Key::Accelerate, XK_a},  {Key::Brake, XK_z},
        {Key::Horn, XK_space},  {Key::Choose, XK_Return}, {Key::Back, XK_Escape},
    };
    std::set<pad::KeySymbol> seen;
    for (const auto& c : cases) {
        EXPECT_EQ(pad::KeySyms[static_cast<std::size_t>(c.Of)], c.Sym);
        seen.insert(c.Sym);
    }
    // The set drops duplicates, so this fails if two keys share a symbol, and also if a key is
    // added to the enum's count without a row above.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(pad::KeyCount));
}

// Each row moves one axis to a value and says which keys are held after it; the rows of a
// table run in order on one controller.
struct AxisStep {
    SDL_GameControllerAxis Axis;
    int Value;
    // The whole set expected after the step, so a key that should have gone is caught as well as
    // one that is missing.
    KeySet Held;
};

// One mapping lives through all the rows, because between the two thresholds the result depends on
// what came before. Each call starts afresh with nothing held.
void RunAxisSteps(const char* name, std::initializer_list<AxisStep> steps) {
    WantedKeys wanted = Focused();
    int row = 0;
    for (const AxisStep& step : steps) {
        wanted.SetAxis(0, step.Axis, step.Value);
        EXPECT_EQ(wanted.Keys(), step.Held) << name << ", row " << row;
        ++row;
    }
}

TEST(PadMapping, TheStickPressesPast16000AndLetsGoBelow8000) {
    constexpr SDL_GameControllerAxis X = SDL_CONTROLLER_AXIS_LEFTX;
    constexpr SDL_GameControllerAxis Y = SDL_CONTROLLER_AXIS_LEFTY;
    // Both limits are exclusive: 16001 presses, 8000 still holds and 7999 lets go. 15000 then
    // gives nothing, since it lies between the limits and the direction was already off.
    RunAxisSteps("right", {{X, 16000, {}},
                           {X, 16001, Keys({Key::Right})},
                           {X, 8000, Keys({Key::Right})},
                           {X, 7999, {}},
                           {X, 15000, {}},
                           {X, 32767, Keys({Key::Right})}});
    // The same limits mirrored, ending at the lowest 16-bit value, whose magnitude has no positive
    // 16-bit counterpart.
    RunAxisSteps("left", {{X, -16000, {}},
                          {X, -16001, Keys({Key::Left})},
                          {X, -8000, Keys({Key::Left})},
                          {X, -7999, {}},
                          {X, -32768, Keys({Key::Left})}});
    RunAxisSteps("up and down (y grows downwards)", {{Y, -20000, Keys({Key::Up})},
                                                     {Y, -9000, Keys({Key::Up})},
                                                     {Y, 20000, Keys({Key::Down})},
                                                     {Y, 0, {}}});
    // The stick jumps across the centre with no value in between, so a single call has to release
    // Right and press Left.
    RunAxisSteps("right to left at once",
                 {{X, 30000, Keys({Key::Right})}, {X, -30000, Keys({Key::Left})}, {X, 0, {}}});
    // Each axis keeps its own state: X at 12000 is still above its off limit, so Right stays, and
    // X at 0 drops Right without touching Up.
    RunAxisSteps("a diagonal holds both", {{X, 25000, Keys({Key::Right})},
                                           {Y, -25000, Keys({Key::Right, Key::Up})},
                                           {X, 12000, Keys({Key::Right, Key::Up})},
                                           {X, 0, Keys({Key::Up})}});
    // The right stick is not the game's.
    RunAxisSteps("right stick", {{SDL_CONTROLLER_AXIS_RIGHTX, 32767, {}},
                                 {SDL_CONTROLLER_AXIS_RIGHTY, -32768, {}}});
}

TEST(PadMapping, TheTriggersPressPast10000AndLetGoBelow5000) {
    constexpr SDL_GameControllerAxis Right = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    constexpr SDL_GameControllerAxis Left = SDL_CONTROLLER_AXIS_TRIGGERLEFT;
    // 9000 would keep a pressed trigger on, but after 4999 has released it the same value gives
    // nothing.
    RunAxisSteps("right", {{Right, 10000, {}},
                           {Right, 10001, Keys({Key::Accelerate})},
                           {Right, 5000, Keys({Key::Accelerate})},
                           {Right, 4999, {}},
                           {Right, 9000, {}}});
    RunAxisSteps("left", {{Left, 32767, Keys({Key::Brake})}, {Left, 0, {}}});
}

// Accelerate is given by three inputs here, and they are taken away one at a time; only the last
// may clear the key.
TEST(PadMapping, AKeyStaysWhileAnyInputThatGivesItIsOn) {
    WantedKeys wanted = Focused();
    wanted.SetAxis(0, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    wanted.SetButton(0, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    wanted.SetButton(1, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    wanted.SetAxis(0, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    EXPECT_EQ(wanted.Keys(), Keys({Key::Accelerate})) << "the shoulder of both controllers";
    wanted.SetButton(0, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
    EXPECT_EQ(wanted.Keys(), Keys({Key::Accelerate})) << "the second controller's shoulder";
    // No release is sent for the shoulder still held on controller 1, so removal itself must drop
    // that controller's inputs.
    wanted.RemoveController(1);
    EXPECT_EQ(wanted.Keys(), KeySet{}) << "the second controller pulled out";
}

TEST(PadMapping, OnlyInputsThatWentOnWhileTheGameHadTheKeyboardCount) {
    WantedKeys wanted; // starts without the keyboard
    wanted.SetButton(0, SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(wanted.Keys(), KeySet{}) << "pressed before the game had the keyboard";
    // Gaining the keyboard doesn't bring in inputs that are already on; A needs a release and a
    // new press to count.
    wanted.SetFocused(true);
    EXPECT_EQ(wanted.Keys(), KeySet{}) << "still held when the game got the keyboard";
    wanted.SetButton(0, SDL_CONTROLLER_BUTTON_A, false);
    wanted.SetButton(0, SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(wanted.Keys(), Keys({Key::Choose})) << "pressed again";

    wanted.SetAxis(0, SDL_CONTROLLER_AXIS_LEFTX, 30000);
    // Both A and the stick are on at this point, and losing the keyboard must drop the keys of
    // both.
    wanted.SetFocused(false);
    EXPECT_EQ(wanted.Keys(), KeySet{}) << "the keyboard gone";
    wanted.SetFocused(true);
    wanted.SetAxis(0, SDL_CONTROLLER_AXIS_LEFTX, 12000); // still on: past the off threshold
    EXPECT_EQ(wanted.Keys(), KeySet{}) << "held through the keyboard's going and coming";
    // Going below 8000 turns the direction off, so the next push is a new one and counts.
    wanted.SetAxis(0, SDL_CONTROLLER_AXIS_LEFTX, 0);
    wanted.SetAxis(0, SDL_CONTROLLER_AXIS_LEFTX, 30000);
    // Only Right is expected: A has been down since before the keyboard went and was not pressed
    // again, so Choose must stay out.
    EXPECT_EQ(wanted.Keys(), Keys({Key::Right})) << "pushed again";
}

} // namespace

// Which controller input gives which of the game's keys: one input one key, so that no
// single press can act twice (a button that gave both return and A would choose an item
// and skip the next page with it). The companion program and its tests both read this
// table; nothing else says what a button does.
#pragma once

#include <SDL_gamecontroller.h>
#include <X11/keysym.h> // the XK_ names alone: X.h's macros (None, ...) stay out of the tests

#include <array>
#include <cstdint>

namespace pad {

// The game's nine keys, in the game's own order.
enum class Key : std::uint8_t { Up, Down, Left, Right, Accelerate, Brake, Horn, Choose, Back };
constexpr int KeyCount = 9;

// The key symbol each key is typed as (an Xlib KeySym).
using KeySymbol = unsigned long;
constexpr std::array<KeySymbol, KeyCount> KeySyms = {XK_Up, XK_Down,  XK_Left,   XK_Right, XK_a,
                                                     XK_z,  XK_space, XK_Return, XK_Escape};

// Where the letters sit on the keyboard, by the X keyboard extension's names of places
// (AC01: the place of A on a US keyboard, AB01: of Z). A game that reads keys by their
// place (the SDL 1.2 compatibility library asked to ignore the layout) sees these places
// as a and z whatever the layout says; the other keys are the same everywhere. Empty:
// typed by its symbol alone.
constexpr std::array<const char*, KeyCount> KeyPlaces = {"",     "", "", "", "AC01",
                                                         "AB01", "", "", ""};

struct ButtonKey {
    SDL_GameControllerButton Button;
    Key Gives;
};

// Buttons the game uses. Y, the guide button, the stick clicks and the paddles give
// nothing: the game has no key left for them.
constexpr std::array<ButtonKey, 11> ButtonKeys = {{
    {SDL_CONTROLLER_BUTTON_DPAD_UP, Key::Up},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Key::Down},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::Left},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::Right},
    {SDL_CONTROLLER_BUTTON_A, Key::Choose},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, Key::Accelerate},
    {SDL_CONTROLLER_BUTTON_B, Key::Brake},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, Key::Brake},
    {SDL_CONTROLLER_BUTTON_X, Key::Horn},
    {SDL_CONTROLLER_BUTTON_START, Key::Back},
    {SDL_CONTROLLER_BUTTON_BACK, Key::Back},
}};

// An axis pushed one way acts as a button: on once past On, off again only below Off, so
// that a stick resting near the threshold does not chatter.
struct AxisKey {
    SDL_GameControllerAxis Axis;
    int Direction; // +1: positive values press, -1: negative values
    Key Gives;
    int On;
    int Off;
};

// The left stick, of -32768 to 32767 each way (y negative upwards).
constexpr int StickOn = 16000;
constexpr int StickOff = 8000;
// The triggers, of 0 (let go) to 32767 (pulled fully): a light rest of a finger (below
// about a sixth of the travel) gives nothing, a pull of about a third gives the key.
constexpr int TriggerOn = 10000;
constexpr int TriggerOff = 5000;

constexpr std::array<AxisKey, 6> AxisKeys = {{
    {SDL_CONTROLLER_AXIS_LEFTX, -1, Key::Left, StickOn, StickOff},
    {SDL_CONTROLLER_AXIS_LEFTX, +1, Key::Right, StickOn, StickOff},
    {SDL_CONTROLLER_AXIS_LEFTY, -1, Key::Up, StickOn, StickOff},
    {SDL_CONTROLLER_AXIS_LEFTY, +1, Key::Down, StickOn, StickOff},
    {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, +1, Key::Accelerate, TriggerOn, TriggerOff},
    {SDL_CONTROLLER_AXIS_TRIGGERLEFT, +1, Key::Brake, TriggerOn, TriggerOff},
}};

// Every input above, buttons first, then axes: an input's index in this order names it in
// the per-controller bit sets.
constexpr int InputCount = static_cast<int>(ButtonKeys.size() + AxisKeys.size());

} // namespace pad

// The launcher's command line.
#pragma once

#include "launcher/Scale.h"

#include <optional>
#include <string>
#include <vector>

// The option that sets the window's scale, as the messages that speak of it name it.
inline constexpr const char* ScaleOption = "--scale";

struct LaunchOptions {
    enum class Action { Play, ShowHelp, ShowVersion };
    Action What = Action::Play;
    // --windowed or --fullscreen: the Options menu's choice, changed in the settings file.
    std::optional<bool> Fullscreen;
    // --scale, as given; the launcher fits it to the monitor.
    std::optional<Scale> AskedScale;
    bool Gamepad = true;
    bool KeysByPosition = false;
};

// The options, or the message that says what is wrong with them (Error set).
struct ParsedOptions {
    LaunchOptions Options;
    std::string Error;
};

ParsedOptions ParseOptions(const std::vector<std::string>& arguments);

// What --help prints.
std::string HelpText();

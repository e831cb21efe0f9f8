// The launcher's command line.
#pragma once

#include "launcher/Scale.h"

#include <optional>
#include <string>
#include <vector>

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

// Reading the launcher's options, and the help that lists them.
#include "launcher/Options.h"

namespace {

// Turns the launcher's arguments into a LaunchOptions, or into a message for the player.
// ParseOptions walks the arguments once from left to right, and both ways of giving a scale meet
// in one check, whose failure BadScale words. Nothing is carried out here: the result records what
// was asked, and once Error is set the options beside it are incomplete. HelpText is written apart
// from the parser, so the two have to be changed together.
std::string BadScale(const std::string& text) {
    return std::string(ScaleOption) + " takes 1.5 or a whole number from 1 to " +
           std::to_string(Scale::MaxWhole) + ", not \"" + text + "\".";
}

} // namespace

// Stops at the first argument that settles the outcome, so --help --bogus shows the help while
// --bogus --help is an error. Of --windowed and --fullscreen the last one wins; with neither,
// Fullscreen stays unset, which is not the same as false.
ParsedOptions ParseOptions(const std::vector<std::string>& arguments) {
    ParsedOptions parsed;
    LaunchOptions& options = parsed.Options;
    const std::string scalePrefix = std::string(ScaleOption) + "=";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        std::optional<std::string> scaleText;
        if (argument == "--help") {
            options.What = LaunchOptions::Action::ShowHelp;
            return parsed;
        }
        if (argument == "--version") {
            options.What = LaunchOptions::Action::ShowVersion;
            return parsed;
        }
        if (argument == "--windowed") {
            options.Fullscreen = false;
        } else if (argument == "--fullscreen") {
            options.Fullscreen = true;
        } else if (argument == "--no-gamepad") {
            options.Gamepad = false;
        } else if (argument == "--keys-by-position") {
            options.KeysByPosition = true;
        } else if (argument == ScaleOption) {
            if (i + 1 == arguments.size()) {
                parsed.Error = std::string(ScaleOption) + " needs a number, for example " +
                               ScaleOption + " 2.";
                return parsed;
            }
            // Takes the next argument whatever it looks like and steps over it, so in --scale
            // --help the second word is tried as the number.
            scaleText = arguments[++i];
        } else if (argument.compare(0, scalePrefix.size(), scalePrefix) == 0) {
            // For --scale=2 this is 2; a bare --scale= gives empty text, which still counts as
            // given and goes through the check below.
            scaleText = argument.substr(scalePrefix.size());
        } else {
            parsed.Error = "unknown option " + argument + " (see woolrun --help).";
            return parsed;
        }
        if (scaleText) {
            options.AskedScale = Scale::FromText(*scaleText);
            if (!options.AskedScale) {
                parsed.Error = BadScale(*scaleText);
                return parsed;
            }
        }
    }
    return parsed;
}

// The raw string prints ${XDG_CONFIG_HOME:-~/.config} as written, unexpanded. The 99 is spelled
// out and does not follow Scale::MaxWhole, as BadScale does.
std::string HelpText() {
    return R"(Usage: woolrun [OPTION]...
Starts Woolrun, a top-down arcade racing game.

  --windowed          play in a window from now on (the Options menu's choice)
  --fullscreen        play full screen from now on (the Options menu's choice)
  --scale N           show the window N times as large: 1.5 or a whole number
                      up to 99 (1 is the game's own 800 x 600 window). Without
                      this, the largest that fits the monitor the window opens
                      on; a factor that does not fit is brought down to one that
                      does
  --keys-by-position  accelerate and brake with the keys where A and Z lie on a
                      US keyboard, whatever the layout (for AZERTY and QWERTZ)
  --no-gamepad        do not start woolrun-pad, which lets a gamepad play (for
                      players who map their gamepad to keys themselves)
  --help              show this help and exit
  --version           show the version and exit

Keys: cursor keys and return in the menu; in a race A accelerates, Z brakes and
reverses, the left and right arrows steer, space sounds the horn, escape pauses.
Gamepad: d-pad or left stick to steer and move, A to choose, right trigger or
shoulder to accelerate, B or left trigger or shoulder to brake, X for the horn,
Start or Back to pause.
Settings: ${XDG_CONFIG_HOME:-~/.config}/woolrun/settings.cfg
)";
}

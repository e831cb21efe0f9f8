// Telling the player, on the terminal or in a dialog.
#include "launcher/Report.h"

#include "launcher/Processes.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

// Asks about standard error alone, the stream Note writes to, so redirecting only standard output
// does not bring up a dialog.
bool Reporter::HasTerminal() {
    return isatty(STDERR_FILENO) != 0;
}

// The line goes out first, so the message is still written when ShowDialog finds no display or no
// dialog program.
void Reporter::Report(const std::string& message) const {
    Note(message);
    if (!HasTerminal()) {
        ShowDialog(message);
    }
}

void Reporter::Note(const std::string& message) const {
    std::fprintf(stderr, "Woolrun: %s\n", message.c_str());
    std::fflush(stderr);
}

void Reporter::Fail(const std::string& message) const {
    Report(message);
    std::exit(1);
}

void Reporter::ShowDialog(const std::string& message) const {
    if (!Player.GetNonEmpty("DISPLAY")) {
        return;
    }
    // --no-markup makes zenity show characters such as < and & in the message as they are.
    const std::vector<std::vector<std::string>> dialogs{
        {"zenity", "--error", "--title=Woolrun", "--no-markup", "--text=" + message},
        {"kdialog", "--title", "Woolrun", "--error", message},
        {"xmessage", "-center", "-title", "Woolrun", message},
    };
    // Each entry is copied, since the list is const and the bare name gives way to the path found.
    for (std::vector<std::string> dialog : dialogs) {
        const std::string program = FindInPath(dialog.front(), Player);
        if (!program.empty()) {
            dialog.front() = program;
            StartOnItsOwn(dialog, Player);
            return;
        }
    }
}

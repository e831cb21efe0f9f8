// How the launcher tells the player about a problem: one line "Woolrun: <what and why>"
// on standard error, and when there is no terminal (started from a desktop menu, where
// standard error is never seen) the same text in a dialog box.
#pragma once

#include "launcher/Environment.h"

#include <string>

class Reporter {
  public:
    explicit Reporter(const Environment& player) : Player(player) {}

    static bool HasTerminal();
    void Report(const std::string& message) const;
    // A notice of something the game does without (scaling, a gamepad): the line alone.
    void Note(const std::string& message) const;
    [[noreturn]] void Fail(const std::string& message) const;
    // A dialog with the first dialog program there is (zenity, kdialog, xmessage); none
    // without a display. It runs on its own, so the launcher can end at once.
    void ShowDialog(const std::string& message) const;

  private:
    const Environment& Player;
};

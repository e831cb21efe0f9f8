// Starting the game, the companion and the dialog programs: fork and exec with an argument
// vector and an environment of their own, never through a shell.
#pragma once

#include "launcher/Environment.h"

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

// The first executable of that name in the PATH of the environment; empty when none.
std::string FindInPath(const std::string& name, const Environment& environment);

// Starts a program that runs on its own (a dialog), with its output thrown away. It is
// not waited for.
void StartOnItsOwn(const std::vector<std::string>& argv, const Environment& environment);

// Starts the gamepad companion for the game of that process id, detached so that it is
// nobody's child. When the library it needs cannot be loaded it does not start, and one
// line says why.
void StartCompanion(const std::string& program, const std::string& library, pid_t gamePid,
                    const Environment& environment);

// Replaces this process with the program; returns only when the exec failed (errno set).
void ExecInPlace(const std::vector<std::string>& argv, const Environment& environment);

// What the game wrote on its standard error, for the dialog when it fails.
struct GameOutput {
    std::string FirstError; // the first line that holds an error report
    std::string LastLines;  // the last few lines
};

// Runs the game as a child with its standard error passed on as it comes and kept, and
// passes the quit requests the launcher gets (SIGTERM, SIGINT, SIGHUP, SIGQUIT) on to it,
// so that it ends cleanly and saves. Gives its exit code (128 + the signal that ended it),
// or -1 with errno set when it could not be started. started gets the game's process id
// as soon as it runs.
int RunWatched(const std::vector<std::string>& argv, const Environment& environment,
               GameOutput& output, const std::function<void(pid_t)>& started);

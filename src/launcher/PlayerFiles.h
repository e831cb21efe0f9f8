// The player's own files. The game reads and writes everything in its current directory,
// and an installed data directory is not writable, so each player gets a directory of
// their own under $XDG_DATA_HOME: links to every installed data file, and a link to their
// settings.cfg, which lives with other programs' settings under $XDG_CONFIG_HOME.
#pragma once

#include "launcher/Environment.h"

#include <optional>
#include <string>

struct PlayerDirectories {
    std::string Data;   // $XDG_DATA_HOME/woolrun
    std::string Config; // $XDG_CONFIG_HOME/woolrun
};

// Where the player's directories are, as the XDG base directory rules say: an absolute
// XDG_DATA_HOME or XDG_CONFIG_HOME (a relative one is ignored), else a place under HOME.
// Sets the error when HOME is needed and not an absolute path.
std::optional<PlayerDirectories> FindPlayerDirectories(const Environment& environment,
                                                       std::string& error);

// Makes a directory and its missing parents; the error names the one that failed.
bool MakeDirectories(const std::string& path, std::string& error);

// Links every installed file into the player's directory, redone at every start so that
// a new version's files appear and links that moved with a new prefix are mended. The
// player's own files (settings.cfg, or anything that is not a link) are never replaced.
// Links into an installed data directory (this one, another prefix's, an older layout's)
// whose file is gone belonged to an older version and are removed; other links are the
// player's, and stay even when dangling.
bool RenewDataLinks(const std::string& installed, const std::string& user, std::string& error);

// The path of the settings file as the game sees it, in the player's data directory.
std::string SettingsLink(const PlayerDirectories& directories);

// Links the player's data directory to settings.cfg in the config directory, unless
// something is there already (a file, a link, anything: it stays as it is). A missing
// settings.cfg is made with the defaults, so the file players find shows every choice
// from the first start; when that fails, none is left and the warning says why (the game
// then starts with its defaults). False with the error when the link cannot be made.
bool LinkSettings(const PlayerDirectories& directories, std::string& warning, std::string& error);

// Sets the full-screen choice in the settings file, through the link, keeping the rest of
// the file and where it lives. False with the reason when the file cannot be changed.
bool ChangeWindowMode(const std::string& settings, bool fullscreen, std::string& reason);

// Whether the settings file asks for full screen, read as the game reads it.
bool WantsFullscreen(const std::string& settings);

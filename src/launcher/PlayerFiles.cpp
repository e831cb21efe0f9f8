// The player's data directory of links, and the settings file in the config directory.
#include "launcher/PlayerFiles.h"

#include "common/SettingsFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Works out where a player's data and settings belong, fills the data directory with links and
// edits the window mode in the settings file. FindPlayerDirectories only computes paths; the data
// directory has to exist before RenewDataLinks or LinkSettings puts a link directly into it.
// RenewDataLinks walks the installed tree and then the player's, leaving the settings file out of
// both walks because LinkSettings looks after it. Changes to the settings go through
// SettingsFile::Update with an edit that returns the new text, or nothing when the file should
// stay as it is.
const char* const GameDirectory = "woolrun";

bool IsAbsolute(const std::optional<std::string>& path) {
    return path && !path->empty() && path->front() == '/';
}

// Uses lstat, so a dangling link counts as existing and is not taken for a free place.
bool Exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

// Gives the text stored in the link, one step and unresolved, or an empty string when it cannot be
// read as a link.
std::string LinkTarget(const std::string& path) {
    std::error_code error;
    const fs::path target = fs::read_symlink(path, error);
    return error ? std::string() : target.string();
}

bool StartsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

// Where installed data lay, now or in earlier versions.
bool PointsIntoInstalledData(const std::string& target, const std::string& installed) {
    // The added slash keeps /opt/woolrun-old from passing for something inside /opt/woolrun.
    return StartsWith(target, installed + "/") ||
           target.find("/share/games/woolrun/") != std::string::npos ||
           target.find("/share/woolrun/data/") != std::string::npos;
}

// Makes or mends the link at path so that it points at the file, replacing a link to
// anything else in one step (a new link renamed over the old one).
bool PutLink(const std::string& file, const std::string& path, std::string& error) {
    if (!Exists(path)) {
        if (symlink(file.c_str(), path.c_str()) == 0) {
            return true;
        }
    } else {
        const std::string fresh = path + ".new-link";
        // A leftover from an interrupted run would make the symlink call below fail, since symlink
        // does not overwrite.
        unlink(fresh.c_str());
        if (symlink(file.c_str(), fresh.c_str()) == 0 && rename(fresh.c_str(), path.c_str()) == 0) {
            return true;
        }
        unlink(fresh.c_str());
    }
    error = "cannot link " + path + " to the installed " + file + ": " + std::strerror(errno) + ".";
    return false;
}

// Has to run after the relinking in RenewDataLinks: links to files that are still installed are
// mended by then, so one that still dangles into installed data is a leftover.
bool RemoveOldLinks(const std::string& installed, const std::string& user, std::string& error) {
    std::error_code walkError;
    const std::string settings = user + "/" + SettingsFile::FileName;
    for (fs::recursive_directory_iterator entry(user, walkError), end; !walkError && entry != end;
         entry.increment(walkError)) {
        const std::string path = entry->path().string();
        // The settings link may dangle, for instance when settings.cfg could not be created, and
        // must survive that.
        if (!entry->is_symlink() || path == settings) {
            continue;
        }
        struct stat info {};
        // Here stat follows the link, so success means the target is there and the link stays.
        // Only after that fails does the target's text decide whose link it is.
        if (stat(path.c_str(), &info) == 0 ||
            !PointsIntoInstalledData(LinkTarget(path), installed)) {
            continue;
        }
        if (unlink(path.c_str()) != 0) {
            error = "cannot remove the old link " + path + ": " + std::strerror(errno) + ".";
            return false;
        }
    }
    if (walkError) {
        error = "cannot look through " + user + ": " + walkError.message() + ".";
        return false;
    }
    return true;
}

} // namespace

std::optional<PlayerDirectories> FindPlayerDirectories(const Environment& environment,
                                                       std::string& error) {
    const std::optional<std::string> data = environment.Get("XDG_DATA_HOME");
    const std::optional<std::string> config = environment.Get("XDG_CONFIG_HOME");
    const std::optional<std::string> home = environment.Get("HOME");
    // HOME matters as soon as one of the two variables is unusable, and this check is what makes
    // *home valid below. With XDG_DATA_HOME=/d, no XDG_CONFIG_HOME and HOME=/home/p, the results
    // are /d/woolrun and /home/p/.config/woolrun.
    if ((!IsAbsolute(data) || !IsAbsolute(config)) && !IsAbsolute(home)) {
        error = (home && !home->empty() ? "HOME is \"" + *home + "\", not an absolute path"
                                        : std::string("HOME is not set")) +
                ", so there is no place for the player's data and settings. Set HOME to the "
                "player's home directory.";
        return std::nullopt;
    }
    PlayerDirectories directories;
    directories.Data = (IsAbsolute(data) ? *data : *home + "/.local/share") + "/" + GameDirectory;
    directories.Config = (IsAbsolute(config) ? *config : *home + "/.config") + "/" + GameDirectory;
    return directories;
}

// Grows the path one component at a time: /a/b gives an empty piece, which is skipped, then /a,
// then /a/b.
bool MakeDirectories(const std::string& path, std::string& error) {
    std::string made;
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        made = path.substr(0, end);
        start = end + 1;
        if (made.empty()) {
            continue;
        }
        struct stat info {};
        if (stat(made.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            continue;
        }
        // EEXIST is let through because another process may have made the directory since the stat
        // above; the stat below then tells a directory from a file of that name.
        if (mkdir(made.c_str(), 0777) != 0 && errno != EEXIST) {
            error = "cannot create the directory " + made + ": " + std::strerror(errno) + ".";
            return false;
        }
        if (stat(made.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            error = "cannot create the directory " + path + ": ";
            error += made;
            error += " is not a directory.";
            return false;
        }
    }
    return true;
}

bool RenewDataLinks(const std::string& installed, const std::string& user, std::string& error) {
    std::error_code walkError;
    for (fs::recursive_directory_iterator entry(installed, walkError), end;
         !walkError && entry != end; entry.increment(walkError)) {
        const fs::file_status status = entry->symlink_status();
        const fs::path relative = entry->path().lexically_relative(installed);
        // Directories and links in the installed tree are passed over; subdirectories are made
        // only when a file in them needs one. The settings file is matched by its whole relative
        // path, so only one at the top is left out.
        if (!fs::is_regular_file(status) || relative == SettingsFile::FileName) {
            continue;
        }
        const std::string path = user + "/" + relative.string();
        const std::string file = entry->path().string();
        // A file at the top has no parent path, so nothing here creates the player's directory for
        // it.
        if (relative.has_parent_path() &&
            !MakeDirectories(user + "/" + relative.parent_path().string(), error)) {
            return false;
        }
        struct stat info {};
        const bool present = lstat(path.c_str(), &info) == 0;
        // Leaves anything that is not a link, and a link that already holds exactly this path. The
        // comparison is by text, so a link reaching the same file by another route is rewritten.
        if (present && (!S_ISLNK(info.st_mode) || LinkTarget(path) == file)) {
            continue;
        }
        if (!PutLink(file, path, error)) {
            return false;
        }
    }
    if (walkError) {
        error = "cannot look through the installed data in " + installed + ": " +
                walkError.message() + ".";
        return false;
    }
    return RemoveOldLinks(installed, user, error);
}

std::string SettingsLink(const PlayerDirectories& directories) {
    return directories.Data + "/" + SettingsFile::FileName;
}

bool LinkSettings(const PlayerDirectories& directories, std::string& warning, std::string& error) {
    const std::string link = SettingsLink(directories);
    if (Exists(link)) {
        return true;
    }
    const std::string file = directories.Config + "/" + SettingsFile::FileName;
    if (!Exists(file)) {
        SettingsFile::Failure failure;
        const SettingsFile::Edit makeIfMissing =
            [](const SettingsFile::Current& current) -> std::optional<std::string> {
            // The file was missing a moment ago but may have appeared since, and must not be
            // overwritten with defaults.
            if (current.Exists) {
                return std::nullopt;
            }
            return SettingsFile::Format(SettingsFile::Choices());
        };
        if (!SettingsFile::Update(file, makeIfMissing, failure)) {
            warning = "cannot create " + file + ": " + failure.Reason +
                      ". The game starts with its default choices.";
        }
    }
    // Also reached after the warning above: a symlink can be made before its target exists.
    if (symlink(file.c_str(), link.c_str()) != 0) {
        error = "cannot link " + link + " to " + file + ": " + std::strerror(errno) + ".";
        return false;
    }
    return true;
}

bool ChangeWindowMode(const std::string& settings, bool fullscreen, std::string& reason) {
    // The edit returns nothing both when the mode is already right and when the file is
    // unreadable. This flag carries the difference out, so that the second case is reported as a
    // failure although Update succeeded.
    bool unreadable = false;
    const SettingsFile::Edit setMode =
        [fullscreen,
         &unreadable](const SettingsFile::Current& current) -> std::optional<std::string> {
        if (!current.Exists) {
            SettingsFile::Choices choices;
            choices.Fullscreen = fullscreen;
            return SettingsFile::Format(choices);
        }
        if (!current.Readable) {
            unreadable = true;
            return std::nullopt;
        }
        // Already as asked, so the file is not rewritten.
        if (SettingsFile::Parse(current.Text).Fullscreen == fullscreen) {
            return std::nullopt;
        }
        return SettingsFile::WithFullscreen(current.Text, fullscreen);
    };
    SettingsFile::Failure failure;
    if (!SettingsFile::Update(settings, setMode, failure)) {
        reason = failure.Reason;
        return false;
    }
    if (unreadable) {
        reason = "It is not a settings file (too large, or it cannot be read)";
        return false;
    }
    return true;
}

// A file that cannot be read counts as windowed, without being parsed.
bool WantsFullscreen(const std::string& settings) {
    std::string text;
    return SettingsFile::Read(settings, text) && SettingsFile::Parse(text).Fullscreen;
}

// The player's three choices and settings.cfg, read once at start-up and written at exit.
//
// The file is lines of name=value. Names match without regard to case, the first line
// with a name counts, nothing is trimmed, and a name missing from a file that exists reads
// as off. The file as written is exactly three lines, each ended by CR LF.
#include "framework/Ascii.h"
#include "framework/FileAccess.h"
#include "framework/Framework.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const SettingsFile = "settings.cfg";

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

// A line ends at a CR, an LF or a CR LF pair; a last line without an end still counts.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            line += c;
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

// The value of the first line whose text before its first "=" is the name; empty when
// no line has the name.
std::string ValueOf(const std::vector<std::string>& lines, const std::string& name) {
    for (const std::string& line : lines) {
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos && SameNameIgnoringCase(line.substr(0, equals), name)) {
            return line.substr(equals + 1);
        }
    }
    return std::string();
}

// False when the file cannot be read: missing, a directory, a FIFO or device (which
// would block or never end), larger than any settings file, or a failing read.
bool ReadFile(const std::string& path, std::string& text) {
    FileAccess::FileFailure failure;
    const FileAccess::FileDescriptor file =
        FileAccess::OpenForReading(path, FileAccess::SettingsLimit, failure);
    std::vector<std::uint8_t> bytes;
    if (!file.IsOpen() || !FileAccess::ReadAll(file, FileAccess::SettingsLimit, bytes, failure)) {
        return false;
    }
    text.assign(bytes.begin(), bytes.end());
    return true;
}

[[noreturn]] void RaiseWriteError(const std::string& reason) {
    throw EGameError("Cannot create file \"" + FileAccess::FullPath(SettingsFile) + "\". " +
                     reason);
}

[[noreturn]] void RaiseWriteError(int errorNumber) {
    RaiseWriteError(std::strerror(errorNumber));
}

// Players and the launcher may link settings.cfg to a file elsewhere: the save replaces
// the file the chain of links ends at, never the link. A dangling link gets its target
// created. Gives the path to replace, or false after too many links (a loop).
bool FollowLinks(std::string& path) {
    // As many links as the system itself follows before it gives up.
    constexpr int MaxLinks = 40;
    for (int hop = 0; hop < MaxLinks; ++hop) {
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return true;
        }
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error) {
            return true; // the open of the replacement says why
        }
        path = target.is_absolute() ? target.string()
                                    : (std::filesystem::path(path).parent_path() / target).string();
    }
    return false;
}

// The permissions a new file gets from the process's umask, as fopen would give it.
mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Writes all of the text, trying again after a signal; false with errno set on failure.
bool WriteAll(int fd, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t put = write(fd, text.data() + written, text.size() - written);
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        written += static_cast<std::size_t>(put);
    }
    return true;
}

// The settings are written to a new file beside the old one and renamed over it only
// once every byte is on disk, so a full disk, a file size limit or a crash mid-write
// leaves the old file as it was instead of an empty one. Gives 0, or the errno of the
// step that failed, with the temporary file removed.
int ReplaceFile(const std::string& target, const std::string& text, mode_t mode) {
    const std::filesystem::path directory = std::filesystem::path(target).parent_path();
    std::string pattern = (directory.empty() ? std::filesystem::path(".") : directory).string() +
                          "/.settings.cfg.XXXXXX";
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    int error = 0;
    if (fchmod(fd, mode) != 0 || !WriteAll(fd, text) || fsync(fd) != 0) {
        error = errno;
    }
    if (close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && rename(pattern.c_str(), target.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        unlink(pattern.c_str());
        return error;
    }
    // The rename itself lasts through a power cut only once the directory is on disk.
    const int dir =
        open(pattern.substr(0, pattern.rfind('/')).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return 0;
}

} // namespace

void TGame::LoadSettings() {
    Fullscreen = false;
    SoundOn = true;
    MusicOn = true;
    std::string text;
    // A file that cannot be read leaves the defaults, without a word to the player.
    if (!ReadFile(SettingsFile, text)) {
        return;
    }
    const std::vector<std::string> lines = SplitLines(text);
    Fullscreen = ValueOf(lines, "fullscreen") == "1";
    SoundOn = ValueOf(lines, "sound") == "1";
    MusicOn = ValueOf(lines, "music") == "1";
}

void TGame::SaveSettings() const {
    std::string text;
    text += std::string("fullscreen=") + (Fullscreen ? "1" : "0") + "\r\n";
    text += std::string("sound=") + (SoundOn ? "1" : "0") + "\r\n";
    text += std::string("music=") + (MusicOn ? "1" : "0") + "\r\n";

    std::string target = SettingsFile;
    if (!FollowLinks(target)) {
        RaiseWriteError(ELOOP);
    }
    struct stat info {};
    const bool exists = stat(target.c_str(), &info) == 0;
    // A FIFO or device there is something the player put in its place; replacing it
    // with a file would lose it, and writing into it could block the exit.
    if (exists && !S_ISREG(info.st_mode)) {
        if (S_ISDIR(info.st_mode)) {
            RaiseWriteError(EISDIR);
        }
        RaiseWriteError("Not a regular file");
    }
    const int error = ReplaceFile(target, text, exists ? (info.st_mode & 07777) : NewFileMode());
    if (error != 0) {
        RaiseWriteError(error);
    }
}

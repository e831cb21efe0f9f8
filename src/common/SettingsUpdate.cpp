// Changing settings.cfg on disk so that no failure, crash or second game loses a choice:
// one update at a time per directory, a temporary copy renamed over the file, an in-place
// rewrite where no copy can be made, and no copy left behind for good.
#include "common/FileAccess.h"
#include "common/SettingsFile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace SettingsFile {

namespace {

using FileAccess::FileDescriptor;

// No system error number says "a FIFO where the settings should be", or "the player made
// the file read-only", so these reasons are ours.
const char* const NotRegularReason = "Not a regular file";
const char* const ReadOnlyReason = "The file is read-only, so it is kept as it is";

// Temporary copies are named after this and six characters of mkstemp's.
const char* const CopyPrefix = ".settings.cfg.";
constexpr std::size_t CopySuffixLength = 6;

bool Fail(Failure& failure, int error) {
    failure.Error = error;
    failure.Reason = std::strerror(error);
    return false;
}

bool Fail(Failure& failure, int error, const char* reason) {
    failure.Error = error;
    failure.Reason = reason;
    return false;
}

// Players and the launcher link settings.cfg to a file elsewhere: the file the chain of
// links ends at is changed, never a link. A dangling link gets its target created. Gives
// the path to change, or false after too many links (a loop).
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
            return true; // the open of the new file says why
        }
        path = target.is_absolute() ? target.string()
                                    : (std::filesystem::path(path).parent_path() / target).string();
    }
    return false;
}

std::string DirectoryOf(const std::string& path) {
    const std::filesystem::path directory = std::filesystem::path(path).parent_path();
    return directory.empty() ? std::string(".") : directory.string();
}

// The permissions a new file gets from the process's umask, as fopen would give it.
mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Holds the directory's lock while one update reads, edits and writes. A lock that
// cannot be had (a file system without locks, a process that hangs while holding it) is
// waited for a while and then done without: the update must still happen.
class DirectoryLock {
  public:
    explicit DirectoryLock(const std::string& directory)
        : Directory(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        constexpr auto Patience = std::chrono::seconds(2);
        constexpr auto Pause = std::chrono::milliseconds(5);
        const auto giveUp = std::chrono::steady_clock::now() + Patience;
        while (Directory.IsOpen() && flock(Directory.Get(), LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) ||
                std::chrono::steady_clock::now() > giveUp) {
                return;
            }
            std::this_thread::sleep_for(Pause);
        }
    }

  private:
    FileDescriptor Directory; // the lock goes with the descriptor
};

bool IsCopyName(const char* name) {
    const std::size_t prefix = std::strlen(CopyPrefix);
    if (std::strncmp(name, CopyPrefix, prefix) != 0 ||
        std::strlen(name) != prefix + CopySuffixLength) {
        return false;
    }
    for (const char* c = name + prefix; *c != '\0'; ++c) {
        const bool letterOrDigit =
            (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9');
        if (!letterOrDigit) {
            return false;
        }
    }
    return true;
}

// An update holds a lock on its temporary copy for as long as the copy exists, so a copy
// nobody holds was left by an update that was killed: it is removed. A copy that is being
// made has its lock taken at once, and its maker starts again if it was removed meanwhile
// (see MakeCopy).
void RemoveLeftCopies(const std::string& directory) {
    DIR* const listing = opendir(directory.c_str());
    if (listing == nullptr) {
        return;
    }
    const int dir = dirfd(listing);
    while (const dirent* entry = readdir(listing)) {
        if (!IsCopyName(entry->d_name)) {
            continue;
        }
        const FileDescriptor copy(
            openat(dir, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat held {};
        struct stat named {};
        if (!copy.IsOpen() || fstat(copy.Get(), &held) != 0 || !S_ISREG(held.st_mode) ||
            flock(copy.Get(), LOCK_EX | LOCK_NB) != 0) {
            continue;
        }
        if (fstatat(dir, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_ino == held.st_ino && named.st_dev == held.st_dev) {
            unlinkat(dir, entry->d_name, 0);
        }
    }
    closedir(listing);
}

// A new, locked temporary copy in the directory; 0, or the errno of the failure.
int MakeCopy(const std::string& directory, std::string& name, FileDescriptor& copy) {
    constexpr int Attempts = 8;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        name = directory + "/" + CopyPrefix + std::string(CopySuffixLength, 'X');
        copy = FileDescriptor(mkostemp(name.data(), O_CLOEXEC));
        if (!copy.IsOpen()) {
            return errno;
        }
        struct stat info {};
        if (flock(copy.Get(), LOCK_EX) != 0 || fstat(copy.Get(), &info) != 0) {
            const int error = errno;
            unlink(name.c_str());
            return error;
        }
        if (info.st_nlink > 0) {
            return 0;
        }
        // Another update took it for a left one in the moment before the lock.
    }
    return EEXIST;
}

// Writes all of the text at the offset, trying again after a signal; false with errno
// set on failure.
bool WriteAllAt(int fd, const std::string& text, off_t offset) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t put = pwrite(fd, text.data() + written, text.size() - written,
                                   offset + static_cast<off_t>(written));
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

// The rename itself lasts through a power cut only once the directory is on disk.
void SyncDirectory(const std::string& directory) {
    const FileDescriptor dir(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.IsOpen()) {
        fsync(dir.Get());
    }
}

// The text goes to a new file beside the old one and is renamed over it only once every
// byte is on disk, so a full disk, a file size limit or a crash mid-write leaves the old
// file as it was. Gives 0, or the errno of the step that failed, with the copy removed.
int ReplaceFile(const std::string& target, const std::string& text, mode_t mode) {
    const std::string directory = DirectoryOf(target);
    std::string name;
    FileDescriptor copy;
    const int made = MakeCopy(directory, name, copy);
    if (made != 0) {
        return made;
    }
    int error = 0;
    if (fchmod(copy.Get(), mode) != 0 || !WriteAllAt(copy.Get(), text, 0) ||
        fsync(copy.Get()) != 0) {
        error = errno;
    }
    if (error == 0 && rename(name.c_str(), target.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        unlink(name.c_str());
        return error;
    }
    SyncDirectory(directory);
    return 0;
}

// Puts the old text back after a failed rewrite in place, as far as the disk lets it.
void RestoreInPlace(int fd, const Current& current, off_t oldSize) {
    if (current.Readable) {
        WriteAllAt(fd, current.Text, 0);
    }
    if (ftruncate(fd, oldSize) == 0) {
        fsync(fd);
    }
}

// Where no copy can be made (a directory the player may not write to), the file itself
// is rewritten. Any new bytes past the old end are written first, so a failure for want
// of room leaves the old text whole; only then is the old text overwritten, and the file
// cut to the new length once the new text is on disk. A crash in between leaves the old
// choices' lines first (growing) or the new ones' (shrinking), and the first line with a
// name is the one that counts. Gives 0, or the errno of the step that failed.
int RewriteInPlace(const std::string& target, const Current& current, const std::string& text) {
    const FileDescriptor file(open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info {};
    if (!file.IsOpen() || fstat(file.Get(), &info) != 0) {
        return errno;
    }
    const off_t oldSize = info.st_size;
    const std::size_t kept = std::min(text.size(), static_cast<std::size_t>(oldSize));
    if (text.size() > kept && !WriteAllAt(file.Get(), text.substr(kept), oldSize)) {
        const int error = errno;
        RestoreInPlace(file.Get(), current, oldSize);
        return error;
    }
    if (!WriteAllAt(file.Get(), text.substr(0, kept), 0) || fsync(file.Get()) != 0) {
        const int error = errno;
        RestoreInPlace(file.Get(), current, oldSize);
        return error;
    }
    const off_t newSize = static_cast<off_t>(text.size());
    if (newSize < oldSize && (ftruncate(file.Get(), newSize) != 0 || fsync(file.Get()) != 0)) {
        return errno;
    }
    return 0;
}

// Read-only to the player: no write permission at all (which root, too, takes as the
// player's wish), or none for this process.
bool IsReadOnly(const std::string& target, const struct stat& info) {
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
           faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0;
}

} // namespace

bool Update(const std::string& path, const Edit& edit, Failure& failure) {
    std::string target = path;
    if (!FollowLinks(target)) {
        return Fail(failure, ELOOP);
    }
    const std::string directory = DirectoryOf(target);
    const DirectoryLock lock(directory);

    Current current;
    struct stat info {};
    if (stat(target.c_str(), &info) == 0) {
        // A FIFO or device there is something the player put in its place; replacing it
        // with a file would lose it, and writing into it could block.
        if (S_ISDIR(info.st_mode)) {
            return Fail(failure, EISDIR);
        }
        if (!S_ISREG(info.st_mode)) {
            return Fail(failure, 0, NotRegularReason);
        }
        current.Exists = true;
        current.Readable = Read(target, current.Text);
    } else if (errno != ENOENT) {
        return Fail(failure, errno);
    }
    RemoveLeftCopies(directory);

    const std::optional<std::string> text = edit(current);
    if (!text) {
        return true;
    }
    if (current.Exists && IsReadOnly(target, info)) {
        return Fail(failure, EACCES, ReadOnlyReason);
    }
    int error = ReplaceFile(target, *text, current.Exists ? (info.st_mode & 07777) : NewFileMode());
    if (current.Exists && (error == EACCES || error == EPERM)) {
        error = RewriteInPlace(target, current, *text);
    }
    return error == 0 || Fail(failure, error);
}

} // namespace SettingsFile

// Reading the game's scrambled .dat files and the installation checksum.
//
// The container has no header: byte i of the file is byte i of a BMP or WAV file passed
// through DataKeys::Scramble, so the file's length is the payload's length.
#include "common/DataKeys.h"
#include "framework/Framework.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// All 256 unscrambled values, so a file is unscrambled with one table look-up per byte.
constexpr std::array<std::uint8_t, 256> MakeUnscrambleTable() {
    std::array<std::uint8_t, 256> table{};
    for (int b = 0; b < 256; ++b) {
        table[static_cast<std::size_t>(b)] = DataKeys::Unscramble(static_cast<std::uint8_t>(b));
    }
    return table;
}
constexpr std::array<std::uint8_t, 256> UnscrambleTable = MakeUnscrambleTable();

std::string FullPath(const std::string& fileName) {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(fileName, error);
    if (error) {
        return fileName;
    }
    return path.lexically_normal().string();
}

[[noreturn]] void RaiseOpenError(const std::string& fileName, int errorNumber) {
    throw EGameError("Cannot open file \"" + FullPath(fileName) + "\". " +
                     std::strerror(errorNumber));
}

// Closes a POSIX file descriptor when the read is done, whichever way it ends.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : Fd(fd) {}
    ~FileDescriptor() {
        if (Fd >= 0) {
            close(Fd);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return Fd; }

  private:
    int Fd;
};

// The whole file in one piece, as it is on disk. Anything that keeps the file from being
// read (missing, a directory, no permission, a read error) is the file-open error.
std::vector<std::uint8_t> ReadWholeFile(const std::string& fileName) {
    const FileDescriptor file(open(fileName.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) {
        RaiseOpenError(fileName, errno);
    }
    struct stat info {};
    if (fstat(file.Get(), &info) != 0) {
        RaiseOpenError(fileName, errno);
    }
    if (S_ISDIR(info.st_mode)) {
        RaiseOpenError(fileName, EISDIR);
    }
    // Read straight into a buffer of the file's size, then on to the end in pieces, for a
    // file that grew meanwhile or one whose size the system cannot tell.
    std::vector<std::uint8_t> bytes(S_ISREG(info.st_mode) ? static_cast<std::size_t>(info.st_size)
                                                          : 0);
    std::size_t filled = 0;
    std::array<std::uint8_t, 4096> more{};
    for (;;) {
        const bool intoBuffer = filled < bytes.size();
        std::uint8_t* const target = intoBuffer ? bytes.data() + filled : more.data();
        const std::size_t room = intoBuffer ? bytes.size() - filled : more.size();
        const ssize_t got = read(file.Get(), target, room);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            RaiseOpenError(fileName, errno);
        }
        if (got == 0) {
            break;
        }
        if (intoBuffer) {
            filled += static_cast<std::size_t>(got);
        } else {
            bytes.insert(bytes.end(), more.begin(), more.begin() + got);
            filled = bytes.size();
        }
    }
    bytes.resize(filled);
    return bytes;
}

} // namespace

std::vector<std::uint8_t> ReadDataFile(const std::string& fileName) {
    std::vector<std::uint8_t> bytes = ReadWholeFile(fileName);
    for (std::uint8_t& b : bytes) {
        b = UnscrambleTable[b];
    }
    return bytes;
}

std::uint8_t DataFileChecksum(const std::string& fileName) {
    return DataKeys::Checksum(ReadDataFile(fileName));
}

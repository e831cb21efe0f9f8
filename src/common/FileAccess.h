// Opening and reading the files the game reads, safely: nothing the game opens may block
// it (a FIFO or a device in place of a data file) or fill its memory (a huge or endless
// file), and a read interrupted by a signal is tried again, so that a quit request
// arrives as a quit, not as a failed load.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace FileAccess {

// The largest files the game accepts, well above the largest real one of each kind
// (settings: under 40 bytes; a track 37 KB; the largest data file, the tune of two and a half
// minutes, about 6.7 MB).
constexpr std::uint64_t SettingsLimit = 64 * 1024;
constexpr std::uint64_t DataLimit = 16 * 1024 * 1024;

// The absolute, normalised path of a file name, as the error messages show it; the name
// itself when the current directory cannot be found.
std::string FullPath(const std::string& fileName);

// Owns a POSIX file descriptor and closes it when it goes.
class FileDescriptor {
  public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : Fd(fd) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept : Fd(other.Release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return Fd; }
    bool IsOpen() const { return Fd >= 0; }
    // Hands the descriptor to a new owner (fdopen) and forgets it.
    int Release();

  private:
    int Fd = -1;
};

// Why a file could not be opened or read: the system's error number (0 when the reason
// is the game's own) and the reason in words, as an error message ends.
struct FileFailure {
    int Error = 0;
    std::string Reason;
};

// Opens a file for reading. Fails, without waiting, for a file that is missing, not a
// regular file (a directory, FIFO, device or socket) or larger than maxBytes.
FileDescriptor OpenForReading(const std::string& fileName, std::uint64_t maxBytes,
                              FileFailure& failure);

// The whole of a file opened by OpenForReading, at most maxBytes of it; false with the
// reason when a read fails or the file grew past maxBytes meanwhile.
bool ReadAll(const FileDescriptor& file, std::uint64_t maxBytes, std::vector<std::uint8_t>& bytes,
             FileFailure& failure);

// The whole of a file opened by OpenForReading, handed to take piece by piece, so that a
// file of megabytes can be looked at without holding it; false with the reason when a
// read fails or the file grows past maxBytes.
bool ReadInPieces(const FileDescriptor& file, std::uint64_t maxBytes,
                  const std::function<void(const std::uint8_t*, std::size_t)>& take,
                  FileFailure& failure);

// Reads up to count bytes, trying again after a signal; what read(2) gives otherwise.
long ReadRetrying(int fd, void* buffer, std::size_t count);

} // namespace FileAccess

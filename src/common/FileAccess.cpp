// Opening and reading game files without blocking, with size limits and signal retries.
#include "common/FileAccess.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace FileAccess {

namespace {

// No system error number says "a FIFO where a file should be", so the reason is ours.
const char* const NotRegularReason = "Not a regular file";

void Fail(FileFailure& failure, int error) {
    failure.Error = error;
    failure.Reason = std::strerror(error);
}

} // namespace

std::string FullPath(const std::string& fileName) {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(fileName, error);
    return error ? fileName : path.lexically_normal().string();
}

FileDescriptor::~FileDescriptor() {
    if (Fd >= 0) {
        close(Fd);
    }
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        if (Fd >= 0) {
            close(Fd);
        }
        Fd = other.Release();
    }
    return *this;
}

int FileDescriptor::Release() {
    const int fd = Fd;
    Fd = -1;
    return fd;
}

FileDescriptor OpenForReading(const std::string& fileName, std::uint64_t maxBytes,
                              FileFailure& failure) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer, for ever.
    // It changes nothing for a regular file, and anything else is refused below.
    FileDescriptor file(open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.IsOpen()) {
        Fail(failure, errno);
        return file;
    }
    struct stat info {};
    if (fstat(file.Get(), &info) != 0) {
        Fail(failure, errno);
        return FileDescriptor();
    }
    if (S_ISDIR(info.st_mode)) {
        Fail(failure, EISDIR);
        return FileDescriptor();
    }
    if (!S_ISREG(info.st_mode)) {
        failure.Error = 0;
        failure.Reason = NotRegularReason;
        return FileDescriptor();
    }
    // Checked before a byte is read, so a sparse or endless file costs no memory.
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        Fail(failure, EFBIG);
        return FileDescriptor();
    }
    return file;
}

long ReadRetrying(int fd, void* buffer, std::size_t count) {
    for (;;) {
        const ssize_t got = read(fd, buffer, count);
        if (got >= 0 || errno != EINTR) {
            return static_cast<long>(got);
        }
    }
}

bool ReadAll(const FileDescriptor& file, std::uint64_t maxBytes, std::vector<std::uint8_t>& bytes,
             FileFailure& failure) {
    struct stat info {};
    const std::uint64_t expected =
        fstat(file.Get(), &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
    // One byte of room past the limit tells a file that grew too large from one that
    // ends exactly at it.
    bytes.assign(static_cast<std::size_t>(expected < maxBytes ? expected : maxBytes) + 1, 0);
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (filled > maxBytes) {
                Fail(failure, EFBIG);
                return false;
            }
            bytes.resize(filled + 4096 > maxBytes + 1 ? static_cast<std::size_t>(maxBytes) + 1
                                                      : filled + 4096);
        }
        const long got = ReadRetrying(file.Get(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            Fail(failure, errno);
            return false;
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    if (filled > maxBytes) {
        Fail(failure, EFBIG);
        return false;
    }
    bytes.resize(filled);
    return true;
}

bool ReadInPieces(const FileDescriptor& file, std::uint64_t maxBytes,
                  const std::function<void(const std::uint8_t*, std::size_t)>& take,
                  FileFailure& failure) {
    // A few reads for a file of megabytes, and nothing near the file's own size in memory.
    constexpr std::size_t PieceBytes = std::size_t{64} * 1024;
    std::vector<std::uint8_t> piece(PieceBytes);
    std::uint64_t total = 0;
    for (;;) {
        const long got = ReadRetrying(file.Get(), piece.data(), piece.size());
        if (got < 0) {
            Fail(failure, errno);
            return false;
        }
        if (got == 0) {
            return true;
        }
        total += static_cast<std::uint64_t>(got);
        if (total > maxBytes) {
            Fail(failure, EFBIG);
            return false;
        }
        take(piece.data(), static_cast<std::size_t>(got));
    }
}

} // namespace FileAccess

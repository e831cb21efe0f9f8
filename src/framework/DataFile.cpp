// Reading the game's scrambled .dat files and the installation checksum.
//
// The container has no header: byte i of the file is byte i of a BMP or WAV file passed
// through DataKeys::Scramble, so the file's length is the payload's length.
#include "common/DataKeys.h"
#include "framework/FileAccess.h"
#include "framework/Framework.h"

#include <array>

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

[[noreturn]] void RaiseOpenError(const std::string& fileName, const std::string& reason) {
    throw EGameError("Cannot open file \"" + FileAccess::FullPath(fileName) + "\". " + reason);
}

// The whole file in one piece, as it is on disk. Anything that keeps the file from being
// read (missing, not a regular file, too large, no permission, a read error) is the
// file-open error.
std::vector<std::uint8_t> ReadWholeFile(const std::string& fileName) {
    FileAccess::FileFailure failure;
    const FileAccess::FileDescriptor file =
        FileAccess::OpenForReading(fileName, FileAccess::DataLimit, failure);
    std::vector<std::uint8_t> bytes;
    if (!file.IsOpen() || !FileAccess::ReadAll(file, FileAccess::DataLimit, bytes, failure)) {
        RaiseOpenError(fileName, failure.Reason);
    }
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

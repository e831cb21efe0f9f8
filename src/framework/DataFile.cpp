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

// FNV-1a over the bytes taken eight at a time, as little-endian words, with the length:
// fed in pieces of any size, it gives the same value as over the whole at once.
class FingerprintHash {
  public:
    void Add(const std::uint8_t* bytes, std::size_t count) {
        Size += count;
        std::size_t i = 0;
        // Whole words while no partial word is pending: the common case, and a few times
        // faster than byte by byte.
        for (; Filled == 0 && i + 8 <= count; i += 8) {
            std::uint64_t word = 0;
            for (std::size_t b = 0; b < 8; ++b) {
                word |= static_cast<std::uint64_t>(bytes[i + b]) << (8 * b);
            }
            Mix(word);
        }
        for (; i < count; ++i) {
            Word |= static_cast<std::uint64_t>(bytes[i]) << (8 * Filled);
            if (++Filled == 8) {
                Mix(Word);
                Word = 0;
                Filled = 0;
            }
        }
    }
    DataFingerprint Result() const {
        std::uint64_t hash = Hash;
        if (Filled > 0) {
            hash = (hash ^ Word) * Prime;
        }
        return {hash, Size};
    }

  private:
    static constexpr std::uint64_t Prime = 1099511628211ull;
    void Mix(std::uint64_t word) { Hash = (Hash ^ word) * Prime; }
    std::uint64_t Hash = 14695981039346656037ull;
    std::uint64_t Size = 0;
    std::uint64_t Word = 0;
    std::size_t Filled = 0;
};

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

DataFingerprint DataFileFingerprint(const std::string& fileName) {
    FileAccess::FileFailure failure;
    const FileAccess::FileDescriptor file =
        FileAccess::OpenForReading(fileName, FileAccess::DataLimit, failure);
    FingerprintHash hash;
    std::vector<std::uint8_t> plain;
    const auto take = [&hash, &plain](const std::uint8_t* bytes, std::size_t count) {
        plain.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            plain[i] = UnscrambleTable[bytes[i]];
        }
        hash.Add(plain.data(), count);
    };
    if (!file.IsOpen() || !FileAccess::ReadInPieces(file, FileAccess::DataLimit, take, failure)) {
        RaiseOpenError(fileName, failure.Reason);
    }
    return hash.Result();
}

DataFingerprint FingerprintOf(const std::vector<std::uint8_t>& bytes) {
    FingerprintHash hash;
    hash.Add(bytes.data(), bytes.size());
    return hash.Result();
}

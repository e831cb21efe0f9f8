// Reading the game's scrambled .dat files and the installation checksum.
//
// The container has no header: byte i of the file is byte i of a BMP or WAV file passed
// through DataKeys::Scramble, so the file's length is the payload's length.
#include "common/DataKeys.h"
#include "common/FileAccess.h"
#include "framework/Framework.h"

#include <algorithm>
#include <array>
#include <cstring>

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

// FNV-1a over the bytes taken eight at a time, with the length: fed in pieces of any
// size, it gives the same value as over the whole at once. Fingerprints are only compared
// within one run of the game, so the words are read in the machine's own byte order.
class FingerprintHash {
  public:
    void Add(const std::uint8_t* bytes, std::size_t count) {
        Size += count;
        std::size_t i = 0;
        while (Pending > 0 && i < count) {
            Carry[Pending++] = bytes[i++];
            if (Pending == Carry.size()) {
                MixWord(Carry.data());
                Pending = 0;
            }
        }
        for (; i + Carry.size() <= count; i += Carry.size()) {
            MixWord(bytes + i);
        }
        for (; i < count; ++i) {
            Carry[Pending++] = bytes[i];
        }
    }
    DataFingerprint Result() const {
        FingerprintHash last = *this;
        if (last.Pending > 0) {
            std::fill(last.Carry.begin() + static_cast<std::ptrdiff_t>(last.Pending),
                      last.Carry.end(), std::uint8_t{0});
            last.MixWord(last.Carry.data());
        }
        return {last.Hash, Size};
    }

  private:
    static constexpr std::uint64_t Prime = 1099511628211ull;
    void MixWord(const std::uint8_t* bytes) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes, sizeof word);
        Hash = (Hash ^ word) * Prime;
    }
    std::uint64_t Hash = 14695981039346656037ull;
    std::uint64_t Size = 0;
    std::array<std::uint8_t, 8> Carry{};
    std::size_t Pending = 0;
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
    // The bytes as they are on disk: the same file always gives the same fingerprint, and
    // there is no need to unscramble what is only compared.
    FingerprintHash hash;
    const auto take = [&hash](const std::uint8_t* bytes, std::size_t count) {
        hash.Add(bytes, count);
    };
    if (!file.IsOpen() || !FileAccess::ReadInPieces(file, FileAccess::DataLimit, take, failure)) {
        RaiseOpenError(fileName, failure.Reason);
    }
    return hash.Result();
}

// The .dat container: the byte scrambler, ReadDataFile, the installation checksum and the
// file-open error.
#include "common/DataKeys.h"
#include "common/FileAccess.h"
#include "framework/Framework.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include <sys/stat.h>

namespace {

// Builds the file contents whose unscrambled form is the given bytes. Each byte is scrambled on
// its own, whatever its position, so the length stays the same and an empty input gives an empty
// file.
std::vector<std::uint8_t> Scrambled(const std::vector<std::uint8_t>& plain) {
    std::vector<std::uint8_t> out;
    for (const std::uint8_t b : plain) {
        out.push_back(DataKeys::Scramble(b));
    }
    return out;
}

TEST(Scrambler, RoundTripsEveryByteValueAndKeepsThemDistinct) {
    static_assert(DataKeys::Rotation >= 1 && DataKeys::Rotation <= 7, "rotation out of range");
    static_assert(DataKeys::Step >= 1, "step must be positive");
    std::set<std::uint8_t> unscrambled;
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never
    // end.
    for (int value = 0; value < 256; ++value) {
        const auto b = static_cast<std::uint8_t>(value);
        EXPECT_EQ(DataKeys::Scramble(DataKeys::Unscramble(b)), b);
        EXPECT_EQ(DataKeys::Unscramble(DataKeys::Scramble(b)), b);
        unscrambled.insert(DataKeys::Unscramble(b));
    }
    EXPECT_EQ(unscrambled.size(), 256u);
}

TEST(DataFile, ReadGivesTheUnscrambledBytesOfTheWholeFile) {
    const ScopedCurrentDir dir(MakeTempDir("woolrun-dat"));
    std::vector<std::uint8_t> plain;
    // Longer than any read buffer, every byte value many times over.
    for (int i = 0; i < 200000; ++i) {
        // The i / 256 term shifts the pattern by one in each block of 256: byte 0 is 0, while byte
        // 256 is 1793 cut to 8 bits, which is 1. A neighbouring block read twice or skipped
        // therefore shows up.
        plain.push_back(static_cast<std::uint8_t>(i * 7 + i / 256));
    }
    WriteFileBytes("sprites/big.dat", Scrambled(plain));
    EXPECT_EQ(ReadDataFile("sprites/big.dat"), plain);

    WriteFileBytes("empty.dat", {});
    EXPECT_TRUE(ReadDataFile("empty.dat").empty());
}

TEST(DataFile, ChecksumCountsEveryStepthUnscrambledByte) {
    constexpr int M = DataKeys::Step;
    const auto S = DataKeys::Seed;
    struct Case {
        const char* Name;
        std::vector<std::uint8_t> Plain;
        std::uint8_t Expected;
    };
    // The last of M bytes, index M - 1, is the first one counted. The 0x11 filler would change the
    // sum if a wrong byte were taken.
    std::vector<std::uint8_t> exactlyM(M, 0x11);
    exactlyM.back() = 0xF0;
    // The counted bytes are at M - 1 and 2M - 1, and the tail of M / 2 stops short of a third.
    // 0x80 + 0x90 is 0x110, so the seed grows by 0x10 after the wrap.
    std::vector<std::uint8_t> twoAndABitM(2 * M + M / 2, 0x33);
    twoAndABitM[M - 1] = 0x80;
    twoAndABitM[2 * M - 1] = 0x90;
    const Case cases[] = {
        {"empty", {}, S},
        {"shorter than M", std::vector<std::uint8_t>(M - 1, 0xAB), S},
        {"exactly M", exactlyM, static_cast<std::uint8_t>(S + 0xF0)},
        // Two counted bytes, and the sum wraps at 256.
        {"2M and a bit", twoAndABitM, static_cast<std::uint8_t>(S + 0x80 + 0x90)},
    };
    const ScopedCurrentDir dir(MakeTempDir("woolrun-dat"));
    for (const Case& c : cases) {
        WriteFileBytes("sum.dat", Scrambled(c.Plain));
        EXPECT_EQ(DataFileChecksum("sum.dat"), c.Expected) << c.Name;
    }
}

TEST(DataFile, AFileThatCannotBeOpenedRaisesTheFileOpenError) {
    // The path is kept as a string because the expected messages hold it in full, while the calls
    // pass only relative names.
    const std::string dir = MakeTempDir("woolrun-dat");
    const ScopedCurrentDir inDir(dir);
    // The folder has to exist first, since neither mkfifo nor create_symlink makes missing
    // parents.
    std::filesystem::create_directory("sprites");
    std::filesystem::create_directory("sprites/folder.dat");
    // A FIFO would block the open, a device would never end, a sparse file would fill
    // memory: each is refused before a byte is read.
    ASSERT_EQ(mkfifo("sprites/fifo.dat", 0600), 0);
    // A link puts a device inside the test folder without the privileges that creating a device
    // node needs.
    std::filesystem::create_symlink("/dev/zero", "sprites/zero.dat");
    WriteFileBytes("sprites/huge.dat", {1, 2, 3});
    // Growing the file this way leaves a hole instead of written data. One byte over DataLimit is
    // the smallest size that must be refused.
    std::filesystem::resize_file("sprites/huge.dat", FileAccess::DataLimit + 1);
    struct Case {
        const char* Name;
        std::string Reason;
    };
    const Case cases[] = {
        {"sprites/missing.dat", "No such file or directory"},
        {"sprites/folder.dat", "Is a directory"},
        {"sprites/fifo.dat", "Not a regular file"},
        {"sprites/zero.dat", "Not a regular file"},
        {"sprites/huge.dat", "File too large"},
    };
    for (const Case& c : cases) {
        const std::string expected = "Cannot open file \"" + dir + "/" + c.Name + "\". " + c.Reason;
        // Pass 0 reads the file and pass 1 takes its checksum; both must raise the same message.
        for (int which = 0; which < 2; ++which) {
            try {
                if (which == 0) {
                    ReadDataFile(c.Name);
                } else {
                    DataFileChecksum(c.Name);
                }
                ADD_FAILURE() << c.Name << " did not raise";
            } catch (const EGameError& error) {
                EXPECT_EQ(std::string(error.what()), expected);
            }
        }
    }
    // The full path is normalised, as a player would type it.
    try {
        ReadDataFile("./sprites/../sprites/missing.dat");
        ADD_FAILURE() << "did not raise";
    } catch (const EGameError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Cannot open file \"" + dir +
                      "/sprites/missing.dat\". No such file or directory");
    }
}

TEST(DataFile, AFileAtTheSizeLimitStillReads) {
    const ScopedCurrentDir dir(MakeTempDir("woolrun-dat"));
    // resize_file works only on an existing file, so an empty one is made first. A size of exactly
    // DataLimit is accepted, which together with the refusal at DataLimit + 1 fixes the boundary.
    WriteFileBytes("big.dat", {});
    std::filesystem::resize_file("big.dat", FileAccess::DataLimit);
    EXPECT_EQ(ReadDataFile("big.dat").size(), FileAccess::DataLimit);
}

} // namespace

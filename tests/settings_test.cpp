// settings.cfg: what a file's contents turn into, and the exact bytes written back.
#include "framework/Framework.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// A literal with its zero bytes kept.
template <std::size_t N> std::string Raw(const char (&text)[N]) {
    return std::string(text, N - 1);
}

struct Choices {
    bool Fullscreen;
    bool Sound;
    bool Music;
};

// Every case starts from the opposite of the expected choices, so a field that is not set
// shows.
void ExpectChoices(const TGame& game, const Choices& expected, const std::string& what) {
    EXPECT_EQ(game.Fullscreen, expected.Fullscreen) << what;
    EXPECT_EQ(game.SoundOn, expected.Sound) << what;
    EXPECT_EQ(game.MusicOn, expected.Music) << what;
}

void SetOpposite(TGame& game, const Choices& expected) {
    game.SetFullscreen(!expected.Fullscreen);
    game.SetSoundOn(!expected.Sound);
    game.SetMusicOn(!expected.Music);
}

struct ReadCase {
    std::string Contents;
    Choices Expected;
};

TEST(Settings, FileContentsToChoices) {
    const ReadCase cases[] = {
        {"fullscreen=0\r\nsound=1\r\nmusic=1\r\n", {false, true, true}},
        // Names match whatever their case; a last line without an end still counts.
        {"FullScreen=1\r\nSOUND=1\r\nMusic=1", {true, true, true}},
        // Only "1" exactly is on: nothing is trimmed on either side.
        {"fullscreen=1 \r\nsound = 1\r\n music=1\r\n", {false, false, false}},
        {"fullscreen=yes\nsound=1=1\nmusic=\n", {false, false, false}},
        // A name the file lacks reads as off, not as its default.
        {"fullscreen=1\r\n", {true, false, false}},
        {"", {false, false, false}},
        // The first line with a name counts.
        {"sound=0\r\nsound=1\r\nmusic=1\r\nmusic=0\r\n", {false, false, true}},
        // Lines end at CR, LF or CR LF; blank lines and lines without "=" are skipped.
        {"\r\n\nno equals here\rfullscreen=1\r\rsound=1\nmusic=1\r\n", {true, true, true}},
        // Binary garbage is read like any text, and a good line after it still counts.
        {Raw("\xff\xfe\0=\x01\n\0sound=1\nmusic=1\0\n"), {false, false, false}},
        {Raw("\x80\x81garbage\0\nsound=1\rmusic=1"), {false, true, true}},
    };
    for (const ReadCase& c : cases) {
        const ScopedCurrentDir dir(MakeTempDir("woolrun-settings"));
        WriteFileBytes("settings.cfg", Bytes(c.Contents));
        TGame game;
        SetOpposite(game, c.Expected);
        game.LoadSettings();
        ExpectChoices(game, c.Expected, testing::PrintToString(c.Contents));
    }
}

TEST(Settings, AFileThatCannotBeReadGivesTheDefaults) {
    const Choices defaults{false, true, true};
    {
        const ScopedCurrentDir dir(MakeTempDir("woolrun-settings"));
        TGame game;
        SetOpposite(game, defaults);
        game.LoadSettings();
        ExpectChoices(game, defaults, "no file");
    }
    {
        const ScopedCurrentDir dir(MakeTempDir("woolrun-settings"));
        std::filesystem::create_directory("settings.cfg");
        TGame game;
        SetOpposite(game, defaults);
        game.LoadSettings();
        ExpectChoices(game, defaults, "a directory in its place");
    }
}

TEST(Settings, WritesExactlyThreeCrLfLines) {
    struct WriteCase {
        Choices Given;
        std::string Bytes;
    };
    const WriteCase cases[] = {
        {{false, true, true}, "fullscreen=0\r\nsound=1\r\nmusic=1\r\n"},
        {{true, false, false}, "fullscreen=1\r\nsound=0\r\nmusic=0\r\n"},
        {{false, true, false}, "fullscreen=0\r\nsound=1\r\nmusic=0\r\n"},
    };
    for (const WriteCase& c : cases) {
        const ScopedCurrentDir dir(MakeTempDir("woolrun-settings"));
        // Whatever stood in the file before is replaced.
        WriteFileBytes("settings.cfg", Bytes("\r\nold=1\r\nfullscreen=1\r\nsome much longer "
                                             "line that the new file must not keep\r\n"));
        TGame game;
        game.SetFullscreen(c.Given.Fullscreen);
        game.SetSoundOn(c.Given.Sound);
        game.SetMusicOn(c.Given.Music);
        game.SaveSettings();
        EXPECT_EQ(ReadFileBytes("settings.cfg"), Bytes(c.Bytes));

        TGame again;
        again.LoadSettings();
        ExpectChoices(again, c.Given, c.Bytes);
    }
}

TEST(Settings, AFileThatCannotBeWrittenRaises) {
    const std::string dir = MakeTempDir("woolrun-settings");
    const ScopedCurrentDir inDir(dir);
    std::filesystem::create_directory("settings.cfg");
    const TGame game;
    try {
        game.SaveSettings();
        FAIL() << "SaveSettings into a directory did not raise";
    } catch (const EGameError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("\"" + dir + "/settings.cfg\""), std::string::npos) << message;
        EXPECT_NE(message.find("Is a directory"), std::string::npos) << message;
    }
}

} // namespace

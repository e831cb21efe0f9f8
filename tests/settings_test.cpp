// settings.cfg: what a file's contents turn into, and the exact bytes written back.
#include "framework/Framework.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
    // A FIFO would block the start for ever, /dev/zero and a huge sparse file would fill
    // memory: each reads as a missing file, at once.
    const auto fifo = [] { ASSERT_EQ(mkfifo("settings.cfg", 0600), 0); };
    const auto zero = [] { std::filesystem::create_symlink("/dev/zero", "settings.cfg"); };
    const auto huge = [] {
        WriteFileBytes("settings.cfg", Bytes("fullscreen=1\r\nsound=0\r\nmusic=0\r\n"));
        std::filesystem::resize_file("settings.cfg", std::uintmax_t{1} << 30);
    };
    const std::pair<const char*, void (*)()> strange[] = {
        {"a FIFO", fifo}, {"a link to /dev/zero", zero}, {"1 GB", huge}};
    for (const auto& [what, make] : strange) {
        const ScopedCurrentDir dir(MakeTempDir("woolrun-settings"));
        make();
        TGame game;
        SetOpposite(game, defaults);
        game.LoadSettings();
        ExpectChoices(game, defaults, what);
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
        // A file that holds other choices is replaced, with whatever else stood in it.
        const std::string other = std::string("fullscreen=") + (c.Given.Fullscreen ? "0" : "1") +
                                  "\r\nsound=" + (c.Given.Sound ? "0" : "1") +
                                  "\r\nmusic=" + (c.Given.Music ? "0" : "1");
        WriteFileBytes("settings.cfg", Bytes("\r\nold=1\r\n" + other +
                                             "\r\nsome much longer line that the new file "
                                             "must not keep\r\n"));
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

// The message SaveSettings raises, or "" when it saves.
std::string SaveError(const TGame& game) {
    try {
        game.SaveSettings();
    } catch (const EGameError& error) {
        return error.what();
    }
    return "";
}

// The names in the current directory, to see that no temporary file is left behind.
std::vector<std::string> Entries() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A file size limit of zero makes every write fail, as a full disk does. SIGXFSZ would
// end the process; the game ignores it, and so does this test while the limit holds.
class NoRoomToWrite {
  public:
    NoRoomToWrite() {
        getrlimit(RLIMIT_FSIZE, &Saved);
        PreviousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit none = Saved;
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
    }
    ~NoRoomToWrite() {
        setrlimit(RLIMIT_FSIZE, &Saved);
        std::signal(SIGXFSZ, PreviousHandler);
    }
    NoRoomToWrite(const NoRoomToWrite&) = delete;
    NoRoomToWrite& operator=(const NoRoomToWrite&) = delete;

  private:
    rlimit Saved{};
    void (*PreviousHandler)(int) = nullptr;
};

const std::string OldSettings = "fullscreen=1\r\nsound=0\r\nmusic=1\r\n";

TEST(Settings, AFailedWriteLeavesTheOldFileAsItWas) {
    const std::string dir = MakeTempDir("woolrun-settings");
    const ScopedCurrentDir inDir(dir);
    WriteFileBytes("settings.cfg", Bytes(OldSettings));
    const TGame game;
    {
        const NoRoomToWrite full;
        EXPECT_EQ(SaveError(game),
                  "Cannot create file \"" + dir + "/settings.cfg\". File too large");
    }
    EXPECT_EQ(ReadFileBytes("settings.cfg"), Bytes(OldSettings));
    EXPECT_EQ(Entries(), std::vector<std::string>{"settings.cfg"});

    // With no file yet, a failed save leaves none, rather than an empty one that the
    // next start would read as sound and music off.
    std::filesystem::remove("settings.cfg");
    {
        const NoRoomToWrite full;
        EXPECT_NE(SaveError(game), "");
    }
    EXPECT_EQ(Entries(), std::vector<std::string>{});
}

TEST(Settings, SavesThroughLinksAndKeepsTheFileMode) {
    const ScopedCurrentDir dir(MakeTempDir("woolrun-settings"));
    std::filesystem::create_directory("elsewhere");
    WriteFileBytes("elsewhere/real.cfg", Bytes(OldSettings));
    chmod("elsewhere/real.cfg", 0640);
    // A relative link to a link: each is followed from the directory it stands in.
    std::filesystem::create_symlink("real.cfg", "elsewhere/link.cfg");
    std::filesystem::create_symlink("elsewhere/link.cfg", "settings.cfg");
    TGame game;
    game.SetSoundOn(true);
    EXPECT_EQ(SaveError(game), "");
    EXPECT_TRUE(std::filesystem::is_symlink("settings.cfg"));
    EXPECT_TRUE(std::filesystem::is_symlink("elsewhere/link.cfg"));
    EXPECT_EQ(ReadFileBytes("elsewhere/real.cfg"), Bytes("fullscreen=0\r\nsound=1\r\nmusic=0\r\n"));
    struct stat info {};
    ASSERT_EQ(stat("elsewhere/real.cfg", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    // A dangling link (its disk not mounted, say) stays a link, and its target is made.
    std::filesystem::remove("elsewhere/real.cfg");
    EXPECT_EQ(SaveError(game), "");
    EXPECT_TRUE(std::filesystem::is_symlink("settings.cfg"));
    EXPECT_EQ(ReadFileBytes("elsewhere/real.cfg"), Bytes("fullscreen=0\r\nsound=1\r\nmusic=0\r\n"));
}

TEST(Settings, ASaveRefusesToReplaceWhatIsNotAFile) {
    const std::string dir = MakeTempDir("woolrun-settings");
    const ScopedCurrentDir inDir(dir);
    ASSERT_EQ(mkfifo("settings.cfg", 0600), 0);
    const TGame game;
    // Writing into the FIFO would wait for a reader for ever.
    EXPECT_EQ(SaveError(game),
              "Cannot create file \"" + dir + "/settings.cfg\". Not a regular file");
    struct stat info {};
    ASSERT_EQ(lstat("settings.cfg", &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(Entries(), std::vector<std::string>{"settings.cfg"});
}

TEST(Settings, GamesRunningAtOnceSaveOnlyWhatEachChanged) {
    const ScopedCurrentDir dir(MakeTempDir("woolrun-settings"));
    WriteFileBytes("settings.cfg", Bytes("fullscreen=0\r\nsound=1\r\nmusic=1\r\n"));
    TGame first;
    TGame second;
    TGame third;
    first.LoadSettings();
    second.LoadSettings();
    third.LoadSettings();

    first.SetSoundOn(false);
    EXPECT_EQ(SaveError(first), "");
    // The second game, never touched, quits later: the first one's choice stays.
    EXPECT_EQ(SaveError(second), "");
    EXPECT_EQ(ReadFileBytes("settings.cfg"), Bytes("fullscreen=0\r\nsound=0\r\nmusic=1\r\n"));
    // The third changed another choice: its own goes in beside the first one's.
    third.SetMusicOn(false);
    EXPECT_EQ(SaveError(third), "");
    EXPECT_EQ(ReadFileBytes("settings.cfg"), Bytes("fullscreen=0\r\nsound=0\r\nmusic=0\r\n"));
}

TEST(Settings, AFileThatHoldsTheChoicesIsLeftAsItIs) {
    // As a player writes it by hand, in an editor: other line ends, a note of their own.
    const std::string own = "# pinned\nFullScreen=1\nsound=1\nmusic=0\n";
    for (const mode_t mode : {0644, 0444}) {
        const ScopedCurrentDir dir(MakeTempDir("woolrun-settings"));
        WriteFileBytes("settings.cfg", Bytes(own));
        chmod("settings.cfg", mode);
        TGame game;
        game.LoadSettings();
        EXPECT_EQ(SaveError(game), "") << std::oct << mode;
        EXPECT_EQ(ReadFileBytes("settings.cfg"), Bytes(own)) << std::oct << mode;
    }
}

TEST(Settings, AReadOnlyFileIsKeptAndTheLostChoiceReported) {
    const std::string dir = MakeTempDir("woolrun-settings");
    const ScopedCurrentDir inDir(dir);
    WriteFileBytes("settings.cfg", Bytes(OldSettings));
    chmod("settings.cfg", 0444);
    TGame game;
    game.LoadSettings();
    game.SetSoundOn(true);
    EXPECT_EQ(SaveError(game),
              "Cannot create file \"" + dir +
                  "/settings.cfg\". The file is read-only, so it is kept as it is");
    EXPECT_EQ(ReadFileBytes("settings.cfg"), Bytes(OldSettings));
    struct stat info {};
    ASSERT_EQ(stat("settings.cfg", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0444u);
    EXPECT_EQ(Entries(), std::vector<std::string>{"settings.cfg"});
}

// Runs the body in a child process that may write to settings.cfg but not create files
// in the current directory: as root (who may create files anywhere) it runs as the user
// nobody, otherwise the directory is made read-only meanwhile. Gives the body's result.
int InReadOnlyDirectory(const std::function<int()>& body) {
    const bool root = geteuid() == 0;
    chmod(".", root ? 0755 : 0555);
    chmod("settings.cfg", root ? 0666 : 0644);
    const pid_t child = fork();
    if (child == 0) {
        const passwd* const nobody = getpwnam("nobody");
        if (root && (nobody == nullptr || setgroups(0, nullptr) != 0 ||
                     setresgid(nobody->pw_gid, nobody->pw_gid, nobody->pw_gid) != 0 ||
                     setresuid(nobody->pw_uid, nobody->pw_uid, nobody->pw_uid) != 0)) {
            _exit(90);
        }
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    chmod(".", 0755);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST(Settings, AFileInADirectoryThatTakesNoNewFilesIsRewrittenInPlace) {
    // Shorter and longer than the old file: the new text is whole, nothing else is left.
    const std::string longer = "\r\nfullscreen=1\r\n# a longer line than the new file has\r\n";
    for (const std::string& old : {std::string("fullscreen=1\r\n"), longer}) {
        const ScopedCurrentDir dir(MakeTempDir("woolrun-settings"));
        WriteFileBytes("settings.cfg", Bytes(old));
        const int result = InReadOnlyDirectory([] {
            TGame game;
            game.LoadSettings();
            game.SetSoundOn(true);
            return SaveError(game).empty() ? 0 : 1;
        });
        EXPECT_EQ(result, 0) << old;
        EXPECT_EQ(ReadFileBytes("settings.cfg"), Bytes("fullscreen=1\r\nsound=1\r\nmusic=0\r\n"))
            << old;
        EXPECT_EQ(Entries(), std::vector<std::string>{"settings.cfg"}) << old;
    }

    // No room for the longer text: the old bytes stay as they were.
    const ScopedCurrentDir dir(MakeTempDir("woolrun-settings"));
    WriteFileBytes("settings.cfg", Bytes("fullscreen=1\r\n"));
    const int result = InReadOnlyDirectory([] {
        TGame game;
        game.LoadSettings();
        game.SetSoundOn(true);
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit oldSize{14, 14};
        setrlimit(RLIMIT_FSIZE, &oldSize);
        return SaveError(game).find("File too large") != std::string::npos ? 0 : 1;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadFileBytes("settings.cfg"), Bytes("fullscreen=1\r\n"));
}

TEST(Settings, CopiesThatAnEndedSaveLeftAreRemoved) {
    const ScopedCurrentDir dir(MakeTempDir("woolrun-settings"));
    WriteFileBytes("settings.cfg", Bytes(OldSettings));
    // Left by a save that was killed; one that another game is writing (it holds it
    // locked); and names of another pattern.
    for (const char* name : {".settings.cfg.aB3xY9", ".settings.cfg.Held01",
                             ".settings.cfg.not-ours", "other.cfg.aB3xY9"}) {
        WriteFileBytes(name, Bytes("fullscreen=1\r\n"));
    }
    const int held = open(".settings.cfg.Held01", O_RDONLY);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    TGame game;
    game.LoadSettings();
    game.SetSoundOn(true);
    EXPECT_EQ(SaveError(game), "");
    close(held);
    EXPECT_EQ(Entries(), (std::vector<std::string>{".settings.cfg.Held01", ".settings.cfg.not-ours",
                                                   "other.cfg.aB3xY9", "settings.cfg"}));
}

} // namespace

// settings.cfg, the file of the player's three choices: its format, and the one way the
// game and the launcher change it on disk.
//
// The file is lines of name=value. Names match without regard to case, the first line
// with a name counts, nothing is trimmed, and a name missing from a file that exists reads
// as off. The file as the game writes it is exactly three lines, each ended by CR LF.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace SettingsFile {

// The file's name in the game's directory.
extern const char* const FileName;

// The player's choices; as constructed, the defaults that hold when there is no file.
struct Choices {
    bool Fullscreen = false;
    bool SoundOn = true;
    bool MusicOn = true;
};
bool operator==(const Choices& a, const Choices& b);
bool operator!=(const Choices& a, const Choices& b);

// The choices a file's text gives.
Choices Parse(const std::string& text);
// The text of a file that holds just these choices.
std::string Format(const Choices& choices);
// The text with its full-screen choice set, every other byte kept: the first fullscreen
// line gets the value (and the name in small letters), or a first line is added when
// there is none.
std::string WithFullscreen(const std::string& text, bool fullscreen);

// Reads the file as the game reads it. False, without waiting, for a file that is
// missing, not a regular file (a FIFO, a device), larger than any settings file, or that
// fails to read.
bool Read(const std::string& path, std::string& text);

// What an update finds at the path when it is about to change it.
struct Current {
    bool Exists = false;   // a regular file is there
    bool Readable = false; // and Text holds the whole of it
    std::string Text;
};

// Given what the file holds now, the text to write, or nothing to leave it as it is.
using Edit = std::function<std::optional<std::string>(const Current& current)>;

// Why an update failed: the system's error number (0 when the reason is our own) and the
// reason in words, as an error message ends.
struct Failure {
    int Error = 0;
    std::string Reason;
};

// Changes the file at the path, which may be a chain of symbolic links: the file they end
// at is changed, the links stay. Every game and launcher that updates a file in the same
// directory waits for the one before it, and the edit sees the file as that one left it,
// so that each writes its own change into the newest file.
//
// The new text goes to a temporary file beside the old one, reaches the disk and is
// renamed over it, so the old file stays whole on any failure. In a directory where no
// file can be made, a writable file is rewritten in place, never shorter than its old
// text until the whole new text is on disk. A file without write permission is refused
// (the player may have made it read-only to keep it as it is); so is anything that is not
// a regular file. Temporary files that an ended update left behind are removed.
//
// True when the edit asked for nothing or its text is on disk.
bool Update(const std::string& path, const Edit& edit, Failure& failure);

} // namespace SettingsFile

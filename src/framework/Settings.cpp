// The player's three choices and settings.cfg, read once at start-up and written at exit.
//
// The file is lines of name=value. Names match without regard to case, the first line
// with a name counts, nothing is trimmed, and a name missing from a file that exists reads
// as off. The file as written is exactly three lines, each ended by CR LF.
#include "framework/Framework.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

const char* const SettingsFile = "settings.cfg";

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

// A line ends at a CR, an LF or a CR LF pair; a last line without an end still counts.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            line += c;
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

// The value of the first line whose text before its first "=" is the name; empty when
// no line has the name.
std::string ValueOf(const std::vector<std::string>& lines, const std::string& name) {
    for (const std::string& line : lines) {
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos && SameNameIgnoringCase(line.substr(0, equals), name)) {
            return line.substr(equals + 1);
        }
    }
    return std::string();
}

// False when the file cannot be opened or a read fails (a directory opens but cannot be
// read).
bool ReadFile(const std::string& path, std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    char chunk[4096];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        text.append(chunk, got);
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}

std::string FullPath(const std::string& fileName) {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(fileName, error);
    return error ? fileName : path.lexically_normal().string();
}

[[noreturn]] void RaiseWriteError(const std::string& fileName, int errorNumber) {
    throw EGameError("Cannot create file \"" + FullPath(fileName) + "\". " +
                     std::strerror(errorNumber));
}

} // namespace

void TGame::LoadSettings() {
    Fullscreen = false;
    SoundOn = true;
    MusicOn = true;
    std::string text;
    // A file that cannot be read leaves the defaults, without a word to the player.
    if (!ReadFile(SettingsFile, text)) {
        return;
    }
    const std::vector<std::string> lines = SplitLines(text);
    Fullscreen = ValueOf(lines, "fullscreen") == "1";
    SoundOn = ValueOf(lines, "sound") == "1";
    MusicOn = ValueOf(lines, "music") == "1";
}

void TGame::SaveSettings() const {
    std::string text;
    text += std::string("fullscreen=") + (Fullscreen ? "1" : "0") + "\r\n";
    text += std::string("sound=") + (SoundOn ? "1" : "0") + "\r\n";
    text += std::string("music=") + (MusicOn ? "1" : "0") + "\r\n";

    std::FILE* file = std::fopen(SettingsFile, "wb");
    if (file == nullptr) {
        RaiseWriteError(SettingsFile, errno);
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    const int writeError = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        RaiseWriteError(SettingsFile, written ? errno : writeError);
    }
}

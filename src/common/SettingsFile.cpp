// The settings file's format: reading the three choices from its lines, and writing them.
#include "common/SettingsFile.h"

#include "common/Ascii.h"
#include "common/FileAccess.h"

#include <cstdint>
#include <vector>

namespace SettingsFile {

const char* const FileName = "settings.cfg";

namespace {

const char* const FullscreenName = "fullscreen";
const char* const SoundName = "sound";
const char* const MusicName = "music";
const char* const LineEnd = "\r\n";

bool SameNameIgnoringCase(const std::string& text, std::size_t at, std::size_t length,
                          const std::string& name) {
    if (length != name.size()) {
        return false;
    }
    for (std::size_t i = 0; i < length; ++i) {
        if (LowerAscii(text[at + i]) != LowerAscii(name[i])) {
            return false;
        }
    }
    return true;
}

// One line of a text: where it starts and how long it is, without its end.
struct Line {
    std::size_t Start = 0;
    std::size_t Length = 0;
};

// A line ends at a CR, an LF or a CR LF pair; a last line without an end still counts.
std::vector<Line> SplitLines(const std::string& text) {
    std::vector<Line> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back({start, i - start});
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            start = i + 1;
        }
    }
    if (start < text.size()) {
        lines.push_back({start, text.size() - start});
    }
    return lines;
}

// The first line whose text before its first "=" is the name, if any.
std::optional<Line> LineOf(const std::string& text, const std::vector<Line>& lines,
                           const std::string& name) {
    for (const Line& line : lines) {
        const std::size_t equals = text.find('=', line.Start);
        if (equals < line.Start + line.Length &&
            SameNameIgnoringCase(text, line.Start, equals - line.Start, name)) {
            return line;
        }
    }
    return std::nullopt;
}

// On exactly when the named line's value is "1"; off when there is no such line.
bool IsOn(const std::string& text, const std::vector<Line>& lines, const std::string& name) {
    const std::optional<Line> line = LineOf(text, lines, name);
    if (!line) {
        return false;
    }
    const std::size_t value = line->Start + name.size() + 1;
    return line->Start + line->Length == value + 1 && text[value] == '1';
}

std::string ChoiceLine(const char* name, bool on) {
    return std::string(name) + "=" + (on ? "1" : "0") + LineEnd;
}

} // namespace

bool operator==(const Choices& a, const Choices& b) {
    return a.Fullscreen == b.Fullscreen && a.SoundOn == b.SoundOn && a.MusicOn == b.MusicOn;
}

bool operator!=(const Choices& a, const Choices& b) {
    return !(a == b);
}

Choices Parse(const std::string& text) {
    const std::vector<Line> lines = SplitLines(text);
    Choices choices;
    choices.Fullscreen = IsOn(text, lines, FullscreenName);
    choices.SoundOn = IsOn(text, lines, SoundName);
    choices.MusicOn = IsOn(text, lines, MusicName);
    return choices;
}

std::string Format(const Choices& choices) {
    return ChoiceLine(FullscreenName, choices.Fullscreen) + ChoiceLine(SoundName, choices.SoundOn) +
           ChoiceLine(MusicName, choices.MusicOn);
}

std::string WithFullscreen(const std::string& text, bool fullscreen) {
    const std::optional<Line> line = LineOf(text, SplitLines(text), FullscreenName);
    std::string lineText = ChoiceLine(FullscreenName, fullscreen);
    if (!line) {
        return lineText + text;
    }
    lineText.resize(lineText.size() - std::string(LineEnd).size());
    return text.substr(0, line->Start) + lineText + text.substr(line->Start + line->Length);
}

bool Read(const std::string& path, std::string& text) {
    FileAccess::FileFailure failure;
    const FileAccess::FileDescriptor file =
        FileAccess::OpenForReading(path, FileAccess::SettingsLimit, failure);
    std::vector<std::uint8_t> bytes;
    if (!file.IsOpen() || !FileAccess::ReadAll(file, FileAccess::SettingsLimit, bytes, failure)) {
        return false;
    }
    text.assign(bytes.begin(), bytes.end());
    return true;
}

} // namespace SettingsFile

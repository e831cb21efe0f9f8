// The player's three choices and settings.cfg, read once at start-up and written at exit.
//
// The file's format and the safe way of changing it are shared with the launcher
// (common/SettingsFile.h). At exit the game writes only the choices it changed since it
// read the file, into the file as it is then: a second game that ran meanwhile and saved
// a choice of its own keeps it, and a file that already holds the choices is left alone.
#include "common/FileAccess.h"
#include "common/SettingsFile.h"
#include "framework/Framework.h"

namespace {

SettingsFile::Choices ChoicesOf(const TGame& game) {
    SettingsFile::Choices choices;
    choices.Fullscreen = game.Fullscreen;
    choices.SoundOn = game.SoundOn;
    choices.MusicOn = game.MusicOn;
    return choices;
}

[[noreturn]] void RaiseWriteError(const std::string& reason) {
    throw EGameError("Cannot create file \"" + FileAccess::FullPath(SettingsFile::FileName) +
                     "\". " + reason);
}

} // namespace

void TGame::LoadSettings() {
    Fullscreen = false;
    SoundOn = true;
    MusicOn = true;
    std::string text;
    // A file that cannot be read leaves the defaults, without a word to the player.
    if (SettingsFile::Read(SettingsFile::FileName, text)) {
        const SettingsFile::Choices choices = SettingsFile::Parse(text);
        Fullscreen = choices.Fullscreen;
        SoundOn = choices.SoundOn;
        MusicOn = choices.MusicOn;
    }
    ChoicesAsRead = ChoicesOf(*this);
}

void TGame::SaveSettings() const {
    const SettingsFile::Choices now = ChoicesOf(*this);
    const std::optional<SettingsFile::Choices> asRead = ChoicesAsRead;
    const SettingsFile::Edit edit =
        [&now, &asRead](const SettingsFile::Current& current) -> std::optional<std::string> {
        // Nothing to merge with: the file is missing or cannot be read (too large, say).
        if (!current.Readable) {
            return SettingsFile::Format(now);
        }
        const SettingsFile::Choices onDisk = SettingsFile::Parse(current.Text);
        SettingsFile::Choices merged = onDisk;
        // Without a read (a save on its own), every choice is this game's.
        if (!asRead || now.Fullscreen != asRead->Fullscreen) {
            merged.Fullscreen = now.Fullscreen;
        }
        if (!asRead || now.SoundOn != asRead->SoundOn) {
            merged.SoundOn = now.SoundOn;
        }
        if (!asRead || now.MusicOn != asRead->MusicOn) {
            merged.MusicOn = now.MusicOn;
        }
        if (merged == onDisk) {
            return std::nullopt;
        }
        return SettingsFile::Format(merged);
    };
    SettingsFile::Failure failure;
    if (!SettingsFile::Update(SettingsFile::FileName, edit, failure)) {
        RaiseWriteError(failure.Reason);
    }
}

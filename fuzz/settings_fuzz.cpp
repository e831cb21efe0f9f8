// Fuzzes the settings reader: any bytes as settings.cfg give three choices, and writing
// them back and reading again gives the same three. A file above the size limit reads
// as a missing one (the defaults), whatever it holds.
#include "FuzzSupport.h"

#include "common/FileAccess.h"
#include "framework/Framework.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    EnterScratchDir("woolrun-fuzz-settings");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    WriteInput("settings.cfg", data, size, false);
    TGame game;
    game.LoadSettings();
    const bool fullscreen = game.Fullscreen;
    const bool sound = game.SoundOn;
    const bool music = game.MusicOn;
    if (size > FileAccess::SettingsLimit) {
        Require(!fullscreen && sound && music, "a file above the limit did not read as missing");
    }

    game.SaveSettings();
    TGame again;
    again.LoadSettings();
    Require(again.Fullscreen == fullscreen && again.SoundOn == sound && again.MusicOn == music,
            "settings read back differ from those written");
    return 0;
}

// Writes the game's sounds and music into the data directory.
#include "Content.h"
#include "DataWriter.h"
#include "audio/Music.h"
#include "audio/SoundEffects.h"

namespace content {

void WriteSounds(const std::string& dataDir) {
    // The engine goes out as 8-bit stereo at the mixer's rate, so the mixer's copy differs
    // only in sign and the race's window cuts fall exactly where they were made to.
    WriteDataFile(dataDir + "/sounds/engine.dat", EncodeWav8(MakeEngine(), 2, SoundRate));
    WriteDataFile(dataDir + "/sounds/crash.dat", EncodeWav16(MakeCrash(), 1, SoundRate));
    WriteDataFile(dataDir + "/sounds/skid.dat", EncodeWav16(MakeSkid(), 1, SoundRate));
    WriteDataFile(dataDir + "/sounds/horn.dat", EncodeWav16(MakeHorn(), 1, SoundRate));
    WriteDataFile(dataDir + "/music/Tuftytrot.dat", RenderMusic());
}

} // namespace content

// Writes the game's sounds and music into the data directory.
#include "Content.h"
#include "DataWriter.h"
#include "audio/Music.h"
#include "audio/SoundEffects.h"
#include "common/AudioLayout.h"
#include "common/DataSet.h"

namespace content {

void WriteSounds(const std::string& dataDir) {
    // The engine goes out as 8-bit stereo at the mixer's rate, so the mixer's copy differs
    // only in sign and the race's window cuts fall exactly where they were made to.
    WriteDataFile(dataDir + "/" + DataSet::Engine.Name,
                  EncodeWav8(MakeEngine(), audio::MixerOutputChannels, SoundRate));
    WriteDataFile(dataDir + "/" + DataSet::Crash.Name, EncodeWav16(MakeCrash(), 1, SoundRate));
    WriteDataFile(dataDir + "/" + DataSet::Skid.Name, EncodeWav16(MakeSkid(), 1, SoundRate));
    WriteDataFile(dataDir + "/" + DataSet::Horn.Name, EncodeWav16(MakeHorn(), 1, SoundRate));
    WriteDataFile(dataDir + "/" + DataSet::Music.Name, RenderMusic());
}

} // namespace content

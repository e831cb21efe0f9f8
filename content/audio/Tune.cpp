// The score of "Tuftytrot" and its translation into a Standard MIDI File. The tune is a
// fiddle tune in the old AABB shape: an eight-bar A part played twice, an eight-bar B
// part played twice, over a boom-chick accompaniment. It goes round three times: first
// on the fiddle, then with the harmonica taking the lead, then with a breakdown to banjo,
// bass and a low fiddle that builds back up to twin fiddles for the last B part.
#include "audio/Tune.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <sstream>
#include <stdexcept>
#include <string>

namespace content {

namespace {

constexpr int TicksPerQuarter = 480;
constexpr int Eighth = TicksPerQuarter / 2;
constexpr int Bar = 4 * TicksPerQuarter;
// Off-beat eighths come a little late, for a light swing.
constexpr int Swing = 28;

// General MIDI channels and programs (programs counted from 0).
constexpr int FiddleChannel = 0;
constexpr int BanjoChannel = 1;
constexpr int GuitarChannel = 2;
constexpr int BassChannel = 3;
constexpr int HarmonyChannel = 4;
constexpr int HarmonicaChannel = 5;
constexpr int DrumChannel = 9;
constexpr int FiddleProgram = 110;
constexpr int BanjoProgram = 105;
constexpr int GuitarProgram = 25; // steel-string acoustic
constexpr int BassProgram = 32;   // acoustic bass
constexpr int HarmonicaProgram = 22;

// Drum keys of the General MIDI percussion map.
constexpr int Kick = 36;
constexpr int SideStick = 37;
constexpr int Snare = 38;
constexpr int ClosedHat = 42;
constexpr int CrashCymbal = 49;

// The melody, one string per bar, eight eighth-note slots each: a note name (octave 4
// holds middle C), "-" to hold the note before, "r" for a rest.
const char* const APart[] = {
    "d5 - b4 d5 g5 - d5 b4", "c5 b4 a4 b4 g4 - b4 d5",  "e5 - c5 e5 g5 - e5 c5",
    "d5 b4 g4 b4 d5 - r d5", "g5 f#5 g5 a5 b5 - a5 g5", "e5 f#5 g5 e5 c5 - e5 g5",
};
const char* const AFirstEnding[] = {"f#5 e5 d5 e5 f#5 a5 g5 f#5", "g5 - d5 b4 g4 - r r"};
const char* const ASecondEnding[] = {"a5 - f#5 d5 e5 f#5 g5 a5", "g5 - b5 - g5 - e5 f#5"};
const char* const BPart[] = {
    "g5 - e5 g5 c6 - b5 a5",   "g5 e5 c5 e5 g5 - a5 b5", "d6 - b5 g5 d5 - g5 b5",
    "a5 g5 f#5 g5 b5 - a5 g5", "e5 - g5 e5 c5 e5 g5 c6", "b5 - g5 b5 d6 - b5 g5",
};
const char* const BFirstEnding[] = {"a5 b5 a5 g5 f#5 e5 d5 f#5", "g5 - - d5 g5 - r r"};
// The last bar climbs back to the first note of the tune, so the loop runs on.
const char* const BSecondEnding[] = {"a5 - d6 - c6 a5 f#5 a5", "g5 - d5 b4 g4 a4 b4 c5"};

// The chord of every bar, A A B B.
const char ChordsA[] = "GGCGGCDG";
const char ChordsB[] = "CCGGCGDG";

std::vector<std::string> MelodyBars() {
    std::vector<std::string> bars;
    for (int pass = 0; pass < 2; ++pass) {
        bars.insert(bars.end(), std::begin(APart), std::end(APart));
        const char* const* ending = pass == 0 ? AFirstEnding : ASecondEnding;
        bars.insert(bars.end(), ending, ending + 2);
    }
    for (int pass = 0; pass < 2; ++pass) {
        bars.insert(bars.end(), std::begin(BPart), std::end(BPart));
        const char* const* ending = pass == 0 ? BFirstEnding : BSecondEnding;
        bars.insert(bars.end(), ending, ending + 2);
    }
    return bars;
}

std::string ChordBars() {
    const std::string round = std::string(ChordsA) + ChordsA + ChordsB + ChordsB;
    std::string all;
    for (int r = 0; r < TuneRounds; ++r) {
        all += round;
    }
    return all;
}

// How a bar is arranged: which time round the tune it falls in, and where in the round.
int RoundOf(int bar) {
    return bar / TuneFormBars;
}
int BarInRound(int bar) {
    return bar % TuneFormBars;
}
// The third round opens with a breakdown over the first A part and builds back up over
// the second.
bool Breakdown(int bar) {
    return RoundOf(bar) == 2 && BarInRound(bar) < 8;
}
bool BuildUp(int bar) {
    return RoundOf(bar) == 2 && BarInRound(bar) >= 8 && BarInRound(bar) < 16;
}

// The key number of a note name such as "f#5" or "bb4".
int KeyOf(const std::string& name) {
    static const int Steps[] = {9, 11, 0, 2, 4, 5, 7}; // a b c d e f g
    if (name.size() < 2 || name[0] < 'a' || name[0] > 'g') {
        throw std::runtime_error("tune: bad note name \"" + name + "\"");
    }
    int key = Steps[name[0] - 'a'];
    std::size_t at = 1;
    if (name[at] == '#') {
        ++key;
        ++at;
    } else if (name[at] == 'b') {
        --key;
        ++at;
    }
    if (at >= name.size() || !std::isdigit(static_cast<unsigned char>(name[at]))) {
        throw std::runtime_error("tune: bad note name \"" + name + "\"");
    }
    return key + 12 * (std::stoi(name.substr(at)) + 1);
}

// The notes of the chords for the accompaniment.
struct Chord {
    int BassRoot;
    int BassFifth;
    int Strum[4]; // guitar voicing, low to high
    int Banjo[4]; // roll notes; the last is the high drone string
};

Chord ChordOf(char name) {
    switch (name) {
    case 'G':
        return {43, 38, {55, 59, 62, 67}, {55, 59, 62, 67}};
    case 'C':
        return {48, 43, {55, 60, 64, 67}, {60, 64, 55, 67}};
    case 'D':
        return {50, 45, {54, 57, 62, 66}, {62, 66, 57, 69}};
    default:
        throw std::runtime_error(std::string("tune: unknown chord ") + name);
    }
}

// The note of G major that lies the given number of scale steps below a key: 1 and 2 for a
// bass walk up to it, 2 for a harmony a third under the tune.
int ScaleNoteBelow(int key, int steps) {
    // Pitch classes from C: C D E F# G A B.
    static const bool InScale[12] = {true, false, true,  false, true,  false,
                                     true, true,  false, true,  false, true};
    int k = key;
    for (int found = 0; found < steps;) {
        --k;
        if (InScale[k % 12]) {
            ++found;
        }
    }
    return k;
}

// Small, fixed variations of timing and loudness, as a band never plays two notes alike.
class Humaniser {
  public:
    int Vary(int range) {
        State = State * 1103515245u + 12345u;
        return static_cast<int>((State >> 16) % static_cast<std::uint32_t>(2 * range + 1)) - range;
    }

  private:
    std::uint32_t State = 0x7E57u;
};

// Where eighth slot s of a bar falls, with swing.
int SlotTick(int bar, int slot) {
    return bar * Bar + slot * Eighth + (slot % 2 == 1 ? Swing : 0);
}

struct Event {
    std::int64_t Tick;
    int Order; // at one tick: set-up first, then note-offs, then note-ons
    std::vector<std::uint8_t> Bytes;
};

class Score {
  public:
    void Setup(int channel, int program, int volume, int pan, int reverb) {
        if (channel != DrumChannel) {
            Add(0, 0,
                {static_cast<std::uint8_t>(0xC0 | channel), static_cast<std::uint8_t>(program)});
        }
        Control(channel, 7, volume);
        Control(channel, 10, pan);
        Control(channel, 91, reverb);
        Control(channel, 93, 0);
    }

    void Note(int channel, std::int64_t tick, int length, int key, int velocity) {
        const auto status = static_cast<std::uint8_t>(channel);
        const auto k = static_cast<std::uint8_t>(std::clamp(key, 0, 127));
        const auto v = static_cast<std::uint8_t>(std::clamp(velocity, 1, 127));
        Add(tick, 2, {static_cast<std::uint8_t>(0x90 | status), k, v});
        Add(tick + std::max(1, length), 1, {static_cast<std::uint8_t>(0x80 | status), k, 0});
    }

    void Meta(std::int64_t tick, int type, const std::vector<std::uint8_t>& data) {
        std::vector<std::uint8_t> bytes = {0xFF, static_cast<std::uint8_t>(type),
                                           static_cast<std::uint8_t>(data.size())};
        bytes.insert(bytes.end(), data.begin(), data.end());
        Add(tick, 0, bytes);
    }

    // The file: header, then one track with every event in time order.
    std::vector<std::uint8_t> Encode(std::int64_t endTick) {
        std::stable_sort(Events.begin(), Events.end(), [](const Event& a, const Event& b) {
            return a.Tick != b.Tick ? a.Tick < b.Tick : a.Order < b.Order;
        });
        std::vector<std::uint8_t> track;
        std::int64_t now = 0;
        for (const Event& e : Events) {
            if (e.Tick > endTick) {
                throw std::runtime_error("tune: a note runs past the end of the file");
            }
            PutVarLength(track, e.Tick - now);
            now = e.Tick;
            track.insert(track.end(), e.Bytes.begin(), e.Bytes.end());
        }
        PutVarLength(track, endTick - now);
        track.insert(track.end(), {0xFF, 0x2F, 0x00});

        std::vector<std::uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1};
        file.push_back(static_cast<std::uint8_t>(TicksPerQuarter >> 8));
        file.push_back(static_cast<std::uint8_t>(TicksPerQuarter & 0xFF));
        file.insert(file.end(), {'M', 'T', 'r', 'k'});
        const auto size = static_cast<std::uint32_t>(track.size());
        for (int shift = 24; shift >= 0; shift -= 8) {
            file.push_back(static_cast<std::uint8_t>((size >> shift) & 0xFF));
        }
        file.insert(file.end(), track.begin(), track.end());
        return file;
    }

  private:
    void Control(int channel, int controller, int value) {
        Add(0, 0,
            {static_cast<std::uint8_t>(0xB0 | channel), static_cast<std::uint8_t>(controller),
             static_cast<std::uint8_t>(value)});
    }

    void Add(std::int64_t tick, int order, std::vector<std::uint8_t> bytes) {
        Events.push_back({tick, order, std::move(bytes)});
    }

    static void PutVarLength(std::vector<std::uint8_t>& out, std::int64_t value) {
        std::uint8_t groups[5];
        int count = 0;
        auto v = static_cast<std::uint32_t>(value);
        do {
            groups[count++] = static_cast<std::uint8_t>(v & 0x7F);
            v >>= 7;
        } while (v != 0 && count < 5);
        while (count > 1) {
            out.push_back(static_cast<std::uint8_t>(groups[--count] | 0x80));
        }
        out.push_back(groups[0]);
    }

    std::vector<Event> Events;
};

// A note of the tune: where it starts and how long it lasts, in ticks.
struct MelodyNote {
    int Start;
    int Length;
    int Key;
};

// The melody bars read into notes; a held note may run across a bar line.
std::vector<MelodyNote> MelodyNotes() {
    const std::vector<std::string> form = MelodyBars();
    std::vector<MelodyNote> notes;
    bool holding = false;
    auto finish = [&](int endTick) {
        if (holding) {
            notes.back().Length = endTick - notes.back().Start;
            holding = false;
        }
    };
    for (std::size_t bar = 0; bar < static_cast<std::size_t>(TuneBars); ++bar) {
        std::istringstream tokens(form[bar % form.size()]);
        std::string token;
        int slot = 0;
        while (tokens >> token) {
            const int tick = SlotTick(static_cast<int>(bar), slot);
            if (token == "r") {
                finish(tick);
            } else if (token != "-") {
                finish(tick);
                notes.push_back({tick, 0, KeyOf(token)});
                holding = true;
            }
            ++slot;
        }
        if (slot != 8) {
            throw std::runtime_error("tune: bar " + std::to_string(bar % form.size() + 1) +
                                     " of the melody does not have eight slots");
        }
    }
    finish(TuneBars * Bar);
    return notes;
}

// The lead fiddle plays the tune in the first and third rounds, the harmonica in the
// second. In the breakdown the fiddle plays it softly an octave down. The second fiddle
// joins for the repeat of each part, a third under the tune, as twin fiddles do, and for
// the whole of the last B part.
void WriteFiddles(Score& score, Humaniser& human) {
    for (const MelodyNote& note : MelodyNotes()) {
        const int bar = note.Start / Bar;
        // Bowed notes are nearly legato; the first of a bar is leaned on.
        const bool downbeat = note.Start % Bar < Swing;
        const int length = note.Length * 9 / 10;
        const int accent = downbeat ? 10 : 0;
        if (RoundOf(bar) == 1) {
            score.Note(HarmonicaChannel, note.Start + human.Vary(3), length, note.Key,
                       88 + accent + human.Vary(5));
        } else if (Breakdown(bar)) {
            score.Note(FiddleChannel, note.Start + human.Vary(3), length, note.Key - 12,
                       74 + accent + human.Vary(5));
        } else {
            score.Note(FiddleChannel, note.Start + human.Vary(3), length, note.Key,
                       92 + accent + human.Vary(5));
        }
        const bool repeat = BarInRound(bar) % 16 >= 8;
        const bool finale = RoundOf(bar) == 2 && BarInRound(bar) >= 16;
        if ((repeat || finale) && !Breakdown(bar)) {
            score.Note(HarmonyChannel, note.Start + human.Vary(4), length,
                       ScaleNoteBelow(note.Key, 2), 78 + (downbeat ? 8 : 0) + human.Vary(5));
        }
    }
}

void WriteBanjo(Score& score, Humaniser& human, const std::string& chords) {
    // A forward roll: thumb, index, middle across the strings, the drone string ringing.
    static const int Roll[8] = {0, 1, 3, 0, 2, 3, 1, 3};
    for (int bar = 0; bar < TuneBars; ++bar) {
        const Chord chord = ChordOf(chords[static_cast<std::size_t>(bar)]);
        for (int slot = 0; slot < 8; ++slot) {
            const bool accent = slot == 0 || slot == 3 || slot == 6;
            score.Note(BanjoChannel, SlotTick(bar, slot), Eighth + Eighth / 2,
                       chord.Banjo[Roll[slot]], 70 + (accent ? 12 : 0) + human.Vary(4));
        }
    }
}

void WriteGuitar(Score& score, Humaniser& human, const std::string& chords) {
    for (int bar = 0; bar < TuneBars; ++bar) {
        if (Breakdown(bar)) {
            continue;
        }
        const Chord chord = ChordOf(chords[static_cast<std::size_t>(bar)]);
        // The chop on beats two and four, strummed down from the low string.
        for (const int beat : {1, 3}) {
            const int tick = bar * Bar + beat * TicksPerQuarter;
            for (int string = 0; string < 4; ++string) {
                score.Note(GuitarChannel, tick + 9 * string, 190 - 9 * string, chord.Strum[string],
                           84 + human.Vary(4));
            }
        }
        // A light upstroke on the last off-beat.
        const int up = SlotTick(bar, 7);
        for (int string = 3; string >= 1; --string) {
            score.Note(GuitarChannel, up + 8 * (3 - string), 110, chord.Strum[string],
                       56 + human.Vary(3));
        }
    }
}

void WriteBass(Score& score, Humaniser& human, const std::string& chords) {
    for (int bar = 0; bar < TuneBars; ++bar) {
        const Chord chord = ChordOf(chords[static_cast<std::size_t>(bar)]);
        const char next = chords[static_cast<std::size_t>((bar + 1) % TuneBars)];
        const int start = bar * Bar;
        score.Note(BassChannel, start, 400, chord.BassRoot, 100 + human.Vary(4));
        if (next != chords[static_cast<std::size_t>(bar)]) {
            // Walk up into the next chord.
            const int target = ChordOf(next).BassRoot;
            score.Note(BassChannel, start + 2 * TicksPerQuarter, 400, ScaleNoteBelow(target, 2),
                       90 + human.Vary(4));
            score.Note(BassChannel, start + 3 * TicksPerQuarter, 400, ScaleNoteBelow(target, 1),
                       94 + human.Vary(4));
        } else {
            score.Note(BassChannel, start + 2 * TicksPerQuarter, 400, chord.BassFifth,
                       92 + human.Vary(4));
        }
    }
}

void WriteDrums(Score& score, Humaniser& human) {
    for (int bar = 0; bar < TuneBars; ++bar) {
        const int start = bar * Bar;
        if (bar % 16 == 0 && !Breakdown(bar)) {
            score.Note(DrumChannel, start, 120, CrashCymbal, 64);
        }
        // The breakdown keeps only the kick on the one and the side stick.
        for (const int beat : {0, 2}) {
            if (beat == 0 || !Breakdown(bar)) {
                score.Note(DrumChannel, start + beat * TicksPerQuarter, 120, Kick,
                           80 + human.Vary(4));
            }
        }
        for (const int beat : {1, 3}) {
            score.Note(DrumChannel, start + beat * TicksPerQuarter, 120, SideStick,
                       (Breakdown(bar) ? 56 : 66) + human.Vary(5));
        }
        if (Breakdown(bar) && bar % 8 != 7) {
            continue;
        }
        // Every eighth bar ends on a little snare fill into the next phrase.
        const bool fill = bar % 8 == 7;
        for (int slot = 0; slot < 8; ++slot) {
            if (fill && slot >= 5) {
                score.Note(DrumChannel, SlotTick(bar, slot), 100, Snare,
                           44 + 8 * (slot - 5) + human.Vary(3));
                continue;
            }
            // The hats come back in through the build-up, quiet at first.
            const int softer = BuildUp(bar) ? 10 - 10 * (BarInRound(bar) - 8) / 8 : 0;
            score.Note(DrumChannel, SlotTick(bar, slot), 100, ClosedHat,
                       (slot % 2 == 0 ? 46 : 32) - softer + human.Vary(4));
        }
    }
}

} // namespace

std::vector<std::uint8_t> BuildTuneMidi(double tailSeconds) {
    Score score;
    const auto tempo = static_cast<std::uint32_t>(TuneMicrosPerQuarter);
    score.Meta(0, 0x51,
               {static_cast<std::uint8_t>(tempo >> 16),
                static_cast<std::uint8_t>((tempo >> 8) & 0xFF),
                static_cast<std::uint8_t>(tempo & 0xFF)});
    score.Meta(0, 0x58, {4, 2, 24, 8});
    score.Setup(FiddleChannel, FiddleProgram, 112, 52, 48);
    score.Setup(BanjoChannel, BanjoProgram, 112, 96, 36);
    score.Setup(GuitarChannel, GuitarProgram, 116, 36, 36);
    score.Setup(BassChannel, BassProgram, 108, 64, 20);
    score.Setup(HarmonyChannel, FiddleProgram, 96, 80, 52);
    score.Setup(HarmonicaChannel, HarmonicaProgram, 104, 58, 44);
    score.Setup(DrumChannel, 0, 118, 64, 30);

    Humaniser human;
    const std::string chords = ChordBars();
    WriteFiddles(score, human);
    WriteBanjo(score, human, chords);
    WriteGuitar(score, human, chords);
    WriteBass(score, human, chords);
    WriteDrums(score, human);

    const auto tailTicks =
        static_cast<std::int64_t>(tailSeconds * 1e6 / TuneMicrosPerQuarter * TicksPerQuarter);
    return score.Encode(static_cast<std::int64_t>(TuneBars) * Bar + tailTicks);
}

} // namespace content

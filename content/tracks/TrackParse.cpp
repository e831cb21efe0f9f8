// The track compiler's first step: the source's directives and sections, read line by
// line into a ParsedSource, before anything is checked as a whole.
#include "tracks/TrackCompilerSteps.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace content {

namespace {

// Strips '\r' as well, so sources with Windows line ends parse the same. Text of blanks alone
// becomes empty, which Parse skips.
std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return "";
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

} // namespace

// Whole numbers only; anything else in the field is an error.
int Compiler::ParseInt(const std::string& text, int line, const char* what) const {
    // Six characters at most, sign included, keep the value between -99999 and 999999, so atoi
    // cannot overflow. The permitted range of a field is the caller's to check.
    if (text.empty() || text.size() > 6 ||
        text.find_first_not_of("-0123456789") != std::string::npos) {
        Fail(line, std::string("expected a whole number for ") + what + ", found \"" + text + "\"");
    }
    return std::atoi(text.c_str());
}

// Commas count as blanks, and runs of blanks as one, so "12 40", "12,40" and "12, 40" all give the
// same two words.
std::vector<std::string> Compiler::Words(const std::string& text) const {
    std::string spaced = text;
    std::replace(spaced.begin(), spaced.end(), ',', ' ');
    std::istringstream in(spaced);
    std::vector<std::string> words;
    std::string word;
    while (in >> word) {
        words.push_back(word);
    }
    return words;
}

// Splits at the first colon. A second one, as in 2:30:10, lands in the seconds and is refused by
// ParseInt, as is an empty side such as ":30".
void Compiler::ParseTime(const std::string& value, int line) {
    const auto colon = value.find(':');
    if (colon == std::string::npos) {
        Fail(line, "the time limit is written minutes:seconds, e.g. 2:30");
    }
    Parsed.Minutes = ParseInt(value.substr(0, colon), line, "the minutes");
    Parsed.Seconds = ParseInt(value.substr(colon + 1), line, "the seconds");
    // Minutes must fit the single byte EncodeTrack gives them, and 0:00 is refused because it
    // leaves no time to race.
    if (Parsed.Minutes < 0 || Parsed.Minutes > 255 || Parsed.Seconds < 0 || Parsed.Seconds > 59 ||
        Parsed.Minutes * 60 + Parsed.Seconds == 0) {
        Fail(line, "the time limit must be 0:01 to 255:59");
    }
    Parsed.HasTime = true;
}

// Handles a line outside the sections. Setting section is how it tells Parse to send the following
// lines elsewhere until "end".
void Compiler::ParseDirective(const std::string& text, int line, std::string& section) {
    const auto space = text.find_first_of(" \t");
    // Without a blank, space is npos: the key is then the whole line and the value is empty.
    const std::string key = text.substr(0, space);
    const std::string value = space == std::string::npos ? "" : Trim(text.substr(space));
    if (key == "name") {
        Parsed.Name = value;
    } else if (key == "time") {
        ParseTime(value, line);
    } else if (key == "spacing") {
        Parsed.Spacing = ParseInt(value, line, "the spacing");
        if (Parsed.Spacing < 1 || Parsed.Spacing > MapTiles) {
            Fail(line, "the spacing must be 1 to 64 tiles");
        }
    } else if (key == "cell") {
        const std::vector<std::string> w = Words(value);
        if (w.size() != 5) {
            Fail(line, "a cell is written: cell X Y SHEET COLUMN ROW");
        }
        // Only the numbers are read here; ApplyOverrides checks their ranges. Braces evaluate left
        // to right, so the first bad field is the one reported.
        Parsed.Overrides.push_back({ParseInt(w[0], line, "x"), ParseInt(w[1], line, "y"),
                                    ParseInt(w[2], line, "the sheet"),
                                    ParseInt(w[3], line, "the column"),
                                    ParseInt(w[4], line, "the row"), line});
    } else if (key == "terrain" || key == "scenery" || key == "route") {
        if (!value.empty()) {
            Fail(line, "\"" + key + "\" starts a section and takes nothing after it");
        }
        // Lines are counted from 1, so a RouteLine of 0 means no route has begun. CheckLegs also
        // reports an empty route at that line.
        if ((key == "terrain" && !Parsed.Terrain.empty()) ||
            (key == "scenery" && !Parsed.Scenery.empty()) ||
            (key == "route" && Parsed.RouteLine != 0)) {
            Fail(line, "the " + key + " section is given twice");
        }
        section = key;
        if (key == "route") {
            Parsed.RouteLine = line;
        }
    } else {
        Fail(line, "unknown directive \"" + key + "\"");
    }
}

void Compiler::ParseRoutePoint(const std::string& text, int line) {
    const std::vector<std::string> w = Words(text);
    if (w.size() != 2) {
        Fail(line, "a route point is written as tile x and tile y, e.g. 12 40");
    }
    const int x = ParseInt(w[0], line, "x");
    const int y = ParseInt(w[1], line, "y");
    // LayRoute indexes its grids without checking bounds. It can because both ends of a straight
    // leg are on the map, and so is every tile between them.
    if (x < 0 || x >= MapTiles || y < 0 || y >= MapTiles) {
        Fail(line, "route point " + Describe(x, y) + " is outside the map (0 to 63)");
    }
    Parsed.Route.push_back({{x, y}, line});
}

// A two-state reader: with section empty a line is a directive, otherwise it belongs to the open
// section. Failures throw, so later steps run only on a source that passed the checks at the end.
void Compiler::Parse() {
    std::istringstream in(Source);
    std::string raw;
    std::string section;
    int line = 0;
    int sectionLine = 0;
    while (std::getline(in, raw)) {
        // Counted before blank and comment lines are skipped, so the numbers in messages match the
        // source.
        ++line;
        const auto hash = raw.find('#');
        const std::string text = Trim(hash == std::string::npos ? raw : raw.substr(0, hash));
        if (text.empty()) {
            continue;
        }
        if (section.empty()) {
            ParseDirective(text, line, section);
            // Set after every directive, yet correct for the message below: while a section is
            // open no directive is parsed, so this stays at the line that opened it.
            sectionLine = line;
            continue;
        }
        // Recognised only inside a section; elsewhere "end" fails as an unknown directive.
        if (text == "end") {
            section.clear();
            continue;
        }
        if (section == "terrain") {
            // Rows are stored as text with their line numbers; their width and characters are not
            // examined here.
            Parsed.Terrain.push_back({line, text});
        } else if (section == "scenery") {
            Parsed.Scenery.push_back({line, text});
        } else {
            ParseRoutePoint(text, line);
        }
    }
    if (!section.empty()) {
        Fail(sectionLine, "the " + section + " section has no \"end\"");
    }
    // Something left out has no line of its own, so these errors name the last line read. Scenery
    // is not demanded here.
    if (!Parsed.HasTime) {
        Fail(line, "the time limit is missing (time M:SS)");
    }
    if (Parsed.Terrain.empty()) {
        Fail(line, "the terrain section is missing");
    }
    if (Parsed.RouteLine == 0) {
        Fail(line, "the route section is missing");
    }
}

} // namespace content

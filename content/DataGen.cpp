// woolrun-data: makes the game's data directory from the sources in content/, checks a
// data directory, or writes the desktop icons.
#include "Content.h"

#include <cstdio>
#include <cstring>
#include <exception>

namespace {

// Yields exit status 2, which keeps a wrong command line apart from the 1 that main returns for a
// caught exception.
int Usage() {
    std::fprintf(stderr,
                 "usage: woolrun-data build DIR   write the game's data into DIR\n"
                 "       woolrun-data check DIR   report every problem of a data directory\n"
                 "       woolrun-data icon DIR    write the desktop icons into DIR\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        return Usage();
    }
    const char* command = argv[1];
    const char* dir = argv[2];
    try {
        // The writers run in turn and have no status to return, so an exception is what stops a
        // build; files written before it stay on disk.
        if (std::strcmp(command, "build") == 0) {
            content::WriteImages(dir);
            content::WriteSounds(dir);
            content::WriteTracks(dir);
            return 0;
        }
        if (std::strcmp(command, "check") == 0) {
            return content::CheckData(dir);
        }
        if (std::strcmp(command, "icon") == 0) {
            content::WriteIcons(dir);
            return 0;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "woolrun-data: %s\n", error.what());
        return 1;
    }
    // Reached only when the argument count was right but the command matched none of the three
    // words.
    return Usage();
}

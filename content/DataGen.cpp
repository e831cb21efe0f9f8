// woolrun-data: makes the game's data directory from the sources in content/.
#include "Content.h"

#include <cstdio>
#include <cstring>
#include <exception>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: woolrun-data build|check|icon DIR\n");
        return 2;
    }
    try {
        if (std::strcmp(argv[1], "build") == 0) {
            content::WriteImages(argv[2]);
            content::WriteSounds(argv[2]);
            content::WriteTracks(argv[2]);
            return 0;
        }
        if (std::strcmp(argv[1], "check") == 0) {
            return content::CheckData(argv[2]);
        }
        if (std::strcmp(argv[1], "icon") == 0) {
            content::WriteIcons(argv[2]);
            return 0;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "woolrun-data: %s\n", error.what());
        return 1;
    }
    std::fprintf(stderr, "usage: woolrun-data build|check|icon DIR\n");
    return 2;
}

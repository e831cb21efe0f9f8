// woolrun-data: makes the game's data directory from the sources in content/.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[1], "build") != 0 && std::strcmp(argv[1], "check") != 0)) {
        std::fprintf(stderr, "usage: woolrun-data build|check DIR\n");
        return 2;
    }
    return 0;
}

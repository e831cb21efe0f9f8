// What the fuzz targets share.
#include "FuzzSupport.h"

#include "common/DataKeys.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

void EnterScratchDir(const char* prefix) {
    // mkdtemp fills in the X's in place, so this must be a writable string; afterwards it holds
    // the real directory name.
    std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    fs::current_path(pattern);
}

void WriteInput(const std::string& path, const std::uint8_t* data, std::size_t size,
                bool scrambled) {
    const fs::path target(path);
    // A bare name such as settings.cfg has no parent to create.
    if (target.has_parent_path()) {
        fs::create_directories(target.parent_path());
    }
    // The fuzzer's input is const, so scrambling goes into a copy.
    std::vector<char> bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>(scrambled ? DataKeys::Scramble(data[i]) : data[i]);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Catches a failed open as well, since the stream stays failed through the write.
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::abort();
    }
}

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        // Aborting, unlike throwing, cannot be caught by a target's own handlers, and the fuzzer
        // records the input as a crash.
        std::abort();
    }
}

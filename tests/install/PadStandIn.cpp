// Stands in for the gamepad companion in the launcher's tests: writes how it was started
// (its arguments, process name, environment, and the program of the process it was given)
// to the file WOOLRUN_PAD_RECORD names, then ends.
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

extern char** environ;

int main(int argc, char** argv) {
    const char* const record = std::getenv("WOOLRUN_PAD_RECORD");
    if (record == nullptr) {
        return 1;
    }
    std::ofstream out(std::string(record) + ".part");
    out << "argv:";
    for (int i = 0; i < argc; ++i) {
        out << ' ' << argv[i];
    }
    std::ifstream comm("/proc/self/comm");
    std::string name;
    std::getline(comm, name);
    out << "\ncomm: " << name << "\n";
    if (argc == 3) {
        char game[4096] = {};
        const std::string exe = std::string("/proc/") + argv[2] + "/exe";
        const ssize_t length = readlink(exe.c_str(), game, sizeof game - 1);
        out << "game: " << (length > 0 ? std::string(game, static_cast<std::size_t>(length)) : "")
            << "\n";
    }
    for (char** entry = environ; *entry != nullptr; ++entry) {
        out << "env: " << *entry << "\n";
    }
    out.close();
    // Whole or not at all, for the test that waits for it.
    return std::rename((std::string(record) + ".part").c_str(), record) == 0 ? 0 : 1;
}

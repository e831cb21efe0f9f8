// Tells which files of a directory are opened, as they are: one line with the file's name
// for each open, until the program is ended. The key soak (scripts/soak-keys) watches the
// game's track directory with it, so that it knows which track each race loads without
// tracing the game (the leak checker cannot stop a traced process's threads).
//
//   woolrun_open_watch DIR
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("Usage: woolrun_open_watch DIR\n", stderr);
        return 2;
    }
    const int watch = inotify_init1(IN_CLOEXEC);
    if (watch < 0 || inotify_add_watch(watch, argv[1], IN_OPEN) < 0) {
        std::perror(argv[1]);
        return 1;
    }
    // Ready once the watch stands: what opens after this line is seen.
    std::puts("watching");
    std::fflush(stdout);
    alignas(inotify_event) std::array<char, 4096> events{};
    for (;;) {
        const ssize_t got = read(watch, events.data(), events.size());
        if (got <= 0) {
            return 1;
        }
        for (ssize_t at = 0; at < got;) {
            const auto* const event = reinterpret_cast<const inotify_event*>(events.data() + at);
            if (event->len > 0) {
                std::puts(event->name);
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
        std::fflush(stdout);
    }
}

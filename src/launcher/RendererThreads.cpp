// The software renderer's thread count for the game.
#include "launcher/RendererThreads.h"

namespace {
// From this many cores on, a second rasterizer thread draws a race frame in about half the
// wall time, which shows a key's effect about 1.5 ms sooner for a few per cent more CPU.
// With fewer cores it would take a core the rest of the desktop needs.
constexpr unsigned CoresForTwoThreads = 4;
} // namespace

std::optional<std::string> RendererThreads(const Environment& player, unsigned cores) {
    if (player.Get("LP_NUM_THREADS") || cores < CoresForTwoThreads) {
        return std::nullopt;
    }
    return "2";
}

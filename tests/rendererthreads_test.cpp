// The launcher's choice of the software renderer's thread count.
#include "launcher/RendererThreads.h"

#include <gtest/gtest.h>

namespace {

TEST(RendererThreads, TwoFromFourCoresUnlessThePlayerChose) {
    struct Case {
        const char* PlayerValue; // null: not set
        unsigned Cores;
        std::optional<std::string> Expected;
    };
    const Case cases[] = {
        {nullptr, 1, std::nullopt}, {nullptr, 3, std::nullopt}, {nullptr, 4, "2"},
        {nullptr, 16, "2"},         {"1", 16, std::nullopt},    {"8", 4, std::nullopt},
        {"", 16, std::nullopt}, // set but empty is still the player's
    };
    for (const Case& c : cases) {
        Environment player;
        if (c.PlayerValue != nullptr) {
            player.Set("LP_NUM_THREADS", c.PlayerValue);
        }
        EXPECT_EQ(RendererThreads(player, c.Cores), c.Expected)
            << "player " << (c.PlayerValue != nullptr ? c.PlayerValue : "(unset)") << ", "
            << c.Cores << " cores";
    }
}

} // namespace

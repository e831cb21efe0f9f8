// The one error of the companion: why there is no gamepad this time.
#pragma once

#include <stdexcept>
#include <string>

namespace pad {

// Raised when the companion cannot work (no display, no XTest, SDL will not start); the
// program says why in one line and ends, and the game plays on without it.
class Unavailable : public std::runtime_error {
  public:
    explicit Unavailable(const std::string& why) : std::runtime_error(why) {}
};

} // namespace pad

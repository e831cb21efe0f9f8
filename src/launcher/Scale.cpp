// Reading and writing scale factors.
#include "launcher/Scale.h"

std::optional<Scale> Scale::FromText(const std::string& text) {
    if (text == "1.5") {
        return OneAndAHalf();
    }
    // One or two digits, no sign, no leading zero: "02", "+2" and "2.0" are not factors.
    const bool digits = !text.empty() && text.size() <= 2 &&
                        text.find_first_not_of("0123456789") == std::string::npos && text[0] != '0';
    if (!digits) {
        return std::nullopt;
    }
    return Whole(std::stoi(text));
}

std::string Scale::Text() const {
    return Halves % 2 == 0 ? std::to_string(Halves / 2) : std::to_string(Halves / 2) + ".5";
}

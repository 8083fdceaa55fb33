#pragma once
// The --seed option of trevola-play and the web page: the seconds since
// midnight that the machine's clock reports at start, which seed the
// program's random colours. Whole or fractional seconds within one day.

#include <optional>
#include <string>
#include <string_view>

namespace trevola::backends {

inline constexpr double kSecondsPerDay = 86'400.0;

// A whole or fractional decimal number of at least 0, the whole of `text`
// (no blanks, sign, hexadecimal, infinity or NaN), as the command lines take
// their numbers; nothing when it is not one.
std::optional<double> parseDecimal(std::string_view text);

// The seed `text` names, or nothing when it is no number from 0 up to (not
// including) 86400.
std::optional<double> parseSeed(std::string_view text);

// What to tell the user about a refused seed.
std::string seedRefusal(std::string_view text);

}  // namespace trevola::backends

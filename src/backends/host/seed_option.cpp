#include "backends/host/seed_option.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace trevola::backends {

namespace {

// A decimal number as std::from_chars reads one: no blanks, sign, hexadecimal,
// infinity or NaN. (Emscripten's library has no from_chars for double, so
// strtod reads the number once it has passed this.)
bool decimalNumber(std::string_view text) {
  if (text.empty() || std::isdigit(static_cast<unsigned char>(text[0])) == 0) return false;
  return text.find_first_of("xX") == std::string_view::npos;
}

}  // namespace

std::optional<double> parseDecimal(std::string_view text) {
  if (!decimalNumber(text)) return std::nullopt;
  const std::string copy(text);
  char* end = nullptr;
  const double number = std::strtod(copy.c_str(), &end);
  const bool whole = end == copy.c_str() + copy.size();
  if (!whole || !std::isfinite(number)) return std::nullopt;
  return number;
}

std::optional<double> parseSeed(std::string_view text) {
  const auto seed = parseDecimal(text);
  if (!seed || *seed >= kSecondsPerDay) return std::nullopt;
  return seed;
}

std::string seedRefusal(std::string_view text) {
  return "--seed needs seconds since midnight, 0 to 86399, not '" + std::string(text) + "'";
}

}  // namespace trevola::backends

#include "machine/random.h"

#include <cmath>

#include "machine/machine.h"

namespace trevola::machine {

void Random::seed(double value) {
  // Mix the integer and fractional parts so that nearby seeds differ at once.
  const double whole = std::floor(value);
  const auto seconds = static_cast<std::uint32_t>(static_cast<std::int64_t>(whole));
  const auto fraction = static_cast<std::uint32_t>((value - whole) * 65536.0);
  state_ = seconds * 2654435761u ^ fraction ^ 0x9E3779B9u;
  next();
}

float Random::next() {
  // 32-bit linear congruential step; the top 24 bits make an exact float in [0, 1).
  state_ = state_ * 1664525u + 1013904223u;
  return static_cast<float>(state_ >> 8) / 16777216.0f;
}

int randomColour(Machine& machine, int k, int c) {
  // Two roundings in single precision, the product's and the sum's. A fused
  // multiply-add rounds once and can land on the other side of a half, so the
  // build turns contraction off (-ffp-contract=off in CMakeLists.txt): without
  // it aarch64 would draw other colours than x86-64 and the web page, and a
  // journal would not replay alike.
  const float r = machine.rnd();
  return roundToInt(static_cast<double>(static_cast<float>(k) * r + static_cast<float>(c)));
}

}  // namespace trevola::machine

#pragma once
// The program's uniform generator of single-precision reals in [0, 1).

#include <cstdint>

namespace trevola::platform {

class Random {
 public:
  // Seeds from a real, as the program does with the seconds since midnight.
  void seed(double value);
  float next();

 private:
  std::uint32_t state_ = 0x50000;
};

}  // namespace trevola::platform

#pragma once
// The program's uniform generator of single-precision reals in [0, 1).

#include <cstdint>

namespace trevola::machine {

class Machine;

class Random {
 public:
  // Seeds from a real, as the program does with the seconds since midnight.
  void seed(double value);
  float next();

 private:
  std::uint32_t state_ = 0x50000;
};

// R(k, c): k x r + c to the nearest integer, ties to even, r a fresh draw in
// [0, 1) from the machine's generator.
int randomColour(Machine& machine, int k, int c);

}  // namespace trevola::machine

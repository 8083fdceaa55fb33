// The machine itself: the virtual clock and its service calls, the font and
// palette, random numbers and time, program end and the failure screen. The
// services have a file each: drawing, blocks, text, input, files.

#include "machine/machine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "machine/host_port.h"

extern const unsigned char kCp437Font8x8[];
extern const unsigned char kVgaPalette[];

namespace trevola::machine {

std::span<const std::uint8_t, 2048> font8x8() {
  return std::span<const std::uint8_t, 2048>(kCp437Font8x8, 2048);
}

std::span<const std::uint8_t, 768> defaultPalette() {
  return std::span<const std::uint8_t, 768>(kVgaPalette, 768);
}

std::array<std::uint8_t, 3> paletteRgb(int colour) {
  const auto entry = defaultPalette().subspan(static_cast<std::size_t>(colour & 0xFF) * 3, 3);
  auto widen = [](std::uint8_t six) { return static_cast<std::uint8_t>(six << 2 | six >> 4); };
  return {widen(entry[0]), widen(entry[1]), widen(entry[2])};
}

int nearestPaletteColour(std::array<std::uint8_t, 3> rgb, int colours) {
  int best = 0;
  int bestDistance = std::numeric_limits<int>::max();
  for (int c = 0; c < colours; ++c) {
    const auto entry = paletteRgb(c);
    int distance = 0;
    for (std::size_t i = 0; i < 3; ++i) {
      const int d = int{rgb[i]} - int{entry[i]};
      distance += d * d;
    }
    if (distance < bestDistance) {
      best = c;
      bestDistance = distance;
    }
  }
  return best;
}

Machine::Machine(std::filesystem::path currentDirectory)
    : host_(std::make_unique<HostPort>(*this)), files_(std::move(currentDirectory)) {}

Machine::~Machine() = default;

void Machine::advance(Micros micros) {
  now_ += micros;
  if (backend_ != nullptr) backend_->tick(*host_);
}

void Machine::advanceByHost(Micros micros) {
  if (tap_ != nullptr) tap_->clockAdvanced(now_, micros);
  now_ += micros;
}

void Machine::advanceFractional(double micros) {
  fraction_ += micros;
  const double whole = std::floor(fraction_);
  fraction_ -= whole;
  now_ += static_cast<Micros>(whole);
}

void Machine::service(Micros cost) {
  advance(cost::kServiceCall + cost);
}

[[noreturn]] void Machine::endProgram() {
  programReturned();
  throw MachineHalt{0};
}

void Machine::programReturned() {
  if (tap_ != nullptr) tap_->programEnded(now_);
}

// ---------------------------------------------------------------- random, time

float Machine::rnd() {
  service(0);
  return random_.next();
}

double Machine::timer() {
  service(0);
  const double seconds = backend_ != nullptr ? backend_->secondsSinceMidnight() : 0.0;
  if (tap_ != nullptr) tap_->clockRead(now_, seconds);
  return seconds;
}

// ---------------------------------------------------------------- failure

[[noreturn]] void Machine::fail(std::string_view message, std::string_view place) {
  failed_ = true;
  files_.closeAll();
  world_.active = false;
  pointerCounter_ = -1;
  std::fill(memory_.begin(), memory_.begin() + kScreenBytes, 0);
  cursorRow_ = 1;
  cursorColumn_ = 1;
  textColour_ = 7;
  print(std::string(message) + " in " + std::string(place), true);
  print("", true);
  print("Hit any key to return to system", true);
  while (pollKeyboard().empty()) {
  }
  videoMode_ = kTextModeInitial;
  programReturned();
  throw MachineHalt{1};
}

int runAttached(Machine& machine, Backend& backend, const std::function<int(Machine&)>& program) {
  // Detached again however the program leaves, so the machine never keeps a
  // pointer to a back-end that is gone.
  struct Attachment {
    Machine& machine;
    ~Attachment() { machine.attach(nullptr); }
  } attachment{machine};
  machine.attach(&backend);
  try {
    // A halt from a service is the host's end or the program's own (endProgram,
    // fail), which the tap has heard of already; a return is the program's own.
    const int code = program(machine);
    machine.programReturned();
    return code;
  } catch (const MachineHalt& halt) {
    return halt.exitCode;
  }
}

}  // namespace trevola::machine

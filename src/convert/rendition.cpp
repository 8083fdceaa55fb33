/*
 * Turns SGR parameters into the two PC colour numbers of a cell. select and selectTrueColour store
 * state: two colours, each marked basic or not, and the bold, blink and reverse flags.
 * foreground() and background() work out brightness and reversal from it at each call, so bold may
 * come before or after the colour it brightens. The state carries over from one sequence to the
 * next until a parameter or reset() changes it.
 */
#include "convert/rendition.h"

#include <array>

#include "convert/ansi_tokens.h"
#include "machine/machine.h"

namespace trevola::convert {

namespace {

// SGR colour numbers 0..7 in the order of the PC's colour numbers.
constexpr std::array<std::uint8_t, 8> kAnsiToPc{0, 4, 2, 6, 1, 5, 3, 7};

// The casts keep the low 8 bits, so callers must pass 0..255; selections are checked with
// isColourValue first.
std::uint8_t nearest(int red, int green, int blue) {
  return static_cast<std::uint8_t>(machine::nearestPaletteColour(
      {static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
       static_cast<std::uint8_t>(blue)},
      16));
}

// Colour N of the 256: the 16, then a 6 x 6 x 6 cube, then 24 greys.
std::uint8_t fromIndexed(int n) {
  if (n < 8) return kAnsiToPc[static_cast<std::size_t>(n)];
  if (n < 16) return static_cast<std::uint8_t>(kAnsiToPc[static_cast<std::size_t>(n - 8)] + 8);
  if (n < 232) {
    // The cube steps 0 to 5 become 0, 95, 135, 175, 215 and 255. For n = 196, cube is 180, which
    // splits into steps 5, 0 and 0, so nearest gets 255, 0, 0.
    const auto level = [](int v) { return v == 0 ? 0 : 55 + 40 * v; };
    const int cube = n - 16;
    return nearest(level(cube / 36), level(cube / 6 % 6), level(cube % 6));
  }
  const int grey = 8 + 10 * (n - 232);
  return nearest(grey, grey, grey);
}

bool isColourValue(int v) {
  return v >= 0 && v <= 255;
}

int valueAt(const std::vector<int>& parameters, std::size_t at) {
  return at < parameters.size() ? parameters[at] : kOmitted;
}

}  // namespace

void Rendition::reset() {
  foreground_ = {7, true};
  background_ = {0, true};
  bold_ = blink_ = reverse_ = false;
}

// The colour of 38 or 48 at `at`: 5;N or 2;R;G;B, or with ':' 5:N, 2:R:G:B or
// 2:SPACE:R:G:B. Returns the index of its last parameter.
std::size_t Rendition::extendedColour(const std::vector<int>& parameters,
                                      const std::vector<bool>& joined, std::size_t at, bool& valid,
                                      std::uint8_t& pc) const {
  // With ':' parameters, end stops one past the run that belongs to this 38 or 48, so end - 1 is
  // the last of them whatever their number.
  std::size_t end = at + 1;
  const bool subParameters = end < parameters.size() && joined[end];
  if (subParameters) {
    while (end < parameters.size() && joined[end]) ++end;
  }
  const int kind = valueAt(parameters, at + 1);
  if (kind == 5) {
    const int n = valueAt(parameters, at + 2);
    valid = isColourValue(n);
    if (valid) pc = fromIndexed(n);
    return subParameters ? end - 1 : at + 2;
  }
  // 38:2::R:G:B makes end - at 6, so the values start at at + 3; 38:2:R:G:B makes it 5, and they
  // start at at + 2.
  if (kind == 2) {
    // With sub-parameters a colour space may come before the three values.
    const std::size_t first = subParameters && end - at >= 6 ? at + 3 : at + 2;
    const int r = valueAt(parameters, first), g = valueAt(parameters, first + 1),
              b = valueAt(parameters, first + 2);
    valid = isColourValue(r) && isColourValue(g) && isColourValue(b);
    if (valid) pc = nearest(r, g, b);
    return subParameters ? end - 1 : at + 4;
  }
  valid = false;
  // In the ';' form nothing tells how many values an unknown kind takes, so the rest of the
  // sequence is skipped rather than applied as SGR numbers.
  return subParameters ? end - 1 : parameters.size();
}

int Rendition::select(const std::vector<int>& parameters, const std::vector<bool>& joined) {
  if (parameters.empty()) reset();
  int extended = 0;
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    const int p = parameters[i] == kOmitted ? 0 : parameters[i];
    if (p == 38 || p == 48) {
      bool valid = false;
      std::uint8_t pc = 0;
      // Moves i to the colour's last parameter; otherwise 38;5;1 would also switch on blink and
      // bold. A selection that is not valid is stepped over too and leaves the earlier colour.
      i = extendedColour(parameters, joined, i, valid, pc);
      if (!valid) continue;
      (p == 38 ? foreground_ : background_) = {pc, false};
      ++extended;
    } else if (p == 0) {
      reset();
    } else if (p == 1 || p == 22) {
      bold_ = p == 1;
    } else if (p == 5 || p == 6 || p == 25) {
      blink_ = p != 25;
    } else if (p == 7 || p == 27) {
      reverse_ = p == 7;
    } else if (p >= 30 && p <= 37) {
      foreground_ = {kAnsiToPc[static_cast<std::size_t>(p - 30)], true};
    } else if (p == 39) {
      foreground_ = {7, true};
    } else if (p >= 40 && p <= 47) {
      background_ = {kAnsiToPc[static_cast<std::size_t>(p - 40)], true};
    } else if (p == 49) {
      background_ = {0, true};
    } else if (p >= 90 && p <= 97) {
      // Marked not basic because the 8 is already in the number: 91 gives 4 + 8 = 12, with or
      // without bold.
      foreground_ = {static_cast<std::uint8_t>(kAnsiToPc[static_cast<std::size_t>(p - 90)] + 8),
                     false};
    } else if (p >= 100 && p <= 107) {
      background_ = {static_cast<std::uint8_t>(kAnsiToPc[static_cast<std::size_t>(p - 100)] + 8),
                     false};
    }
  }
  return extended;
}

// The values are all checked before a colour is stored, so a false return leaves the rendition as
// it was.
bool Rendition::selectTrueColour(const std::vector<int>& parameters) {
  if (parameters.size() != 4 || (parameters[0] != 0 && parameters[0] != 1)) return false;
  for (std::size_t i = 1; i < 4; ++i) {
    if (!isColourValue(parameters[i])) return false;
  }
  const Colour colour{nearest(parameters[1], parameters[2], parameters[3]), false};
  (parameters[0] == 1 ? foreground_ : background_) = colour;
  return true;
}

std::uint8_t Rendition::brightened(Colour colour, bool bright) const {
  return static_cast<std::uint8_t>(colour.pc | (bright && colour.basic ? 8 : 0));
}

// Bold stays with the stored foreground and iCE blink with the stored background, even when the
// two are swapped: bold and reverse on the default colours give foreground 0 on background 15.
std::uint8_t Rendition::foreground() const {
  return reverse_ ? brightened(background_, blink_ && ice_) : brightened(foreground_, bold_);
}

std::uint8_t Rendition::background() const {
  return reverse_ ? brightened(foreground_, bold_) : brightened(background_, blink_ && ice_);
}

}  // namespace trevola::convert

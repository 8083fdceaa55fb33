#pragma once
// The colours a terminal writes characters in, as SGR sequences set them: the
// 16 colours with bold and blink, reverse video, the bright colours 90..97 and
// 100..107, and 256-colour and true-colour selections taken as the nearest of the 16.

#include <cstdint>
#include <vector>

namespace trevola::convert {

class Rendition {
 public:
  // With `ice`, blink means a bright background (iCE colours) instead of blinking.
  explicit Rendition(bool ice) : ice_(ice) {}

  // Applies one SGR sequence's parameters (with `joined` marking ':' sub-parameters);
  // returns the 256-colour and true-colour selections among them.
  int select(const std::vector<int>& parameters, const std::vector<bool>& joined);
  // PabloDraw's true colour, ESC [ 0 ; R ; G ; B t for the background and 1 for
  // the foreground; false when the parameters are no such colour.
  bool selectTrueColour(const std::vector<int>& parameters);
  void reset();

  // The colours of a cell written now.
  std::uint8_t foreground() const;
  std::uint8_t background() const;
  // Whether a cell written now blinks, which a still picture cannot show.
  bool blinks() const { return blink_ && !ice_; }

 private:
  struct Colour {
    std::uint8_t pc = 0;
    bool basic = true;  // one of 30..37 or 40..47, which bold or iCE blink brightens
  };
  std::size_t extendedColour(const std::vector<int>& parameters, const std::vector<bool>& joined,
                             std::size_t at, bool& valid, std::uint8_t& pc) const;
  std::uint8_t brightened(Colour colour, bool bright) const;

  bool ice_;
  Colour foreground_{7, true};
  Colour background_{0, true};
  bool bold_ = false;
  bool blink_ = false;
  bool reverse_ = false;
};

}  // namespace trevola::convert

#pragma once
// The page around the program: the 320 x 200 screen canvas in the default
// palette, the pointer on a canvas of its own above it (so the screen canvas
// holds screen memory alone), their 4:3 letterboxed place in the stage element,
// and full screen; the program's sleeps, and what it tells the page.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "backends/host/pointer_spot.h"
#include "backends/host/window_layout.h"
#include "machine/host_port.h"

namespace trevola::backends {

class WebPage {
 public:
  WebPage();

  // Draws what differs from what is shown; returns whether anything did.
  bool show(std::span<const std::uint8_t> screen, const PointerSpot& pointer);
  // Fits the canvases into the stage again, by a whole number when the page
  // asks for sharp pixels; call when the page's size or that choice changed.
  void layout();
  // The screen pixel under a point in the page's client coordinates, clamped
  // to the screen's edges.
  ScreenPoint screenPixelAt(int clientX, int clientY) const;
  bool insideStage(int clientX, int clientY) const;
  void toggleFullScreen();
  void focusStage();
  bool stageHasFocus() const;

 private:
  bool presentScreen(std::span<const std::uint8_t> screen);

  std::array<std::uint32_t, 256> palette_{};  // RGBA as the canvas stores it
  std::vector<std::uint32_t> pixels_;         // what the canvas shows
  std::vector<std::uint32_t> arrow_;          // the pointer, with transparent surroundings
  std::vector<std::uint8_t> shownScreen_;
  PointerSpot shownPointer_{};
  bool firstFrame_ = true;
  Rect stage_{};  // in client coordinates
  Rect shown_{};  // where the screen is, in client coordinates
};

// Whether the browser hides the page (another tab, a minimised window).
bool pageHidden();
// Sleeps until input arrives or `millis` have passed, letting the page run.
void sleepUntilInput(int millis);
// Ends such a sleep at once.
void wakeForInput();
// Seconds since local midnight by the browser's clock.
double browserSecondsSinceMidnight();
// Tells the page how far the program has taken the input (read by the tests).
void reportInputState(std::size_t keysWaiting, std::size_t eventsQueued);
void reportProgramEnded(int exitCode);
// Whether the page asked the program to end, to resume a session instead.
bool leaveRequested();

}  // namespace trevola::backends

/*
 * Compares each new screen with the one last shown and sends the page only the changed rectangle,
 * converted through the palette; the pointer goes separately. layout() asks the page for the
 * stage's box and derives from it both the canvases' place and the rectangle that mouse positions
 * are mapped through, so the two agree only if it runs again after a change of size. The free
 * functions at the end pass sleeps, wake-ups and reports to the page's JavaScript.
 */
#include "backends/web/web_page.h"

#include <algorithm>
#include <cstring>

#include "backends/web/canvas_colours.h"
#include "backends/web/web_library.h"
#include "machine/pointer_shape.h"

namespace trevola::backends {

namespace {

// Sharp pixels: the largest whole multiple of 320 x 240 that fits, centred;
// where not even one fits, the plain letterbox.
Rect wholeNumberFit(int width, int height) {
  // The tighter direction decides: a 1000 x 800 stage gives min(3, 3) = 3, so 960 x 720 placed at
  // (20, 40).
  const int times = std::min(width / kShownWidth, height / kShownHeight);
  if (times < 1) return letterbox(width, height);
  const int fitWidth = times * kShownWidth;
  const int fitHeight = times * kShownHeight;
  return {(width - fitWidth) / 2, (height - fitHeight) / 2, fitWidth, fitHeight};
}

bool inside(const Rect& r, int x, int y) {
  return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

// The rectangle around the pixels where `screen` differs from `shown`; empty
// when they are equal.
Rect changedArea(std::span<const std::uint8_t> screen, std::span<const std::uint8_t> shown) {
  constexpr auto kWidth = static_cast<std::size_t>(machine::kScreenWidth);
  // The bounds start inside out, so the first changed row sets them all, and a screen without
  // changes leaves right at 0, which gives the empty result.
  int left = machine::kScreenWidth, top = machine::kScreenHeight, right = 0, bottom = 0;
  for (int y = 0; y < machine::kScreenHeight; ++y) {
    const std::uint8_t* now = screen.data() + static_cast<std::size_t>(y) * kWidth;
    const std::uint8_t* was = shown.data() + static_cast<std::size_t>(y) * kWidth;
    if (std::memcmp(now, was, kWidth) == 0) continue;
    // memcmp found a difference in this row, so neither this search nor the backward one below can
    // run past the row. `last` ends one past the final difference: changes at columns 10 and 14
    // give 10 and 15, a width of 5.
    const auto first = std::mismatch(now, now + kWidth, was).first - now;
    std::size_t last = kWidth;
    while (now[last - 1] == was[last - 1]) --last;
    left = std::min(left, static_cast<int>(first));
    right = std::max(right, static_cast<int>(last));
    top = std::min(top, y);
    bottom = y + 1;
  }
  return right > left ? Rect{left, top, right - left, bottom - top} : Rect{};
}

}  // namespace

WebPage::WebPage()
    : palette_(canvasPalette()),
      pixels_(machine::kScreenBytes),
      arrow_(canvasArrow()),
      shownScreen_(machine::kScreenBytes) {
  layout();
}

// A hidden page presents nothing; what changed meanwhile is shown when it is back.
bool WebPage::show(std::span<const std::uint8_t> screen, const PointerSpot& pointer) {
  // Leaves before shownScreen_ and shownPointer_ are touched, so the next comparison is still with
  // what was last drawn.
  if (pageHidden()) return false;
  const bool screenChanged = presentScreen(screen);
  const bool pointerMoved = firstFrame_ || pointer != shownPointer_;
  if (pointerMoved) {
    shownPointer_ = pointer;
    trevola_present_pointer(pointer.visible, pointer.x, pointer.y, arrow_.data(),
                            machine::pointer::kWidth, machine::pointer::kHeight);
  }
  // Comes after both drawing steps, which read firstFrame_ themselves to draw regardless of any
  // difference.
  if (firstFrame_) trevola_first_frame();
  firstFrame_ = false;
  return screenChanged || pointerMoved;
}

// Only the rectangle around what changed is compared further, converted to
// the canvas's colours and handed to the page, which draws only it again: a
// frame of the screen saver changes one line.
bool WebPage::presentScreen(std::span<const std::uint8_t> screen) {
  // The first frame skips the comparison: shownScreen_ starts as zeros, so pixels of colour 0
  // would count as already drawn.
  const Rect area = firstFrame_ ? Rect{0, 0, machine::kScreenWidth, machine::kScreenHeight}
                                : changedArea(screen, shownScreen_);
  if (area.width == 0) return false;
  for (int y = area.y; y < area.y + area.height; ++y) {
    const auto from = static_cast<std::size_t>(y * machine::kScreenWidth + area.x);
    const auto to = from + static_cast<std::size_t>(area.width);
    // The remembered screen and the converted pixels change over the same span, which keeps them
    // describing the same picture.
    std::copy(screen.begin() + from, screen.begin() + to, shownScreen_.begin() + from);
    std::transform(screen.begin() + from, screen.begin() + to, pixels_.begin() + from,
                   [this](std::uint8_t index) { return palette_[index]; });
  }
  trevola_present_screen(pixels_.data(), area.x, area.y, area.width, area.height);
  return true;
}

void WebPage::layout() {
  // Four numbers for the box, then the page's choice of sharp pixels.
  int box[5] = {};
  trevola_stage_box(box);
  stage_ = {box[0], box[1], box[2], box[3]};
  const bool sharp = box[4] != 0;
  // An empty stage counts as one pixel, so the fit never gets a zero size.
  const int width = std::max(stage_.width, 1);
  const int height = std::max(stage_.height, 1);
  const Rect fit = sharp ? wholeNumberFit(width, height) : letterbox(width, height);
  trevola_place_canvases(fit.x, fit.y, fit.width, fit.height);
  // The fit is relative to the stage, but mouse events come in client coordinates, hence the
  // stage's origin is added.
  shown_ = {stage_.x + fit.x, stage_.y + fit.y, fit.width, fit.height};
}

ScreenPoint WebPage::screenPixelAt(int clientX, int clientY) const {
  return backends::screenPixelAt(shown_, clientX, clientY);
}

bool WebPage::insideStage(int clientX, int clientY) const {
  return inside(stage_, clientX, clientY);
}

void WebPage::toggleFullScreen() {
  trevola_toggle_full_screen();
}

void WebPage::focusStage() {
  trevola_focus_stage();
}

bool WebPage::stageHasFocus() const {
  return trevola_stage_has_focus() != 0;
}

bool pageHidden() {
  return trevola_page_hidden() != 0;
}

void sleepUntilInput(int millis) {
  trevola_sleep_until_input(millis);
}

void wakeForInput() {
  trevola_wake();
}

double browserSecondsSinceMidnight() {
  return trevola_seconds_since_midnight();
}

void reportInputState(std::size_t keysWaiting, std::size_t eventsQueued) {
  trevola_report_input(static_cast<int>(keysWaiting), static_cast<int>(eventsQueued));
}

void reportProgramEnded(int exitCode) {
  trevola_report_end(exitCode);
}

bool leaveRequested() {
  return trevola_leave_requested() != 0;
}

}  // namespace trevola::backends

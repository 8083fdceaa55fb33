/*
 * Paints the window into a new pixel buffer in layers: black, the picture of the moment, the small
 * frames, then the bar with its marks and text, so that later layers cover earlier ones. The
 * layout comes from places() and the column functions, and the frames from a store that a replay
 * may still be filling. Nothing is kept between calls, so a later drawing picks up whatever has
 * been made since.
 */
#include "history/history_picture.h"

#include <algorithm>
#include <array>

#include "journal/replay.h"

namespace trevola::history {

namespace {

constexpr std::uint32_t kBlack = 0xff000000;
constexpr std::uint32_t kBarEmpty = 0xff202020;
constexpr std::uint32_t kBarMade = 0xff505058;
constexpr std::uint32_t kFrameWaiting = 0xff101010;
constexpr std::uint32_t kWritten = 0xffffd000;
constexpr std::uint32_t kShown = 0xffffffff;
constexpr std::uint32_t kText = 0xffc8e8ff;

std::array<std::uint32_t, 256> argbPalette() {
  std::array<std::uint32_t, 256> argb{};
  for (int i = 0; i < 256; ++i) {
    const auto rgb = machine::paletteRgb(i);
    argb[static_cast<std::size_t>(i)] =
        0xff000000u | std::uint32_t{rgb[0]} << 16 | std::uint32_t{rgb[1]} << 8 | rgb[2];
  }
  return argb;
}

// Holds a reference to the caller's pixels, row after row without gaps, so the buffer must have
// width * height elements and outlive the canvas.
struct Canvas {
  std::vector<std::uint32_t>& pixels;
  int width;
  int height;
  std::array<std::uint32_t, 256> palette = argbPalette();

  void fill(const Rect& area, std::uint32_t colour) {
    const int right = std::min(area.x + area.width, width);
    const int bottom = std::min(area.y + area.height, height);
    for (int y = std::max(area.y, 0); y < bottom; ++y)
      std::fill(pixels.begin() + y * width + std::max(area.x, 0),
                pixels.begin() + y * width + right, colour);
  }

  // Text in the machine's 8 x 8 font, each font pixel `scale` window pixels.
  void text(const std::string& line, int left, int top, int scale, std::uint32_t colour) {
    const auto glyphs = machine::font8x8();
    for (std::size_t i = 0; i < line.size(); ++i) {
      const auto code = static_cast<unsigned char>(line[i]);
      for (int row = 0; row < 8; ++row) {
        // The font has eight bytes for a character, one for each row from the top: row 2 of "A"
        // (65) is byte 65 * 8 + 2 = 522. The highest bit is the leftmost pixel.
        const std::uint8_t bits = glyphs[code * 8u + static_cast<unsigned>(row)];
        for (int bit = 0; bit < 8; ++bit) {
          // Clear bits draw nothing, so the bar and its marks show through between the strokes.
          if (((bits >> (7 - bit)) & 1) == 0) continue;
          // At scale 2, bit 3 of the third character (i = 2) starts (2 * 8 + 3) * 2 = 38 columns
          // right of `left`.
          const int x = left + (static_cast<int>(i) * 8 + bit) * scale;
          fill({x, top + row * scale, scale, scale}, colour);
        }
      }
    }
  }

  // The 320 x 200 picture of palette indices, scaled into `area` without smoothing.
  void scaled(const std::vector<std::uint8_t>& picture, const Rect& area) {
    if (area.width <= 0 || area.height <= 0) return;
    for (int y = std::max(area.y, 0); y < std::min(area.y + area.height, height); ++y) {
      // The offset counts from the area's own top, not from the clipped one, so a picture cut by
      // the window's edge keeps its scale. In an area 400 high, the row 101 down shows screen row
      // 101 * 200 / 400 = 50.
      const int sy = (y - area.y) * machine::kScreenHeight / area.height;
      const std::uint8_t* row = picture.data() + sy * machine::kScreenWidth;
      std::uint32_t* out = pixels.data() + y * width;
      for (int x = std::max(area.x, 0); x < std::min(area.x + area.width, width); ++x)
        out[x] = palette[row[(x - area.x) * machine::kScreenWidth / area.width]];
    }
  }
};

// A line across the timeline at `at`, a little wider in a larger window.
Rect markAt(const Places& places, machine::Micros at, machine::Micros length, int top) {
  // A bar of 1200 columns gives a mark of 3, and anything narrower gives 2.
  const int wide = std::max(2, places.bar.width / 400);
  // Held back from the right edge, so a mark at the very end of the session keeps its full width
  // inside the bar.
  const int x = std::min(columnOf(places, at, length), places.bar.x + places.bar.width - wide);
  return {x, top, wide, places.bar.y + places.bar.height - top};
}

void drawSmallFrames(Canvas& canvas, const Places& places, const History& history) {
  const machine::Micros length = history.facts().length;
  // These two answers come under separate locks while the replay may add frames between them; an
  // old value merely leaves a small frame waiting until the next drawing.
  const machine::Micros made = history.frames().madeUntil();
  const bool finished = history.frames().finished();
  for (int i = 0; i < smallFrames(places); ++i) {
    const Rect slot = smallFrame(places, i);
    const Rect inner{slot.x + 1, slot.y + 1, slot.width - 2, slot.height - 2};
    const machine::Micros at = smallFrameMoment(places, i, length);
    // Beyond the frames made, at() answers with the last one, which would show a wrong picture
    // while the replay still runs. Such moments are therefore drawn as waiting until it has
    // finished.
    const auto frame = finished || at <= made ? history.frames().at(at) : std::nullopt;
    if (frame)
      canvas.scaled(frame->screen, inner);
    else
      canvas.fill(inner, kFrameWaiting);
  }
}

void drawBar(Canvas& canvas, const Places& places, const History& history, const View& view) {
  const machine::Micros length = history.facts().length;
  canvas.fill(places.bar, kBarEmpty);
  const bool finished = history.frames().finished();
  // The last frame falls on a multiple of the frame interval, often short of the session's length,
  // so a finished replay fills the bar outright.
  const int madeTo = finished ? places.bar.x + places.bar.width
                              : columnOf(places, history.frames().madeUntil(), length);
  canvas.fill({places.bar.x, places.bar.y, madeTo - places.bar.x, places.bar.height}, kBarMade);
  for (const machine::Micros written : history.facts().written)
    canvas.fill(markAt(places, written, length, places.bar.y), kWritten);
  // Starts at the top of the small frames and is drawn after the file marks, so it crosses the
  // whole timeline and stays visible over them.
  canvas.fill(markAt(places, view.moment, length, places.frames.y), kShown);
  // The moment and the length in the bar, for a window in full screen, which shows no title;
  // as large as the bar allows, and never wider than it.
  const std::string line = journal::sessionTimeText(view.moment) + " / " +
                           journal::sessionTimeText(length) + "  " + std::to_string(view.speed) +
                           "x";
  // The text's width at scale 1, with four characters to spare. For 20 characters it is 192; a bar
  // 800 wide and 34 high then allows min(32 / 8, 800 / 192) = 4.
  const int across = (static_cast<int>(line.size()) + 4) * 8;
  const int scale = std::max(1, std::min((places.bar.height - 2) / 8, places.bar.width / across));
  canvas.text(line, places.bar.x + scale * 2, places.bar.y + (places.bar.height - 8 * scale) / 2,
              scale, kText);
}

}  // namespace

std::vector<std::uint32_t> drawHistory(int width, int height, const History& history,
                                       const View& view) {
  std::vector<std::uint32_t> pixels(
      static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0)),
      kBlack);
  Canvas canvas{pixels, width, height};
  const Places shown = places(width, height);
  // Before the first frame is made there is no moment to show, and the picture's area stays black.
  if (const auto moment = history.frames().at(view.moment))
    canvas.scaled(picture(*moment), shown.picture);
  drawSmallFrames(canvas, shown, history);
  drawBar(canvas, shown, history, view);
  return pixels;
}

std::string historyTitle(const History& history, const View& view) {
  std::string title = "TREVOLA - history at " + journal::sessionTimeText(view.moment) + " of " +
                      journal::sessionTimeText(history.facts().length) + " - " +
                      std::to_string(view.speed) + "x" + (view.playing ? " playing" : "");
  // makeFrames() records a failure before it marks the frames finished, so for an instant the
  // title can carry both notes.
  if (!history.frames().finished()) title += " - making frames";
  if (!history.failure().empty()) title += " - " + history.failure();
  return title;
}

}  // namespace trevola::history

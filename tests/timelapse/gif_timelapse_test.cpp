// The time-lapse: a GIF that giflib reads back, with runs of identical frames
// merged and the size the scale asks for.

#include "timelapse/gif_timelapse.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include "support/harness.h"

namespace trevola {
namespace {

// Ten seconds on the title screen, then one key: one frame a second.
TEST(GifTimeLapse, MergesIdenticalFramesAndScales) {
  const testing::TempDir work;
  const auto file = work.path() / "lapse.gif";
  timelapse::GifTimeLapse lapse(file, {.every = 1'000'000, .scale = 2, .fps = 10});
  machine::Machine m(work.path());
  machine::HostPort host(m);
  for (int second = 0; second <= 10; ++second) {
    if (second == 5) m.setPixel(10, 10, 12);
    lapse.watch(host);
    host.advance(1'000'000);
  }
  std::string error;
  ASSERT_TRUE(lapse.finish(error)) << error;
  EXPECT_EQ(lapse.framesTaken(), 11);
  EXPECT_EQ(lapse.framesWritten(), 2);

  int code = 0;
  GifFileType* gif = DGifOpenFileName(file.c_str(), &code);
  ASSERT_NE(gif, nullptr) << GifErrorString(code);
  ASSERT_EQ(DGifSlurp(gif), GIF_OK);
  EXPECT_EQ(gif->SWidth, 640);
  EXPECT_EQ(gif->SHeight, 400);
  EXPECT_EQ(gif->ImageCount, 2);
  GraphicsControlBlock first{};
  DGifSavedExtensionToGCB(gif, 0, &first);
  EXPECT_EQ(first.DelayTime, 50);  // five merged frames at 10 a second
  DGifCloseFile(gif, &code);
}

// The first frame of the time-lapse of one moment with the pointer shown at
// (x, y), over a screen of colour 1, as indexed pixels.
std::vector<std::uint8_t> frameWithPointerAt(int x, int y) {
  const testing::TempDir work;
  const auto file = work.path() / "lapse.gif";
  timelapse::GifTimeLapse lapse(file, {});
  machine::Machine m(work.path());
  machine::HostPort host(m);
  for (int py = 0; py < 200; ++py) {
    for (int px = 0; px < 320; ++px) m.setPixel(px, py, 1);
  }
  m.mouse(1);
  host.setMouse(2 * x, y, 0);
  lapse.watch(host);
  std::string error;
  EXPECT_TRUE(lapse.finish(error)) << error;
  int code = 0;
  GifFileType* gif = DGifOpenFileName(file.c_str(), &code);
  EXPECT_NE(gif, nullptr) << GifErrorString(code);
  if (gif == nullptr) return {};
  std::vector<std::uint8_t> pixels;
  if (DGifSlurp(gif) == GIF_OK && gif->ImageCount == 1 &&
      gif->SavedImages[0].ImageDesc.Width == 320) {
    const GifByteType* bits = gif->SavedImages[0].RasterBits;
    pixels.assign(bits, bits + 320 * gif->SavedImages[0].ImageDesc.Height);
  }
  DGifCloseFile(gif, &code);
  return pixels;
}

// At the right edge only the pointer's first column is drawn: nothing of it
// wraps round into the rows below, nor past the frame's end at the bottom.
TEST(GifTimeLapse, APointerAtTheRightEdgeIsCutThere) {
  for (const int y : {100, 199}) {
    const std::vector<std::uint8_t> frame = frameWithPointerAt(319, y);
    ASSERT_EQ(frame.size(), 64000u) << y;
    EXPECT_NE(frame[static_cast<std::size_t>(y * 320 + 319)], 1) << "the pointer's tip at " << y;
    int elsewhere = 0;
    for (std::size_t i = 0; i < frame.size(); ++i) {
      if (i % 320 != 319 && frame[i] != 1) ++elsewhere;
    }
    EXPECT_EQ(elsewhere, 0) << "pixels of the pointer left of the edge, pointer at y " << y;
  }
}

}  // namespace
}  // namespace trevola

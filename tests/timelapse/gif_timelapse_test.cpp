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

}  // namespace
}  // namespace trevola

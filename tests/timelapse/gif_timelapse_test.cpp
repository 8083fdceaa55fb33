// The time-lapse: a GIF that giflib reads back, with runs of identical frames
// merged, frame delays that add up to the session's length however long a
// screen stands, the replay's final screen last, and the file's mode from the
// umask.

#include "timelapse/gif_timelapse.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <ostream>
#include <set>

#include "core/program.h"
#include "history/history.h"
#include "journal/journal_file.h"
#include "support/files.h"
#include "support/process.h"

namespace trevola {
namespace {

namespace fs = std::filesystem;

// A GIF read back whole through giflib.
class ReadGif {
 public:
  explicit ReadGif(const fs::path& file) {
    int code = 0;
    gif_ = DGifOpenFileName(file.c_str(), &code);
    if (gif_ == nullptr) {
      error_ = GifErrorString(code);
    } else if (DGifSlurp(gif_) != GIF_OK) {
      error_ = GifErrorString(gif_->Error);
    }
  }
  ~ReadGif() {
    if (gif_ != nullptr) DGifCloseFile(gif_, nullptr);
  }
  ReadGif(const ReadGif&) = delete;
  ReadGif& operator=(const ReadGif&) = delete;

  const std::string& error() const { return error_; }
  const GifFileType& operator*() const { return *gif_; }

  // Every frame's delay from its Graphic Control Extension, in centiseconds.
  std::vector<int> delays() const {
    std::vector<int> out;
    for (int i = 0; i < gif_->ImageCount; ++i) out.push_back(control(i).DelayTime);
    return out;
  }

  // The picture after the last frame: every frame drawn in turn over the one before.
  std::vector<std::uint8_t> finalPicture() const {
    std::vector<std::uint8_t> canvas(static_cast<std::size_t>(gif_->SWidth * gif_->SHeight));
    for (int i = 0; i < gif_->ImageCount; ++i) drawOver(canvas, i);
    return canvas;
  }

  // The picture after each frame, each as many times as its delay in centiseconds.
  std::vector<std::vector<std::uint8_t>> pictures() const {
    std::vector<std::vector<std::uint8_t>> shown;
    std::vector<std::uint8_t> canvas(static_cast<std::size_t>(gif_->SWidth * gif_->SHeight));
    for (int i = 0; i < gif_->ImageCount; ++i) {
      drawOver(canvas, i);
      shown.insert(shown.end(), static_cast<std::size_t>(std::max(control(i).DelayTime, 1)),
                   canvas);
    }
    return shown;
  }

 private:
  void drawOver(std::vector<std::uint8_t>& canvas, int i) const {
    const SavedImage& image = gif_->SavedImages[i];
    const GifImageDesc& at = image.ImageDesc;
    const int seeThrough = control(i).TransparentColor;
    for (int y = 0; y < at.Height; ++y) {
      for (int x = 0; x < at.Width; ++x) {
        const int pixel = image.RasterBits[y * at.Width + x];
        if (pixel == seeThrough) continue;
        canvas[static_cast<std::size_t>((at.Top + y) * gif_->SWidth + at.Left + x)] =
            static_cast<std::uint8_t>(pixel);
      }
    }
  }

  GraphicsControlBlock control(int image) const {
    GraphicsControlBlock block{};
    DGifSavedExtensionToGCB(gif_, image, &block);
    return block;
  }

  GifFileType* gif_ = nullptr;
  std::string error_;
};

// A time-lapse of a bare machine, one frame a second.
struct LapseRun {
  explicit LapseRun(timelapse::TimeLapseOptions options) : lapse(file, options) {}

  // Frames at 0, 1, ... `count` - 1 s, each after `change(second)`.
  void frames(int count, const std::function<void(int)>& change) {
    for (int second = 0; second < count; ++second) {
      if (second > 0) host.advance(1'000'000);
      change(second);
      lapse.watch(host);
    }
  }
  // Ends the GIF on the screen as it is: the reason it failed, or nothing.
  std::string finish() {
    std::string error;
    return lapse.finish(host, error) ? "" : error;
  }
  std::vector<std::uint8_t> screen() const { return {m.screen().begin(), m.screen().end()}; }

  testing::TempDir work;
  fs::path file = work.path() / "lapse.gif";
  machine::Machine m{work.path()};
  machine::HostPort host{m};
  timelapse::GifTimeLapse lapse;
};

// Eleven seconds, one pixel changed at the sixth: one frame a second.
TEST(GifTimeLapse, MergesIdenticalFramesAndScales) {
  LapseRun run({.every = 1'000'000, .scale = 2, .fps = 10});
  run.frames(11, [&](int second) {
    if (second == 5) run.m.setPixel(10, 10, 12);
  });
  ASSERT_EQ(run.finish(), "");
  EXPECT_EQ(run.lapse.framesTaken(), 11);
  EXPECT_EQ(run.lapse.framesWritten(), 2);

  const ReadGif gif(run.file);
  ASSERT_EQ(gif.error(), "");
  EXPECT_EQ((*gif).SWidth, 640);
  EXPECT_EQ((*gif).SHeight, 400);
  EXPECT_EQ(gif.delays(), (std::vector<int>{50, 60}));  // five and six merged frames
}

struct DelayCase {
  const char* name;
  int fps;
  int seconds;      // one frame a second
  bool everyFrame;  // a pixel changes every second, else the screen stands still
};

void PrintTo(const DelayCase& c, std::ostream* os) {
  *os << c.name;
}

class GifDelays : public ::testing::TestWithParam<DelayCase> {};

// A GIF frame's delay has 16 bits: a screen standing longer becomes several
// frames, and the delays together last as long as the frames taken at the rate.
TEST_P(GifDelays, AddUpToTheFramesTakenAtTheRate) {
  const DelayCase& c = GetParam();
  LapseRun run({.every = 1'000'000, .scale = 1, .fps = c.fps});
  run.frames(c.seconds, [&](int second) {
    if (c.everyFrame) run.m.setPixel(10, 10, second % 2 == 0 ? 12 : 0);
  });
  ASSERT_EQ(run.finish(), "");
  ASSERT_EQ(run.lapse.framesTaken(), c.seconds);

  const ReadGif gif(run.file);
  ASSERT_EQ(gif.error(), "");
  const std::vector<int> delays = gif.delays();
  EXPECT_EQ(std::accumulate(delays.begin(), delays.end(), 0), c.seconds * 100 / c.fps);
  for (const int delay : delays) {
    EXPECT_GE(delay, 1);
    EXPECT_LE(delay, 65535);
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, GifDelays,
                         ::testing::Values(DelayCase{"SevenHundredStillSeconds", 1, 700, false},
                                           DelayCase{"BeyondTwoLongestFrames", 1, 1500, false},
                                           DelayCase{"ThirdsOfASecond", 3, 30, true}),
                         [](const auto& test) { return std::string(test.param.name); });

struct FinalCase {
  const char* name;
  bool changeAtLastFrame;  // the last frame taken shows a screen of its own
};

void PrintTo(const FinalCase& c, std::ostream* os) {
  *os << c.name;
}

class GifFinalScreen : public ::testing::TestWithParam<FinalCase> {};

// Frames at 0, 1 and 2 s; the replay ends at 2.4 s on a screen no frame took.
TEST_P(GifFinalScreen, IsTheLastFrameAndTheLengthStays) {
  LapseRun run({.every = 1'000'000, .scale = 1, .fps = 10});
  run.frames(3, [&](int second) {
    if (second == 2 && GetParam().changeAtLastFrame) run.m.setPixel(200, 150, 9);
  });
  run.host.advance(400'000);
  run.m.setPixel(100, 50, 14);
  run.lapse.watch(run.host);
  ASSERT_EQ(run.finish(), "");
  EXPECT_EQ(run.lapse.framesTaken(), 3);

  const ReadGif gif(run.file);
  ASSERT_EQ(gif.error(), "");
  EXPECT_EQ(gif.finalPicture(), run.screen());
  const std::vector<int> delays = gif.delays();
  EXPECT_EQ(std::accumulate(delays.begin(), delays.end(), 0), 30);
}

INSTANTIATE_TEST_SUITE_P(Endings, GifFinalScreen,
                         ::testing::Values(FinalCase{"AfterAStillRun", false},
                                           FinalCase{"AfterAFrameOfItsOwn", true}),
                         [](const auto& test) { return std::string(test.param.name); });

struct ModeCase {
  mode_t umask;
  mode_t mode;
};

void PrintTo(const ModeCase& c, std::ostream* os) {
  *os << "umask " << std::oct << c.umask;
}

class GifFileMode : public ::testing::TestWithParam<ModeCase> {};

TEST_P(GifFileMode, IsTheUsualModeLessTheUmask) {
  const mode_t before = ::umask(GetParam().umask);
  LapseRun run({});
  ::umask(before);
  ASSERT_EQ(run.finish(), "");
  struct stat status {};
  ASSERT_EQ(::stat(run.file.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, GetParam().mode) << std::oct << GetParam().umask;
}

INSTANTIATE_TEST_SUITE_P(Umasks, GifFileMode,
                         ::testing::Values(ModeCase{022, 0644}, ModeCase{002, 0664},
                                           ModeCase{077, 0600}));

// A session recorded by trevola-play into `journal`: the title, then the help screen.
void recordSession(const fs::path& folder, const std::string& journal) {
  const testing::Ran recorded = testing::Command({TREVOLA_PLAY, "--seed", "3600", "--dir",
                                                  folder.string(), "--record", journal, "-"})
                                    .withInput("key space\nwait 1000\nkey h\nwait 1000\n")
                                    .run();
  ASSERT_EQ(recorded.status, 0) << recorded.errors;
}

// trevola-play's time-lapse of a recorded session ends on the screen the
// replay ends on (the help screen, which shows no pointer), though --every
// takes only the frame at the start, on the title.
TEST(PlayTimeLapse, EndsOnTheScreenTheReplayEndsOn) {
  const testing::TempDir work;
  const std::string journal = (work.path() / "session.trvj").string();
  ASSERT_NO_FATAL_FAILURE(recordSession(work.path(), journal));
  const fs::path gifFile = work.path() / "lapse.gif", screenFile = work.path() / "end.raw";
  const testing::Ran replayed =
      testing::Command({TREVOLA_PLAY, "--journal", journal, "--every", "60000", "--gif",
                        gifFile.string(), "--screen", screenFile.string()})
          .run();
  ASSERT_EQ(replayed.status, 0) << replayed.errors;

  const ReadGif gif(gifFile);
  ASSERT_EQ(gif.error(), "");
  EXPECT_EQ(gif.finalPicture(), testing::readFile(screenFile));
}

// With standard error not a terminal the frames are taken all the same, and
// the only line written is the summary at the end: no progress, no '\r'.
TEST(PlayTimeLapse, AwayFromATerminalOnlyTheSummaryIsWritten) {
  const testing::TempDir work;
  const std::string journal = (work.path() / "session.trvj").string();
  const testing::Ran recorded =
      testing::Command({TREVOLA_PLAY, "--dir", work.path().string(), "--record", journal, "-"})
          .withInput("key space\nwait 1000\nkey h\nwait 1000\n")
          .run();
  ASSERT_EQ(recorded.status, 0) << recorded.errors;
  const fs::path gifFile = work.path() / "lapse.gif";
  const testing::Ran replayed = testing::Command({TREVOLA_PLAY, "--journal", journal, "--every",
                                                  "10", "--gif", gifFile.string()})
                                    .run();
  ASSERT_EQ(replayed.status, 0) << replayed.errors;
  EXPECT_EQ(replayed.errors.find('\r'), std::string::npos) << replayed.errors;
  EXPECT_EQ(std::count(replayed.errors.begin(), replayed.errors.end(), '\n'), 1) << replayed.errors;
  EXPECT_EQ(replayed.errors.rfind("trevola-play: time-lapse of ", 0), 0u) << replayed.errors;
  const ReadGif gif(gifFile);
  ASSERT_EQ(gif.error(), "");
  EXPECT_GT((*gif).ImageCount, 2);
}

// At 100 frames a second each frame taken lasts one centisecond, so the GIF
// of trevola-play shows frame by frame what it took: the history window's
// frames of the same journal, pointer drawn in, up to the last, which is the
// replay's final screen.
TEST(PlayTimeLapse, ShowsTheHistorysFramesMomentByMoment) {
  const testing::TempDir work;
  const std::string journalFile = (work.path() / "session.trvj").string();
  const testing::Ran recorded =
      testing::Command({TREVOLA_PLAY, "--seed", "3600", "--dir", work.path().string(), "--record",
                        journalFile, "-"})
          .withInput(
              "key space\nwait 300\nclick left 210 185\nmove 30 30\npress left\n"
              "wait 300\nmove 60 40\nwait 300\nrelease\nwait 700\nmove 150 120\n"
              "wait 500\nmove 20 170\nwait 400\n")
          .run();
  ASSERT_EQ(recorded.status, 0) << recorded.errors;
  const fs::path gifFile = work.path() / "lapse.gif";
  const testing::Ran replayed = testing::Command({TREVOLA_PLAY, "--journal", journalFile, "--every",
                                                  "250", "--fps", "100", "--gif", gifFile.string()})
                                    .run();
  ASSERT_EQ(replayed.status, 0) << replayed.errors;

  auto loaded = journal::loadJournal(journalFile);
  ASSERT_TRUE(loaded.journal) << loaded.error;
  history::History history(std::move(*loaded.journal), core::trevolaMain, 250'000);
  history.makeFrames();
  const ReadGif gif(gifFile);
  ASSERT_EQ(gif.error(), "");
  const auto shown = gif.pictures();
  ASSERT_EQ(shown.size(), history.frames().frames());
  ASSERT_GE(shown.size(), 10u);
  std::set<std::vector<std::uint8_t>> different;
  for (std::size_t k = 0; k + 1 < shown.size(); ++k) {
    const auto frame = history.frames().at(static_cast<machine::Micros>(k) * 250'000);
    ASSERT_TRUE(frame) << k;
    EXPECT_EQ(shown[k], history::picture(*frame)) << "frame " << k;
    different.insert(shown[k]);
  }
  EXPECT_GE(different.size(), 4u) << "the pointer moves and the brush paints";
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
  host.setPointer(x, y, 0);
  lapse.watch(host);
  std::string error;
  EXPECT_TRUE(lapse.finish(host, error)) << error;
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

// Outputs are replaced whole: a time-lapse or a screen that cannot be written
// in full (files may not grow past 1 KiB here) leaves the old file as it was,
// and nothing beside it.
TEST(PlayTimeLapse, AFailedWriteLeavesTheOldFiles) {
  const testing::TempDir work;
  const std::string journal = (work.path() / "session.trvj").string();
  ASSERT_NO_FATAL_FAILURE(recordSession(work.path(), journal));
  work.write("lapse.gif", "old time-lapse");
  work.write("end.raw", "old screen");
  for (const std::vector<std::string>& outputs :
       {std::vector<std::string>{"--gif", "lapse.gif", "--scale", "4", "--force"},
        std::vector<std::string>{"--screen", "end.raw", "--force"}}) {
    std::vector<std::string> argv{TREVOLA_PLAY, "--journal", journal};
    argv.insert(argv.end(), outputs.begin(), outputs.end());
    const testing::Ran replayed =
        testing::Command(argv).in(work.path()).withFileSizeLimit(1024).run();
    EXPECT_NE(replayed.status, 0) << outputs[0];
    EXPECT_NE(replayed.errors.find("File too large"), std::string::npos) << replayed.errors;
  }
  EXPECT_EQ(work.readText("lapse.gif"), "old time-lapse");
  EXPECT_EQ(work.readText("end.raw"), "old screen");
  EXPECT_EQ(work.entries(), (std::vector<std::string>{"end.raw", "lapse.gif", "session.trvj"}));
}

}  // namespace
}  // namespace trevola

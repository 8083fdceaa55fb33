#include "timelapse/gif_timelapse.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "machine/pointer_shape.h"
#include "machine/replace_file.h"

namespace trevola::timelapse {

namespace {

constexpr int kWidth = machine::kScreenWidth;
constexpr int kHeight = machine::kScreenHeight;
constexpr std::uint8_t kWhite = 15;
constexpr std::uint8_t kBlack = 0;
// Unchanged pixels of a frame are written as this index, transparent, so that
// they compress to almost nothing; a frame that shows the colour itself is
// written whole.
constexpr std::uint8_t kSeeThrough = 255;
// The longest delay a frame holds, in centiseconds (16 bits).
constexpr std::int64_t kLongestDelay = 65535;

struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
};

// The rectangle in which the two frames differ; the whole frame when there is none before.
Box changedBox(const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after) {
  if (before.empty()) return {0, 0, kWidth, kHeight};
  // Starts inside out, so the first differing pixel sets all four sides. Differences at (5, 7) and
  // (9, 7) give {5, 7, 10, 8}.
  Box box{kWidth, kHeight, 0, 0};
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const auto i = static_cast<std::size_t>(y * kWidth + x);
      if (before[i] == after[i]) continue;
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
             std::max(box.bottom, y + 1)};
    }
  }
  if (box.right == 0) return {0, 0, 1, 1};  // a frame must hold at least one pixel
  return box;
}

// Opens the GIF for writing into the new file beside the target. giflib
// closes the descriptor it is given, so it gets a copy: the new file's own
// stays open to be synced once giflib is done.
GifFileType* openGif(const std::filesystem::path& file, const machine::ReplacementFile& output) {
  if (output.descriptor() < 0 || !output.error().empty())
    throw std::runtime_error("cannot write '" + file.string() + "': " + output.error());
  const int descriptor = ::fcntl(output.descriptor(), F_DUPFD_CLOEXEC, 0);
  if (descriptor < 0)
    throw std::runtime_error("cannot write '" + file.string() + "': " + std::strerror(errno));
  int error = 0;
  GifFileType* gif = EGifOpenFileHandle(descriptor, &error);
  if (gif != nullptr) return gif;
  ::close(descriptor);
  throw std::runtime_error("cannot write '" + file.string() + "': " + GifErrorString(error));
}

}  // namespace

struct GifTimeLapse::Gif {
  explicit Gif(const std::filesystem::path& target) : output(target) {}
  machine::ReplacementFile output;  // the old GIF stays until the new one is whole
  GifFileType* file = nullptr;
  bool failed = false;
  void check(int result) { failed = failed || result == GIF_ERROR; }
};

GifTimeLapse::GifTimeLapse(const std::filesystem::path& file, TimeLapseOptions options)
    : gif_(std::make_unique<Gif>(file)), options_(options) {
  options_.scale = std::clamp(options_.scale, 1, 16);
  options_.fps = std::clamp(options_.fps, 1, 100);
  gif_->file = openGif(file, gif_->output);
  GifColorType colours[256];
  for (int c = 0; c < 256; ++c) {
    const auto rgb = machine::paletteRgb(c);
    colours[c] = {rgb[0], rgb[1], rgb[2]};
  }
  ColorMapObject* map = GifMakeMapObject(256, colours);
  EGifSetGifVersion(gif_->file, true);
  gif_->check(
      EGifPutScreenDesc(gif_->file, kWidth * options_.scale, kHeight * options_.scale, 8, 0, map));
  GifFreeMapObject(map);
  // Played in a loop.
  static const GifByteType kNetscape[] = "NETSCAPE2.0";
  static const GifByteType kLoop[] = {1, 0, 0};
  gif_->check(EGifPutExtensionLeader(gif_->file, APPLICATION_EXT_FUNC_CODE));
  gif_->check(EGifPutExtensionBlock(gif_->file, 11, kNetscape));
  gif_->check(EGifPutExtensionBlock(gif_->file, 3, kLoop));
  gif_->check(EGifPutExtensionTrailer(gif_->file));
}

GifTimeLapse::~GifTimeLapse() {
  // Reached with an open file only when `finish` was not called; the pending frame is then not
  // written.
  if (gif_->file != nullptr) EGifCloseFile(gif_->file, nullptr);
}

GifTimeLapse::Frame GifTimeLapse::compose(const machine::HostPort& host) const {
  const auto screen = host.screen();
  Frame frame(screen.begin(), screen.end());
  if (!host.pointerVisible()) return frame;
  const machine::Pointer at = host.pointer();
  machine::pointer::overlay<std::uint8_t>(frame, kWidth, kHeight, at.x, at.y, kBlack, kWhite);
  return frame;
}

void GifTimeLapse::watch(const machine::HostPort& host) {
  if (host.now() < nextFrame_) return;
  Frame frame = compose(host);
  // Frames skipped by a jump of the clock show the same screen.
  int frames = 0;
  // With one second per frame, a next frame due at 3 s and a clock at 5.2 s, this counts three
  // frames and leaves the next due at 6 s.
  while (nextFrame_ <= host.now()) {
    nextFrame_ += options_.every;
    ++frames;
  }
  taken_ += frames;
  if (frame == pending_) {
    pendingRun_ += frames;
    return;
  }
  // Must run before `pending_` is replaced; on the first frame the run is still 0 and nothing is
  // written.
  writePending();
  pending_ = std::move(frame);
  pendingRun_ = frames;
}

// The final screen takes the place of the last frame taken when it differs
// from it: the last stretch of session time ends on it, and the GIF stays as
// long as the frames taken.
void GifTimeLapse::takeFinal(const machine::HostPort& host) {
  Frame frame = compose(host);
  if (pendingRun_ == 0) {
    ++taken_;  // nothing was watched: the final screen is the one frame
  } else if (frame == pending_) {
    return;
  } else {
    --pendingRun_;
    writePending();
  }
  pending_ = std::move(frame);
  pendingRun_ = 1;
}

// Where the GIF stands after `slots` frames taken. Frame delays are the steps
// between these, so that their rounding never adds up over a long session.
std::int64_t GifTimeLapse::centiseconds(std::int64_t slots) const {
  return slots * 100 / options_.fps;
}

// A run longer than one frame's delay holds is written as several frames,
// the later ones the same picture again.
void GifTimeLapse::writePending() {
  if (pendingRun_ == 0 || gif_->failed) return;
  std::int64_t delay = centiseconds(slotsWritten_ + pendingRun_) - centiseconds(slotsWritten_);
  slotsWritten_ += pendingRun_;
  pendingRun_ = 0;
  while (delay > 0 && !gif_->failed) {
    const std::int64_t part = std::min(delay, kLongestDelay);
    writeFrame(static_cast<int>(part));
    delay -= part;
  }
}

void GifTimeLapse::writeFrame(int delay) {
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  const bool seeThrough =
      !shown_.empty() && std::find(pending_.begin(), pending_.end(), kSeeThrough) == pending_.end();
  control.TransparentColor = seeThrough ? kSeeThrough : NO_TRANSPARENT_COLOR;
  control.DelayTime = delay;
  GifByteType extension[4];
  EGifGCBToExtension(&control, extension);
  gif_->check(EGifPutExtension(gif_->file, GRAPHICS_EXT_FUNC_CODE, 4, extension));
  const Box box = changedBox(shown_, pending_);
  const int k = options_.scale;
  const int width = (box.right - box.left) * k;
  gif_->check(EGifPutImageDesc(gif_->file, box.left * k, box.top * k, width,
                               (box.bottom - box.top) * k, false, nullptr));
  std::vector<GifPixelType> line(static_cast<std::size_t>(width));
  for (int y = box.top; y < box.bottom && !gif_->failed; ++y) {
    for (int x = 0; x < width; ++x) {
      const auto i = static_cast<std::size_t>(y * kWidth + box.left + x / k);
      const bool same = seeThrough && shown_[i] == pending_[i];
      line[static_cast<std::size_t>(x)] = same ? kSeeThrough : pending_[i];
    }
    for (int r = 0; r < k; ++r) gif_->check(EGifPutLine(gif_->file, line.data(), width));
  }
  shown_ = pending_;
  ++written_;
}

bool GifTimeLapse::finish(const machine::HostPort& host, std::string& error) {
  takeFinal(host);
  writePending();
  int code = 0;
  errno = 0;
  const bool closed = EGifCloseFile(gif_->file, &code) == GIF_OK;
  const int writeError = errno;
  gif_->file = nullptr;
  if (closed && !gif_->failed) {
    if (gif_->output.commit()) return true;
    error = gif_->output.error();
    return false;
  }
  error = closed ? "writing the GIF failed" : GifErrorString(code);
  // giflib's own words for a failed write leave out why: a full disk, a size limit.
  if (writeError != 0) error += std::string(": ") + std::strerror(writeError);
  return false;
}

}  // namespace trevola::timelapse

#pragma once
// A time-lapse of a replayed session as an animated GIF in the default
// palette, written through giflib: one frame for each stretch of session
// time, the pointer drawn in, runs of identical frames merged into one longer
// frame (split where it outlasts the longest delay a GIF frame holds), each
// frame only the rectangle that changed, and the replay's final screen last.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frames/session_frames.h"
#include "machine/host_port.h"

namespace trevola::timelapse {

struct TimeLapseOptions {
  machine::Micros every = 1'000'000;  // session time per frame
  int scale = 1;                      // each pixel as scale x scale
  int fps = 10;                       // playback rate
};

class GifTimeLapse {
 public:
  // Throws std::runtime_error when the file cannot be made.
  GifTimeLapse(const std::filesystem::path& file, TimeLapseOptions options);
  ~GifTimeLapse();
  GifTimeLapse(const GifTimeLapse&) = delete;
  GifTimeLapse& operator=(const GifTimeLapse&) = delete;

  // Called on every tick of the replay; takes a frame when one is due.
  void watch(const machine::HostPort& host);
  // Ends the GIF on the screen `host` shows now, the replay's final one, and
  // closes the file; false with the reason when it failed.
  bool finish(const machine::HostPort& host, std::string& error);

  int framesTaken() const { return taken_; }
  int framesWritten() const { return written_; }

 private:
  using Frame = std::vector<std::uint8_t>;
  void takeFinal(const machine::HostPort& host);
  std::int64_t centiseconds(std::int64_t slots) const;
  void writePending();
  void writeFrame(int delay);

  struct Gif;
  std::unique_ptr<Gif> gif_;
  TimeLapseOptions options_;
  frames::FrameTaker taker_;
  Frame shown_;    // what the GIF shows so far
  Frame pending_;  // the frame waiting for its length
  int pendingRun_ = 0;
  std::int64_t slotsWritten_ = 0;  // the frames taken that the GIF shows so far
  int taken_ = 0;
  int written_ = 0;
};

}  // namespace trevola::timelapse

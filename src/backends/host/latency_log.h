#pragma once
// Latency figures for the benchmarks, written only when asked for:
//   TREVOLA_LATENCY_LOG      one line "kind microseconds" per input event, from
//                            its arrival to the first frame after the program
//                            read the device concerned (kind: mouse or key);
//   TREVOLA_FIRST_FRAME_LOG  microseconds from process start to the first frame,
//                            as the back-end's clock of the process age says,
//                            and the presentation path ("65000 software").

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "machine/host_port.h"

namespace trevola::backends {

class LatencyLog {
 public:
  // An empty path turns that log off. processAge gives the microseconds since
  // the process started.
  LatencyLog(std::string latencyPath, std::string firstFramePath,
             std::function<machine::Micros()> processAge);
  ~LatencyLog();
  LatencyLog(const LatencyLog&) = delete;
  LatencyLog& operator=(const LatencyLog&) = delete;

  // Call right after the event went into the machine.
  void mouseEvent(const machine::HostPort& host, machine::Micros realNow);
  void keyEvent(const machine::HostPort& host, machine::Micros realNow);
  // Call at each frame boundary, after presenting: the screen shown is current.
  void frameDone(const machine::HostPort& host, machine::Micros realNow);
  // Call after presenting; the first frame's line also names how it was
  // presented, when told.
  void framePresented(std::string_view presentation = {});

 private:
  struct Pending {
    machine::Micros received = 0;
    std::uint64_t threshold = 0;  // the device counter's value once the program read it
  };
  static constexpr std::size_t kMaxPending = 10'000;
  static constexpr std::size_t kFlushBytes = 16 * 1024;

  void record(std::deque<Pending>& pending, Pending event);
  void settle(std::deque<Pending>& pending, const char* kind, std::uint64_t counter,
              machine::Micros realNow);
  void flush();

  std::string latencyPath_;
  std::string firstFramePath_;
  std::function<machine::Micros()> processAge_;
  std::deque<Pending> mouse_;
  std::deque<Pending> keys_;
  std::string lines_;
  bool firstFrameDone_ = false;
};

// The value of an environment variable, or "" when it is not set.
std::string environmentValue(const char* name);

}  // namespace trevola::backends

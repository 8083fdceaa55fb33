#pragma once
// The window back-end: shows the screen in an SDL2 window at 70 frames per
// second, feeds it the host's keyboard and mouse, and keeps virtual time in
// step with real time, sleeping while the program runs ahead.

#include <memory>

#include "backends/host/frame_pacer.h"
#include "machine/host_port.h"

namespace trevola::backends {

class LatencyLog;
class SdlInput;
class SdlWindow;

class SdlBackend final : public machine::Backend {
 public:
  SdlBackend();  // opens the window; throws std::runtime_error when SDL cannot
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  void tick(machine::HostPort& host) override;
  double secondsSinceMidnight() override;

 private:
  void frameBoundary(machine::HostPort& host);
  bool showFrame(machine::HostPort& host);  // whether anything new was shown
  bool takeEvents(machine::HostPort& host);
  bool drainQueue(machine::HostPort& host);
  void waitForRealTime(machine::HostPort& host, bool inputTaken);

  std::unique_ptr<LatencyLog> log_;
  std::unique_ptr<SdlWindow> window_;
  std::unique_ptr<SdlInput> input_;
  FramePacer pacer_;
  machine::Micros nextFrame_ = 0;
};

}  // namespace trevola::backends

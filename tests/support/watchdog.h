#pragma once
// A bound on how long one test may run: a draw that never ends would
// otherwise hang the test until CTest's timeout. When the bound passes, the
// watchdog names the test and ends the test process with a failure.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace trevola::testing {

class Watchdog {
 public:
  explicit Watchdog(std::chrono::seconds bound);
  ~Watchdog();
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  void watch(std::chrono::seconds bound, const std::string& test);

  std::mutex mutex_;
  std::condition_variable finished_;
  bool done_ = false;
  std::thread thread_;
};

}  // namespace trevola::testing

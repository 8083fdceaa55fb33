/*
 * Starts a thread that sleeps until the destructor sets done_ or the bound passes, whichever comes
 * first.
 */
#include "support/watchdog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace trevola::testing {

Watchdog::Watchdog(std::chrono::seconds bound) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string test =
      info != nullptr ? std::string(info->test_suite_name()) + "." + info->name() : "a test";
  thread_ = std::thread([this, bound, test] { watch(bound, test); });
}

Watchdog::~Watchdog() {
  {
    // Setting the flag under the mutex keeps the notification from falling between the watcher's
    // check and its sleep.
    const std::lock_guard lock(mutex_);
    done_ = true;
  }
  finished_.notify_one();
  thread_.join();
}

void Watchdog::watch(std::chrono::seconds bound, const std::string& test) {
  std::unique_lock lock(mutex_);
  if (finished_.wait_for(lock, bound, [this] { return done_; })) return;
  std::fprintf(stderr, "%s did not finish within %lld s: a draw that never ends?\n", test.c_str(),
               static_cast<long long>(bound.count()));
  std::fflush(stderr);
  // Ends the process without running destructors, since the stuck test cannot be unwound from this
  // thread.
  std::_Exit(1);
}

}  // namespace trevola::testing

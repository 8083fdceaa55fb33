#pragma once
// Process limits for tests that must show a bound: the address space (so that
// reading a huge file whole fails at once instead of filling the machine's
// memory) and the largest file the process may write (a disk with no room).

#include <signal.h>
#include <sys/resource.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace trevola::testing {

// Sanitizer builds reserve vast shadow memory, so no address-space limit fits
// them; there the test runs without it.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kCanLimitAddressSpace = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kCanLimitAddressSpace = false;
#else
inline constexpr bool kCanLimitAddressSpace = true;
#endif
#else
inline constexpr bool kCanLimitAddressSpace = true;
#endif

// The process's address space now, in bytes.
inline std::uint64_t addressSpaceInUse() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmSize:") {
      std::uint64_t kilobytes = 0;
      status >> kilobytes;
      return kilobytes * 1024;
    }
  }
  return 0;
}

// Sets a soft limit for as long as it lives.
class ScopedLimit {
 public:
  ScopedLimit(int resource, rlim_t limit) : resource_(resource) {
    ::getrlimit(resource_, &old_);
    rlimit lowered = old_;
    lowered.rlim_cur = std::min(limit, old_.rlim_max);
    ::setrlimit(resource_, &lowered);
  }
  ~ScopedLimit() { ::setrlimit(resource_, &old_); }
  ScopedLimit(const ScopedLimit&) = delete;
  ScopedLimit& operator=(const ScopedLimit&) = delete;

 private:
  int resource_;
  rlimit old_{};
};

// At most `headroom` bytes of address space beyond what the process uses now.
class AddressSpaceLimit {
 public:
  explicit AddressSpaceLimit(std::uint64_t headroom)
      : limit_(RLIMIT_AS, kCanLimitAddressSpace ? addressSpaceInUse() + headroom : RLIM_INFINITY) {}

 private:
  ScopedLimit limit_;
};

// Files may not grow past `bytes`: a write beyond fails as on a full disk
// (EFBIG) instead of ending the process with SIGXFSZ.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(std::uint64_t bytes)
      : old_(::signal(SIGXFSZ, SIG_IGN)), limit_(RLIMIT_FSIZE, bytes) {}
  ~FileSizeLimit() { ::signal(SIGXFSZ, old_); }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  sighandler_t old_;
  ScopedLimit limit_;
};

}  // namespace trevola::testing

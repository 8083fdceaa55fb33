/*
 * Derives the process age by subtracting its start time from the current time, both counted from
 * boot.
 */
#include "backends/sdl/process_clock.h"

#include <time.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace trevola::backends {

namespace {

// Field 22 of /proc/self/stat: the start time in clock ticks since boot.
bool processStartTicks(long long& ticks) {
  std::ifstream in("/proc/self/stat");
  const std::string stat{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // The command name in field 2 may itself contain spaces or ')', so counting starts after the
  // last ')', at field 3.
  const auto afterName = stat.rfind(')');
  if (afterName == std::string::npos) return false;
  std::istringstream fields(stat.substr(afterName + 1));
  std::string field;
  for (int number = 3; number < 22 && fields >> field; ++number) {
  }
  return static_cast<bool>(fields >> ticks);
}

machine::Micros bootTimeMicros() {
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return static_cast<machine::Micros>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

}  // namespace

machine::Micros microsSinceProcessStart() {
  long long ticks = 0;
  const long ticksPerSecond = sysconf(_SC_CLK_TCK);
  if (!processStartTicks(ticks) || ticksPerSecond <= 0) return -1;
  // Multiplying before dividing keeps fractions of a second: 12345 ticks at 100 per second give
  // 123450000 microseconds.
  return bootTimeMicros() - static_cast<machine::Micros>(ticks) * 1'000'000 / ticksPerSecond;
}

}  // namespace trevola::backends

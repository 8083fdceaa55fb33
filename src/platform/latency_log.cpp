/*
 * Measures how long input takes to show up in a finished frame, and how long the process took to
 * present its first one. Each event is queued with its arrival time and the machine counter value
 * that proves the program has read it; frameDone() turns the events that reached theirs into text
 * lines, which flush() appends to the log. An empty path switches off the corresponding
 * measurement.
 */
#include "platform/latency_log.h"

#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace trevola::platform {

std::string environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

namespace {

// Field 22 of /proc/self/stat: the start time in clock ticks since boot.
bool processStartTicks(long long& ticks) {
  std::ifstream in("/proc/self/stat");
  const std::string stat{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // The process name before this parenthesis may itself hold blanks and parentheses, so fields are
  // counted only from the last one.
  const auto afterName = stat.rfind(')');
  if (afterName == std::string::npos) return false;
  std::istringstream fields(stat.substr(afterName + 1));
  std::string field;
  // The text after the name starts at field 3; skipping 3 to 21 leaves field 22 next.
  for (int number = 3; number < 22 && fields >> field; ++number) {
  }
  return static_cast<bool>(fields >> ticks);
}

Micros bootTimeMicros() {
  timespec now{};
  // This clock also counts time spent suspended, as the start time in /proc does, so the two can
  // be subtracted.
  clock_gettime(CLOCK_BOOTTIME, &now);
  return static_cast<Micros>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

}  // namespace

Micros microsSinceProcessStart() {
  long long ticks = 0;
  const long ticksPerSecond = sysconf(_SC_CLK_TCK);
  if (!processStartTicks(ticks) || ticksPerSecond <= 0) return -1;
  // Multiplying first keeps the fraction of a second: 12345 ticks at 100 per second are
  // 123,450,000 microseconds.
  return bootTimeMicros() - static_cast<Micros>(ticks) * 1'000'000 / ticksPerSecond;
}

LatencyLog::LatencyLog(std::string latencyPath, std::string firstFramePath)
    : latencyPath_(std::move(latencyPath)), firstFramePath_(std::move(firstFramePath)) {}

LatencyLog::~LatencyLog() {
  flush();
}

void LatencyLog::record(std::deque<Pending>& pending, Pending event) {
  if (latencyPath_.empty()) return;
  if (pending.size() >= kMaxPending) pending.pop_front();
  pending.push_back(event);
}

void LatencyLog::mouseEvent(const Machine& machine, Micros realNow) {
  record(mouse_, {realNow, machine.mouseReads() + 1});
}

void LatencyLog::keyEvent(const Machine& machine, Micros realNow) {
  // The key is the last in the buffer: it has been read once all before it have.
  record(keys_, {realNow, machine.keysRemoved() + machine.keysWaiting()});
}

void LatencyLog::settle(std::deque<Pending>& pending, const char* kind, std::uint64_t counter,
                        Micros realNow) {
  // Thresholds never fall along the queue, because the counters only grow, so the first unread
  // event ends the search.
  while (!pending.empty() && counter >= pending.front().threshold) {
    lines_ += kind;
    lines_ += ' ';
    lines_ += std::to_string(realNow - pending.front().received);
    lines_ += '\n';
    pending.pop_front();
  }
  if (lines_.size() >= kFlushBytes) flush();
}

void LatencyLog::frameDone(const Machine& machine, Micros realNow) {
  if (latencyPath_.empty()) return;
  settle(mouse_, "mouse", machine.mouseReads(), realNow);
  settle(keys_, "key", machine.keysRemoved(), realNow);
}

void LatencyLog::framePresented() {
  if (firstFrameDone_) return;
  firstFrameDone_ = true;
  if (firstFramePath_.empty()) return;
  std::ofstream(firstFramePath_) << microsSinceProcessStart() << '\n';
}

void LatencyLog::flush() {
  if (latencyPath_.empty() || lines_.empty()) return;
  std::ofstream(latencyPath_, std::ios::app) << lines_;
  lines_.clear();
}

}  // namespace trevola::platform

/*
 * Measures how long input events wait, from arrival to the first frame boundary after the program
 * has read the device. An event is queued with the counter value that will show it was read;
 * frameDone compares the current counters with the queue fronts and turns settled events into text
 * lines. The lines gather in memory and are appended to the file once the buffer is large enough
 * or the log is destroyed.
 */
#include "backends/host/latency_log.h"

#include <cstdlib>
#include <fstream>
#include <utility>

namespace trevola::backends {

std::string environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

LatencyLog::LatencyLog(std::string latencyPath, std::string firstFramePath,
                       std::function<machine::Micros()> processAge)
    : latencyPath_(std::move(latencyPath)),
      firstFramePath_(std::move(firstFramePath)),
      processAge_(std::move(processAge)) {}

LatencyLog::~LatencyLog() {
  flush();
}

void LatencyLog::record(std::deque<Pending>& pending, Pending event) {
  if (latencyPath_.empty()) return;
  // When full, the oldest event goes unreported, so a program that never reads the device cannot
  // grow the queue without limit.
  if (pending.size() >= kMaxPending) pending.pop_front();
  pending.push_back(event);
}

void LatencyLog::mouseEvent(const machine::HostPort& host, machine::Micros realNow) {
  // The next read is the first that can see this event: after 7 reads the threshold is 8.
  record(mouse_, {realNow, host.mouseReads() + 1});
}

void LatencyLog::keyEvent(const machine::HostPort& host, machine::Micros realNow) {
  // The key is the last in the buffer: it has been read once all before it have.
  record(keys_, {realNow, host.keysRemoved() + host.keysWaiting()});
}

void LatencyLog::settle(std::deque<Pending>& pending, const char* kind, std::uint64_t counter,
                        machine::Micros realNow) {
  // Events settle in arrival order, and one frame may settle several.
  while (!pending.empty() && counter >= pending.front().threshold) {
    lines_ += kind;
    lines_ += ' ';
    lines_ += std::to_string(realNow - pending.front().received);
    lines_ += '\n';
    pending.pop_front();
  }
  if (lines_.size() >= kFlushBytes) flush();
}

void LatencyLog::frameDone(const machine::HostPort& host, machine::Micros realNow) {
  if (latencyPath_.empty()) return;
  settle(mouse_, "mouse", host.mouseReads(), realNow);
  settle(keys_, "key", host.keysRemoved(), realNow);
}

void LatencyLog::framePresented(std::string_view presentation) {
  if (firstFrameDone_) return;
  firstFrameDone_ = true;
  if (firstFramePath_.empty() || !processAge_) return;
  std::ofstream out(firstFramePath_);
  out << processAge_();
  if (!presentation.empty()) out << ' ' << presentation;
  out << '\n';
}

void LatencyLog::flush() {
  if (latencyPath_.empty() || lines_.empty()) return;
  std::ofstream(latencyPath_, std::ios::app) << lines_;
  lines_.clear();
}

}  // namespace trevola::backends

#include "history/frame_store.h"

#include <algorithm>
#include <cstring>

namespace trevola::history {

namespace {

// The runs of the difference of two screens (their bytes XORed), without
// making it: long stretches that did not change are skipped eight bytes at a time.
std::vector<std::uint8_t> packDifference(std::span<const std::uint8_t> screen,
                                         std::span<const std::uint8_t> before) {
  std::vector<std::uint8_t> runs;
  const std::size_t size = screen.size();
  for (std::size_t i = 0; i < size;) {
    const auto value = static_cast<std::uint8_t>(screen[i] ^ before[i]);
    std::size_t end = i + 1;
    const std::size_t most = std::min(size, i + 255);
    if (value == 0) {
      while (end + 8 <= most && std::memcmp(&screen[end], &before[end], 8) == 0) end += 8;
      while (end < most && screen[end] == before[end]) ++end;
    } else {
      while (end < most && (screen[end] ^ before[end]) == value) ++end;
    }
    runs.push_back(static_cast<std::uint8_t>(end - i));
    runs.push_back(value);
    i = end;
  }
  return runs;
}

// A screen whole, or as its difference from the one before.
std::vector<std::uint8_t> packScreen(std::span<const std::uint8_t> screen,
                                     const std::vector<std::uint8_t>& before, bool whole) {
  if (whole || before.size() != screen.size()) return packRuns(screen);
  return packDifference(screen, before);
}

}  // namespace

std::vector<std::uint8_t> packRuns(std::span<const std::uint8_t> pixels) {
  std::vector<std::uint8_t> runs;
  for (std::size_t i = 0; i < pixels.size();) {
    std::size_t run = 1;
    while (run < 255 && i + run < pixels.size() && pixels[i + run] == pixels[i]) ++run;
    runs.push_back(static_cast<std::uint8_t>(run));
    runs.push_back(pixels[i]);
    i += run;
  }
  return runs;
}

std::vector<std::uint8_t> unpackRuns(std::span<const std::uint8_t> runs) {
  std::vector<std::uint8_t> pixels;
  pixels.reserve(machine::kScreenBytes);
  for (std::size_t i = 0; i + 1 < runs.size(); i += 2)
    pixels.insert(pixels.end(), runs[i], runs[i + 1]);
  return pixels;
}

void FrameStore::take(const machine::HostPort& host) {
  // Called after every service: only the replay's thread uses `taker_`, so no lock here.
  const auto due = taker_.take(host);
  if (!due) return;
  const auto screen = due->shot.screen;
  const bool same =
      std::equal(screen.begin(), screen.end(), lastScreen_.begin(), lastScreen_.end());
  // Packing is done outside the lock, so the window never waits for it.
  std::vector<std::uint8_t> packed;
  if (!same) packed = packScreen(screen, lastScreen_, screens_.size() % kKeyEvery == 0);
  if (!same) lastScreen_.assign(screen.begin(), screen.end());
  const std::lock_guard lock(mutex_);
  if (!same) screens_.push_back(std::move(packed));
  // Frames skipped by a jump of the clock show the same screen.
  const Slot slot{static_cast<std::uint32_t>(screens_.size() - 1), due->shot.pointerVisible,
                  due->shot.pointer};
  slots_.resize(due->first + due->count, slot);
}

std::vector<std::uint8_t> FrameStore::screenAt(std::size_t index) const {
  const std::size_t key = index - index % kKeyEvery;
  std::vector<std::uint8_t> screen = unpackRuns(screens_[key]);
  for (std::size_t next = key + 1; next <= index; ++next) {
    const std::span<const std::uint8_t> runs = screens_[next];
    std::size_t at = 0;
    for (std::size_t i = 0; i + 1 < runs.size(); i += 2) {
      if (runs[i + 1] != 0)
        for (std::size_t k = at; k < at + runs[i]; ++k) screen[k] ^= runs[i + 1];
      at += runs[i];
    }
  }
  return screen;
}

void FrameStore::finish() {
  const std::lock_guard lock(mutex_);
  finished_ = true;
}

bool FrameStore::finished() const {
  const std::lock_guard lock(mutex_);
  return finished_;
}

machine::Micros FrameStore::madeUntil() const {
  const std::lock_guard lock(mutex_);
  return slots_.empty() ? 0 : static_cast<machine::Micros>(slots_.size() - 1) * every();
}

std::optional<Moment> FrameStore::at(machine::Micros at) const {
  const std::lock_guard lock(mutex_);
  if (slots_.empty() || at < 0) return std::nullopt;
  const auto index = std::min(static_cast<std::size_t>(at / every()), slots_.size() - 1);
  const Slot& slot = slots_[index];
  return Moment{static_cast<machine::Micros>(index) * every(), screenAt(slot.screen),
                slot.pointerVisible, slot.pointer};
}

std::size_t FrameStore::bytes() const {
  const std::lock_guard lock(mutex_);
  // The replay's copy of the last screen is its own; it is one screen.
  std::size_t total = slots_.capacity() * sizeof(Slot) + machine::kScreenBytes;
  for (const auto& screen : screens_) total += screen.capacity() + sizeof(screen);
  return total;
}

std::size_t FrameStore::frames() const {
  const std::lock_guard lock(mutex_);
  return slots_.size();
}

}  // namespace trevola::history

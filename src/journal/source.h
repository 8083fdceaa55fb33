#pragma once
// Where a journal's bytes come from, in order: a file (journal_file.h), the
// browser's storage, or memory. The reader takes them a block at a time, so a
// journal is never held whole.

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

namespace trevola::journal {

class Source {
 public:
  virtual ~Source() = default;
  // Up to `into.size()` bytes into `into`, their count in `got` (0 at the
  // end); false with the reason in `error`.
  virtual bool read(std::span<std::uint8_t> into, std::size_t& got, std::string& error) = 0;
  // The whole length, for messages.
  virtual std::uint64_t size() const = 0;
};

class MemorySource final : public Source {
 public:
  explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool read(std::span<std::uint8_t> into, std::size_t& got, std::string&) override {
    got = std::min(into.size(), bytes_.size());
    std::copy_n(bytes_.begin(), got, into.begin());
    bytes_ = bytes_.subspan(got);
    return true;
  }
  std::uint64_t size() const override { return size_; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::uint64_t size_ = bytes_.size();
};

}  // namespace trevola::journal

#pragma once
// A journal in memory that outlives its recorder: the bytes go to a vector
// the test owns.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "journal/sink.h"

namespace trevola::testing {

class KeptSink final : public journal::Sink {
 public:
  explicit KeptSink(std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
  bool write(std::span<const std::uint8_t> bytes, std::string&) override {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return true;
  }
  bool sync(std::string&) override { return true; }

 private:
  std::vector<std::uint8_t>& bytes_;
};

}  // namespace trevola::testing

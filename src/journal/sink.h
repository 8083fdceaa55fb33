#pragma once
// Where a journal's bytes go: a file on the desktop (file_sink.h), the
// browser's storage, or memory in the tests.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace trevola::journal {

class Sink {
 public:
  virtual ~Sink() = default;
  // Each false with the reason in `error`.
  virtual bool write(std::span<const std::uint8_t> bytes, std::string& error) = 0;
  virtual bool sync(std::string& error) = 0;  // durable on the medium
};

class MemorySink final : public Sink {
 public:
  bool write(std::span<const std::uint8_t> bytes, std::string&) override {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return true;
  }
  bool sync(std::string&) override { return true; }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace trevola::journal

#pragma once
// A journal file on disk, readable by its owner alone (it holds every
// keystroke), written with plain POSIX calls so that what was written
// survives the process being killed; each write (a block) is synced to the
// medium before it returns, so that it survives a power cut too.

#include <filesystem>
#include <memory>
#include <string>

#include "journal/sink.h"

namespace trevola::journal {

class FileSink final : public Sink {
 public:
  // A new file; nullptr with the reason in `error` when it cannot be made.
  static std::unique_ptr<FileSink> create(const std::filesystem::path& path, std::string& error);
  ~FileSink() override;
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;

  bool write(std::span<const std::uint8_t> bytes, std::string& error) override;
  bool sync(std::string& error) override;

 private:
  explicit FileSink(int descriptor) : descriptor_(descriptor) {}
  int descriptor_;
};

}  // namespace trevola::journal

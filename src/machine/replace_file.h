#pragma once
// Output files of the tools replaced whole or not at all: the bytes go to a
// new file of a unique name beside the target, which is synced and then
// renamed over the target, and the folder synced; a write that fails or is
// cut short leaves the old file as it was.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace trevola::machine {

// A new file beside `target` that becomes the target on commit. Through a
// symbolic link, the file the link names is the one replaced. A replaced file
// keeps its mode; a new one gets 0666 less the umask.
class ReplacementFile {
 public:
  explicit ReplacementFile(const std::filesystem::path& target);
  // Removes the new file unless it was committed.
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // The new file open for writing, or -1 when it could not be made (see error()).
  int descriptor() const { return fd_; }
  const std::string& error() const { return error_; }
  // Syncs and closes the new file, renames it over the target and syncs the
  // folder; false with the reason in error().
  bool commit();

 private:
  std::filesystem::path target_;
  std::string temporary_;
  int fd_ = -1;
  bool committed_ = false;
  std::string error_;
};

// The whole file written so; false with the reason.
bool replaceFileWhole(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                      std::string& error);

}  // namespace trevola::machine

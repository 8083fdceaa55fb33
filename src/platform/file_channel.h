#pragma once
// Files as DOS sees them, on any file system: names in the current directory
// match case-insensitively, and what is written replaces a file only when it is
// complete, so a failed write never destroys the file that was there.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace trevola::platform {

enum class FileError {
  kNone,
  kBadFileName,
  kPathNotFound,
  kAccessError,
  kPermissionDenied,
  kTooManyFiles,
  kDiskFull,
  kDiskNotReady,
  kDeviceIoError,
};

// The message DOS programs show for the error ("Disk full", ...); empty for kNone.
std::string_view describe(FileError error);
FileError fileErrorFromErrno(int error);

class FileChannel {
 public:
  explicit FileChannel(std::filesystem::path directory);

  const std::filesystem::path& directory() const { return directory_; }
  // The path a DOS name refers to: an existing file whose name matches
  // case-insensitively, otherwise the name as given.
  std::filesystem::path resolve(std::string_view name) const;

  // Channel 1, one file at a time. Opening closes what was open.
  FileError openTextOutput(std::string_view name);
  FileError openBinary(std::string_view name);
  FileError writeWord(std::int16_t value);
  std::optional<std::int16_t> readWord();  // nothing past the end of the file
  FileError writeLine(std::string_view text);
  FileError closeAll();
  bool isOpen() const { return open_; }

  // Whole-file transfers for the display library's image files.
  std::optional<std::vector<std::uint8_t>> readPrefix(std::string_view name,
                                                      std::size_t maxBytes) const;
  FileError replace(std::string_view name, std::span<const std::uint8_t> bytes) const;

 private:
  FileError load(const std::filesystem::path& path);

  std::filesystem::path directory_;
  bool open_ = false;
  bool dirty_ = false;
  bool existed_ = false;
  std::filesystem::path path_;
  std::vector<std::uint8_t> contents_;
  std::size_t position_ = 0;
};

}  // namespace trevola::platform

#pragma once
// Files as DOS sees them, on any file system: names follow the DOS name rule
// (dos_names.h), a file without write permission is read-only, and what is
// written replaces a file only when it is complete, so a failed write never
// destroys the file that was there.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "machine/file_error.h"

namespace trevola::machine {

class FileChannel {
 public:
  explicit FileChannel(std::filesystem::path directory);

  const std::filesystem::path& directory() const { return directory_; }
  // Channel 1, one file at a time. Opening closes what was open; opening a
  // read-only file gives kAccessError.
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
  FileError openPath(std::string_view name);
  FileError load(const std::filesystem::path& path);

  std::filesystem::path directory_;
  bool open_ = false;
  bool dirty_ = false;
  bool existed_ = false;
  std::filesystem::path path_;
  std::vector<std::uint8_t> contents_;
  std::size_t position_ = 0;
};

}  // namespace trevola::machine

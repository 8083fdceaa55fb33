#pragma once
// Files as DOS sees them, on any file system: names follow the DOS name rule
// (dos_names.h), a file without write permission is read-only, and what is
// written replaces a file only when it is complete, so a failed write never
// destroys the file that was there.
//
// An open file is streamed: reads come from the old file a window at a time,
// writes go to a new file beside it, and at close the rest of the old file is
// copied over (holes stay holes) before the new file takes the old one's name.
// Memory stays bounded whatever the file's size.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "machine/file_error.h"

namespace trevola::machine {

class OpenFile;

// Told of each whole file just before it replaces the one in the folder, for a
// back-end that keeps the folder somewhere else too (the web page keeps it in
// the browser's storage). An error it returns fails the write, and the folder
// keeps the file that was there.
class FileKeeper {
 public:
  virtual ~FileKeeper() = default;
  virtual FileError keep(const std::filesystem::path& path,
                         std::span<const std::uint8_t> bytes) = 0;
};

// The first bytes of a file, or why it could not be read.
struct FilePrefix {
  FileError error = FileError::kNone;
  std::vector<std::uint8_t> bytes;
};

class FileChannel {
 public:
  explicit FileChannel(std::filesystem::path directory);
  ~FileChannel();
  FileChannel(const FileChannel&) = delete;
  FileChannel& operator=(const FileChannel&) = delete;

  const std::filesystem::path& directory() const { return directory_; }
  // nullptr for none; the keeper outlives the channel's use of it.
  void keepWith(FileKeeper* keeper) { keeper_ = keeper; }
  // Channel 1, one file at a time. Opening closes what was open, and a failed
  // close fails the open; opening a read-only file gives kAccessError.
  FileError openTextOutput(std::string_view name);
  FileError openBinary(std::string_view name);
  // Reading only: a missing file is kFileNotFound and is not created; a
  // read-only file opens. Writes to it give kAccessError.
  FileError openForReading(std::string_view name);
  FileError writeWord(std::int16_t value);
  std::optional<std::int16_t> readWord();  // nothing past the end of the file
  FileError writeLine(std::string_view text);
  FileError closeAll();
  bool isOpen() const { return file_ != nullptr; }

  // Whole-file transfers for the display library's image files.
  FilePrefix readPrefix(std::string_view name, std::size_t maxBytes) const;
  FileError replace(std::string_view name, std::span<const std::uint8_t> bytes) const;

 private:
  enum class Access {
    kEmptied,  // text output: an existing file is emptied
    kUpdate,   // binary access: read and written, a missing file created
    kRead,     // reading only
  };
  FileError openPath(std::string_view name, Access access);

  std::filesystem::path directory_;
  FileKeeper* keeper_ = nullptr;
  std::unique_ptr<OpenFile> file_;
};

}  // namespace trevola::machine

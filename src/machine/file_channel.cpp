#include "machine/file_channel.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <system_error>

#include "machine/dos_names.h"

namespace trevola::machine {

namespace fs = std::filesystem;

namespace {

// The DOS read-only attribute is a file without write permission. The mode bits
// decide it, since the kernel lets root write any file; for other users the
// kernel's own refusal counts too.
FileError writeAccess(const fs::path& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (!fs::exists(status)) return FileError::kNone;
  if (fs::is_directory(status)) return FileError::kAccessError;
  if ((status.permissions() & fs::perms::owner_write) == fs::perms::none) {
    return FileError::kAccessError;
  }
  std::FILE* probe = std::fopen(path.c_str(), "r+b");  // neither creates nor shortens
  if (probe == nullptr) {
    return errno == EACCES || errno == EPERM ? FileError::kAccessError : fileErrorFromErrno(errno);
  }
  std::fclose(probe);
  return FileError::kNone;
}

FileError writeTemporary(const fs::path& temporary, std::span<const std::uint8_t> bytes) {
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) return fileErrorFromErrno(errno);
  errno = 0;  // what a short write leaves here is the reason, not an older error
  const std::size_t written = bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), file);
  int error = written == bytes.size() ? 0 : (errno != 0 ? errno : ENOSPC);
  if (std::fflush(file) != 0 && error == 0) error = errno != 0 ? errno : EIO;
  if (std::fclose(file) != 0 && error == 0) error = errno != 0 ? errno : EIO;
  return fileErrorFromErrno(error);
}

// Writes bytes to a temporary file beside the target and renames it over the
// target, so the target is either the old file or the complete new one. The
// new file keeps the old one's permissions; a read-only target is left alone.
FileError writeWhole(const fs::path& target, std::span<const std::uint8_t> bytes) {
  const FileError access = writeAccess(target);
  if (access != FileError::kNone) return access;
  fs::path temporary = target;
  temporary += ".trevola-tmp";
  FileError error = writeTemporary(temporary, bytes);
  std::error_code ec;
  const fs::file_status old = fs::status(target, ec);
  if (error == FileError::kNone && fs::exists(old)) {
    fs::permissions(temporary, old.permissions(), ec);
  }
  if (error == FileError::kNone && std::rename(temporary.c_str(), target.c_str()) != 0) {
    error = fileErrorFromErrno(errno);
  }
  if (error != FileError::kNone) std::remove(temporary.c_str());
  return error;
}

}  // namespace

FileChannel::FileChannel(fs::path directory) : directory_(std::move(directory)) {}

FileError FileChannel::load(const fs::path& path) {
  contents_.clear();
  std::error_code ec;
  existed_ = fs::exists(path, ec);
  if (!existed_) return FileError::kNone;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return fileErrorFromErrno(errno);
  std::uint8_t chunk[8192];
  std::size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    contents_.insert(contents_.end(), chunk, chunk + got);
  }
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  return failed ? FileError::kDeviceIoError : FileError::kNone;
}

// Both opens: the name rule, then write access to what is there.
FileError FileChannel::openPath(std::string_view name) {
  closeAll();
  const DosPath where = dosPath(directory_, name, NameUse::kFile);
  if (where.error != FileError::kNone) return where.error;
  path_ = where.path;
  return writeAccess(path_);
}

FileError FileChannel::openTextOutput(std::string_view name) {
  const FileError error = openPath(name);
  if (error != FileError::kNone) return error;
  contents_.clear();
  position_ = 0;
  existed_ = false;
  dirty_ = true;  // an existing file is emptied
  open_ = true;
  return FileError::kNone;
}

FileError FileChannel::openBinary(std::string_view name) {
  FileError error = openPath(name);
  if (error == FileError::kNone) error = load(path_);
  if (error != FileError::kNone) return error;
  position_ = 0;
  dirty_ = !existed_;  // a missing file is created
  open_ = true;
  return FileError::kNone;
}
FileError FileChannel::writeWord(std::int16_t value) {
  if (!open_) return FileError::kAccessError;
  const auto word = static_cast<std::uint16_t>(value);
  if (contents_.size() < position_ + 2) contents_.resize(position_ + 2, 0);
  contents_[position_] = static_cast<std::uint8_t>(word & 0xFF);
  contents_[position_ + 1] = static_cast<std::uint8_t>(word >> 8);
  position_ += 2;
  dirty_ = true;
  return FileError::kNone;
}

std::optional<std::int16_t> FileChannel::readWord() {
  if (!open_) return std::nullopt;
  if (position_ + 2 > contents_.size()) {
    position_ += 2;  // as DOS moves on past the end
    return std::nullopt;
  }
  const auto word =
      static_cast<std::uint16_t>(contents_[position_] | contents_[position_ + 1] << 8);
  position_ += 2;
  return static_cast<std::int16_t>(word);
}

FileError FileChannel::writeLine(std::string_view text) {
  if (!open_) return FileError::kAccessError;
  // Like any DOS write: the bytes replace what is at the position, and the file
  // grows only when they run past its end.
  const std::size_t end = position_ + text.size() + 2;
  if (contents_.size() < end) contents_.resize(end, 0);
  std::copy(text.begin(), text.end(), contents_.begin() + static_cast<std::ptrdiff_t>(position_));
  contents_[end - 2] = 0x0D;
  contents_[end - 1] = 0x0A;
  position_ = end;
  dirty_ = true;
  return FileError::kNone;
}

FileError FileChannel::closeAll() {
  if (!open_) return FileError::kNone;
  open_ = false;
  FileError error = FileError::kNone;
  if (dirty_) error = writeWhole(path_, contents_);
  contents_.clear();
  contents_.shrink_to_fit();
  dirty_ = false;
  return error;
}

std::optional<std::vector<std::uint8_t>> FileChannel::readPrefix(std::string_view name,
                                                                 std::size_t maxBytes) const {
  const DosPath where = dosPath(directory_, name, NameUse::kFile);
  if (where.error != FileError::kNone) return std::nullopt;
  const fs::path& path = where.path;
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  std::vector<std::uint8_t> bytes(maxBytes);
  const std::size_t got = std::fread(bytes.data(), 1, maxBytes, file);
  std::fclose(file);
  bytes.resize(got);
  return bytes;
}

FileError FileChannel::replace(std::string_view name, std::span<const std::uint8_t> bytes) const {
  const DosPath where = dosPath(directory_, name, NameUse::kFile);
  if (where.error != FileError::kNone) return where.error;
  return writeWhole(where.path, bytes);
}

}  // namespace trevola::machine

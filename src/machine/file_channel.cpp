#include "machine/file_channel.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

#include "machine/descriptor.h"
#include "machine/dos_names.h"
#include "machine/replace_file.h"

namespace trevola::machine {

namespace fs = std::filesystem;

namespace {

// What a read window, a write run and one step of a copy hold at most.
constexpr std::size_t kChunk = 64 * 1024;

// Where a file is: its folder, reached from the program's directory without
// following a link on the way, and the file's host name in that folder. Every
// call on the file goes through the folder's descriptor, so nothing put in the
// way after the name was looked up can lead out of the directory.
struct Place {
  FileError error = FileError::kNone;
  Descriptor folder;
  std::string name;
  fs::path path;  // the same as a path, for the keeper
};

FileError folderError(int error) {
  return error == EMFILE || error == ENFILE ? fileErrorFromErrno(error) : FileError::kPathNotFound;
}

Place placeOf(const fs::path& directory, std::string_view dosName) {
  Place place;
  const DosPath where = dosPath(directory, dosName, NameUse::kFile);
  if (where.error != FileError::kNone) {
    place.error = where.error;
    return place;
  }
  place.folder = Descriptor(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  for (const std::string& subfolder : where.subfolders) {
    if (!place.folder) break;
    place.folder = Descriptor(::openat(place.folder.get(), subfolder.c_str(),
                                       O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  }
  if (!place.folder) place.error = folderError(errno);
  place.name = where.path.filename().string();
  place.path = where.path;
  return place;
}

// What is at the place now, not following a link; false with error 0 when
// nothing is.
bool entryAt(const Place& place, struct stat& info, int& error) {
  if (::fstatat(place.folder.get(), place.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
    return true;
  }
  error = errno == ENOENT ? 0 : errno;
  return false;
}

// The DOS read-only attribute is a file without write permission. The mode bits
// decide it, since the kernel lets root write any file; for other users the
// kernel's own refusal counts too. Only a plain file is written over: a
// folder, a link or a device in the way is an access error.
FileError writeAccess(const Place& place) {
  struct stat info {};
  int error = 0;
  if (!entryAt(place, info, error)) return fileErrorFromErrno(error);
  if (!S_ISREG(info.st_mode) || (info.st_mode & S_IWUSR) == 0) return FileError::kAccessError;
  // Opened for writing only to ask: neither created nor shortened.
  const Descriptor probe(::openat(place.folder.get(), place.name.c_str(),
                                  O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!probe) {
    return errno == EACCES || errno == EPERM ? FileError::kAccessError : fileErrorFromErrno(errno);
  }
  return FileError::kNone;
}

// Reads up to `size` bytes at `at`, fewer only at the end of the file.
// Returns the count, or -errno.
long long readAll(int fd, std::uint8_t* out, std::size_t size, std::uint64_t at) {
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ::pread(fd, out + got, size - got, static_cast<off_t>(at + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -errno;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<long long>(got);
}

// Writes all `size` bytes at `at`; returns 0 or the errno.
int writeAll(int fd, const std::uint8_t* bytes, std::size_t size, std::uint64_t at) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pwrite(fd, bytes + done, size - done, static_cast<off_t>(at + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

// The next stretch [start, end) of a file that holds data, at or after `at`
// and before `limit`; start == limit when only holes are left. Where the file
// system cannot tell holes, the whole rest is data.
struct DataRun {
  std::uint64_t start;
  std::uint64_t end;
};
DataRun nextData(int fd, std::uint64_t at, std::uint64_t limit) {
#if defined(SEEK_DATA) && defined(SEEK_HOLE)
  const off_t data = ::lseek(fd, static_cast<off_t>(at), SEEK_DATA);
  if (data < 0) return errno == ENXIO ? DataRun{limit, limit} : DataRun{at, limit};
  const auto start = std::min(static_cast<std::uint64_t>(data), limit);
  const off_t hole = ::lseek(fd, data, SEEK_HOLE);
  const std::uint64_t end = hole < 0 ? limit : static_cast<std::uint64_t>(hole);
  return {start, std::min(end, limit)};
#else
  (void)fd;
  return {at, limit};
#endif
}

// An open for reading refused: a name gone by now is not found, and so is a
// link, which DOS does not see; a file the kernel will not let us read is an
// access error, as DOS calls them.
FileError openError(int error) {
  if (error == ENOENT || error == ELOOP) return FileError::kFileNotFound;
  if (error == EACCES || error == EPERM) return FileError::kAccessError;
  return fileErrorFromErrno(error);
}

// The file as it is, open for reading; never created.
struct OldFile {
  FileError error = FileError::kNone;
  Descriptor fd;
  std::uint64_t size = 0;
};
OldFile openOld(const Place& place) {
  OldFile old;
  old.fd = Descriptor(
      ::openat(place.folder.get(), place.name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  struct stat info {};
  if (!old.fd) {
    old.error = openError(errno);
  } else if (::fstat(old.fd.get(), &info) != 0) {
    old.error = fileErrorFromErrno(errno);
  } else if (S_ISDIR(info.st_mode)) {
    old.error = FileError::kAccessError;
  }
  old.size = static_cast<std::uint64_t>(info.st_size);
  return old;
}

}  // namespace

// The file open on channel 1. Its bytes are the new file's for 0..copied_ (with
// the pending run of writes on top) and the old file's after that; the new
// file beside the target is made by the first write that leaves memory.
class OpenFile {
 public:
  // `old` is the file as it was, or none; a file opened with `dirty` is
  // written at close even when nothing was written to it.
  OpenFile(Place target, Descriptor old, std::uint64_t oldSize, bool dirty, bool writable,
           FileKeeper* keeper)
      : target_(std::move(target)),
        old_(std::move(old)),
        oldSize_(oldSize),
        writable_(writable),
        dirty_(dirty),
        keeper_(keeper) {}
  ~OpenFile() { discardCopy(); }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  std::size_t read(std::span<std::uint8_t> out);
  FileError write(std::span<const std::uint8_t> bytes);
  FileError finish();

  std::uint64_t position = 0;

 private:
  bool fillWindow(std::uint64_t at);
  void flushPending();
  bool makeCopy();
  int copyFd() const { return copy_ ? copy_->descriptor() : -1; }
  void copyOldBytes(std::uint64_t from, std::uint64_t to);
  void extendCopy(std::uint64_t length);
  void replaceTarget();
  void keepOwnerAndMode();
  void fail(int error) {
    if (error_ == FileError::kNone && error != 0) error_ = fileErrorFromErrno(error);
  }
  void discardCopy();
  void keepCopy();

  Place target_;
  Descriptor old_;
  std::uint64_t oldSize_ = 0;
  std::unique_ptr<NewFile> copy_;
  std::uint64_t copied_ = 0;
  std::vector<std::uint8_t> pending_;
  std::uint64_t pendingAt_ = 0;
  std::vector<std::uint8_t> window_;
  std::uint64_t windowAt_ = 0;
  bool writable_ = true;
  bool dirty_ = false;
  FileKeeper* keeper_ = nullptr;
  FileError error_ = FileError::kNone;
};

std::size_t OpenFile::read(std::span<std::uint8_t> out) {
  std::size_t got = 0;
  while (got < out.size()) {
    const std::uint64_t at = position + got;
    const bool inWindow = at >= windowAt_ && at < windowAt_ + window_.size();
    if (!inWindow && !fillWindow(at)) break;
    const std::size_t offset = static_cast<std::size_t>(at - windowAt_);
    const std::size_t n = std::min(out.size() - got, window_.size() - offset);
    std::memcpy(out.data() + got, window_.data() + offset, n);
    got += n;
  }
  position += out.size();  // as DOS moves on past the end
  return got;
}

// Reads the window at `at` from the new file where it holds the bytes, else
// from the old one.
bool OpenFile::fillWindow(std::uint64_t at) {
  window_.clear();
  windowAt_ = at;
  const bool fromCopy = at < copied_;
  if (fromCopy) flushPending();
  const std::uint64_t end = fromCopy ? copied_ : oldSize_;
  const int fd = fromCopy ? copyFd() : old_.get();
  if (fd < 0 || at >= end) return false;
  window_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, end - at)));
  const long long n = readAll(fd, window_.data(), window_.size(), at);
  if (n < 0) fail(static_cast<int>(-n));
  window_.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return !window_.empty();
}

// A write continues the pending run or starts a new one; the new file must
// first hold the old bytes before a write that starts past what it holds.
FileError OpenFile::write(std::span<const std::uint8_t> bytes) {
  if (!writable_) return FileError::kAccessError;
  window_.clear();
  dirty_ = true;
  const std::uint64_t at = position;
  if (pending_.empty() || at != pendingAt_ + pending_.size()) {
    flushPending();
    if (at > copied_) copyOldBytes(copied_, at);
    pendingAt_ = at;
  }
  pending_.insert(pending_.end(), bytes.begin(), bytes.end());
  copied_ = std::max(copied_, at + bytes.size());
  position = at + bytes.size();
  if (pending_.size() >= kChunk) flushPending();
  return error_;
}

void OpenFile::flushPending() {
  if (pending_.empty()) return;
  if (makeCopy()) fail(writeAll(copyFd(), pending_.data(), pending_.size(), pendingAt_));
  pending_.clear();
}

// The new file beside the target (see replace_file.h), made by the first
// write that leaves memory.
bool OpenFile::makeCopy() {
  if (error_ != FileError::kNone) return false;
  if (copy_) return true;
  copy_ = std::make_unique<NewFile>(target_.folder.get(), target_.name);
  fail(copy_->error());
  return error_ == FileError::kNone;
}

// Copies the old file's bytes from..to into the new file at the same places,
// leaving its holes as holes.
void OpenFile::copyOldBytes(std::uint64_t from, std::uint64_t to) {
  to = std::min(to, oldSize_);
  if (from >= to || !old_ || !makeCopy()) return;
  std::vector<std::uint8_t> chunk(kChunk);
  std::uint64_t at = from;
  while (at < to && error_ == FileError::kNone) {
    const DataRun run = nextData(old_.get(), at, to);
    for (at = run.start; at < run.end && error_ == FileError::kNone;) {
      const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, run.end - at));
      const long long n = readAll(old_.get(), chunk.data(), size, at);
      if (n <= 0) {
        fail(n < 0 ? static_cast<int>(-n) : 0);
        return;  // the old file ended early: what is left stays a hole
      }
      fail(writeAll(copyFd(), chunk.data(), static_cast<std::size_t>(n), at));
      at += static_cast<std::uint64_t>(n);
    }
    at = std::max(at, run.end);
  }
}

// Holes at the end take no room but do count in the length.
void OpenFile::extendCopy(std::uint64_t length) {
  struct stat info {};
  if (::fstat(copyFd(), &info) != 0) return fail(errno);
  if (static_cast<std::uint64_t>(info.st_size) >= length) return;
  if (::ftruncate(copyFd(), static_cast<off_t>(length)) != 0) fail(errno);
}

// Writes what is left and puts the new file in the old one's place; on any
// error the old file stays as it was and the new one goes.
FileError OpenFile::finish() {
  if (dirty_) replaceTarget();
  old_.reset();
  discardCopy();
  return error_;
}

void OpenFile::replaceTarget() {
  flushPending();
  copyOldBytes(copied_, oldSize_);
  if (!makeCopy()) return;
  extendCopy(std::max(copied_, oldSize_));
  // A read-only target, or one that is no plain file by now, is left alone.
  if (error_ == FileError::kNone) error_ = writeAccess(target_);
  keepOwnerAndMode();
  keepCopy();
  if (error_ == FileError::kNone) fail(copy_->commit());
}

// The new file keeps the old one's owner and group where the kernel lets it
// (always for root, the group for a member of it) and its permissions.
void OpenFile::keepOwnerAndMode() {
  struct stat info {};
  int error = 0;
  if (error_ != FileError::kNone || !entryAt(target_, info, error)) return fail(error);
  fail(copy_->takeOwnerAndMode(info));
}

// The keeper is handed the new file whole, read back from the copy; only a
// back-end that keeps the folder elsewhere sets one, and its files are small.
void OpenFile::keepCopy() {
  if (keeper_ == nullptr || error_ != FileError::kNone) return;
  struct stat info {};
  if (::fstat(copyFd(), &info) != 0) return fail(errno);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
  const long long got = readAll(copyFd(), bytes.data(), bytes.size(), 0);
  if (got < 0) return fail(static_cast<int>(-got));
  bytes.resize(static_cast<std::size_t>(got));
  error_ = keeper_->keep(target_.path, bytes);
}

void OpenFile::discardCopy() {
  copy_.reset();
}

// ---------------------------------------------------------------- the channel

FileChannel::FileChannel(fs::path directory) : directory_(std::move(directory)) {}

FileChannel::~FileChannel() = default;

// Every open: the name rule; write access to what is there unless it is only
// read; the old file unless it is emptied. Only binary access creates a
// missing file.
FileError FileChannel::openPath(std::string_view name, Access access) {
  // A file open before is closed first; its failure is this open's.
  if (const FileError closing = closeAll(); closing != FileError::kNone) return closing;
  Place place = placeOf(directory_, name);
  if (place.error != FileError::kNone) return place.error;
  if (access != Access::kRead) {
    if (const FileError refused = writeAccess(place); refused != FileError::kNone) return refused;
  }
  OldFile old;
  if (access != Access::kEmptied) {
    old = openOld(place);
    if (access == Access::kUpdate && old.error == FileError::kFileNotFound) old.error = {};
    if (old.error != FileError::kNone) return old.error;
  }
  // An emptied file, or a missing one, is written at close whatever happens.
  const bool dirty = access == Access::kEmptied || (access == Access::kUpdate && !old.fd);
  file_ = std::make_unique<OpenFile>(std::move(place), std::move(old.fd), old.size, dirty,
                                     access != Access::kRead, keeper_);
  return FileError::kNone;
}

FileError FileChannel::openTextOutput(std::string_view name) {
  return openPath(name, Access::kEmptied);
}

FileError FileChannel::openBinary(std::string_view name) {
  return openPath(name, Access::kUpdate);
}

FileError FileChannel::openForReading(std::string_view name) {
  return openPath(name, Access::kRead);
}

FileError FileChannel::writeWord(std::int16_t value) {
  if (!file_) return FileError::kAccessError;
  const auto word = static_cast<std::uint16_t>(value);
  const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(word & 0xFF),
                                 static_cast<std::uint8_t>(word >> 8)};
  return file_->write(bytes);
}

std::optional<std::int16_t> FileChannel::readWord() {
  if (!file_) return std::nullopt;
  std::uint8_t bytes[2] = {};
  if (file_->read(bytes) < 2) return std::nullopt;
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8));
}

// Like any DOS write: the bytes replace what is at the position, and the file
// grows only when they run past its end.
FileError FileChannel::writeLine(std::string_view text) {
  if (!file_) return FileError::kAccessError;
  std::vector<std::uint8_t> line(text.begin(), text.end());
  line.push_back(0x0D);
  line.push_back(0x0A);
  return file_->write(line);
}

FileError FileChannel::closeAll() {
  if (!file_) return FileError::kNone;
  const FileError error = file_->finish();
  file_.reset();
  return error;
}

FilePrefix FileChannel::readPrefix(std::string_view name, std::size_t maxBytes) const {
  const Place place = placeOf(directory_, name);
  if (place.error != FileError::kNone) return {place.error, {}};
  OldFile old = openOld(place);
  if (old.error != FileError::kNone) return {old.error, {}};
  FilePrefix prefix;
  prefix.bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(maxBytes, old.size)));
  const long long got = readAll(old.fd.get(), prefix.bytes.data(), prefix.bytes.size(), 0);
  if (got < 0) return {fileErrorFromErrno(static_cast<int>(-got)), {}};
  prefix.bytes.resize(static_cast<std::size_t>(got));
  return prefix;
}

// The whole file written through an emptied channel file, so that it replaces
// the old one only when complete.
FileError FileChannel::replace(std::string_view name, std::span<const std::uint8_t> bytes) const {
  Place place = placeOf(directory_, name);
  if (place.error != FileError::kNone) return place.error;
  if (const FileError access = writeAccess(place); access != FileError::kNone) return access;
  OpenFile file(std::move(place), Descriptor(), 0, true, true, keeper_);
  file.write(bytes);
  return file.finish();
}

}  // namespace trevola::machine

#include "machine/replace_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <functional>
#include <random>
#include <vector>

#include "machine/dos_names.h"

namespace trevola::machine {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSuffix = ".trevola-tmp";
constexpr std::size_t kUniqueLength = 6;
constexpr std::string_view kUniqueLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// Saves reach folders below the directory by their DOS names; a bound all the same.
constexpr int kDeepestFolder = 8;

bool isUniquePart(std::string_view part) {
  return part.size() == kUniqueLength && std::all_of(part.begin(), part.end(), [](char c) {
           return kUniqueLetters.find(c) != std::string_view::npos;
         });
}

// ".TARGET.XXXXXX", the stem of a name from newCopyName; the target is a
// save's DOS name or any name a tool writes.
bool isUniqueStem(std::string_view stem) {
  if (stem.size() < 2 || stem.front() != '.') return false;
  const auto dot = stem.rfind('.');
  return dot > 1 && isUniquePart(stem.substr(dot + 1));
}

std::vector<std::string> namesIn(DIR* listing) {
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  return names;
}

void sweep(Descriptor folder, std::time_t writtenBefore, int depthLeft, int& removed) {
  DIR* listing = ::fdopendir(folder.get());
  if (listing == nullptr) return;
  const int fd = folder.release();  // the listing owns it now
  for (const std::string& name : namesIn(listing)) {
    struct stat info {};
    if (::fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(info.st_mode) && depthLeft > 0 && dosName(name)) {
      Descriptor sub(::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      if (sub) sweep(std::move(sub), writtenBefore, depthLeft - 1, removed);
    } else if (S_ISREG(info.st_mode) && info.st_mtime < writtenBefore && isCopyName(name)) {
      if (::unlinkat(fd, name.c_str(), 0) == 0) ++removed;
    }
  }
  ::closedir(listing);
}

// A new file with no name in the folder, open for reading and writing, or
// none where the file system or the kernel has no such files. It is linked
// into the folder through /proc, so that is asked for first. The browser's
// file system has neither.
Descriptor unnamedFileIn(int folder) {
#if defined(O_TMPFILE) && !defined(__EMSCRIPTEN__)
  if (::access("/proc/self/fd", X_OK) != 0) return Descriptor();
  Descriptor file(::openat(folder, ".", O_RDWR | O_TMPFILE | O_CLOEXEC, 0666));
  struct stat info {};
  if (file && (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))) file.reset();
  return file;
#else
  (void)folder;
  return Descriptor();
#endif
}

// Gives an unnamed file its name; 0 or the errno.
int linkUnnamedFile(int fd, int folder, const std::string& name) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return ::linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

// Tries fresh names for `target` until `give` takes one (returns 0) or fails
// otherwise; the name taken goes into `taken`. 0 or the errno.
int withFreshName(std::string_view target, std::string& taken,
                  const std::function<int(const std::string&)>& give) {
  constexpr int kAttempts = 64;  // a clash of fresh names is already unlikely
  int error = EEXIST;
  for (int attempt = 0; attempt < kAttempts && error == EEXIST; ++attempt) {
    std::string name = newCopyName(target);
    error = give(name);
    if (error == 0) taken = std::move(name);
  }
  return error;
}

std::string reason(int code) {
  return std::strerror(code);
}

}  // namespace

std::string newCopyName(std::string_view target) {
  std::random_device device;
  std::uniform_int_distribution<std::size_t> letter(0, kUniqueLetters.size() - 1);
  std::string name = "." + std::string(target) + ".";
  for (std::size_t i = 0; i < kUniqueLength; ++i) name += kUniqueLetters[letter(device)];
  return name + std::string(kSuffix);
}

bool isCopyName(std::string_view hostName) {
  if (!hostName.ends_with(kSuffix)) return false;
  const std::string_view stem = hostName.substr(0, hostName.size() - kSuffix.size());
  return dosName(stem).has_value() || isUniqueStem(stem);
}

int removeStaleCopies(const fs::path& directory, std::chrono::seconds age) {
  int removed = 0;
  Descriptor folder(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder) return removed;
  const std::time_t writtenBefore = std::time(nullptr) - age.count();
  sweep(std::move(folder), writtenBefore, kDeepestFolder, removed);
  return removed;
}

// ---------------------------------------------------------------- NewFile

NewFile::NewFile(int folder, std::string target) : folder_(folder), target_(std::move(target)) {
  fd_ = unnamedFileIn(folder_);
  if (!fd_) error_ = makeNamed();
}

NewFile::~NewFile() {
  fd_.reset();
  if (!name_.empty()) ::unlinkat(folder_, name_.c_str(), 0);
}

// Created only if nothing has the name, and never through a link.
int NewFile::makeNamed() {
  return withFreshName(target_, name_, [&](const std::string& name) {
    fd_ = Descriptor(
        ::openat(folder_, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    return fd_ ? 0 : errno;
  });
}

int NewFile::giveName() {
  return withFreshName(target_, name_, [&](const std::string& name) {
    return linkUnnamedFile(fd_.get(), folder_, name);
  });
}

int NewFile::takeOwnerAndMode(const struct stat& old) {
  if (!fd_) return EBADF;
  if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) &&
      ::fchown(fd_.get(), old.st_uid, old.st_gid) != 0) {
    (void)::fchown(fd_.get(), static_cast<uid_t>(-1), old.st_gid);
  }
  return ::fchmod(fd_.get(), old.st_mode & 07777) == 0 ? 0 : errno;
}

// The rename is made lasting by syncing the folder too; where the file system
// cannot sync a folder, the rename stands all the same.
int NewFile::commit() {
  if (!fd_) return error_ != 0 ? error_ : EBADF;
  int code = ::fsync(fd_.get()) == 0 ? 0 : errno;
  if (code == 0 && name_.empty()) code = giveName();
  // The close can report a write the file system had put off.
  const int closing = fd_.close();
  if (code == 0) code = closing;
  if (code == 0 && ::renameat(folder_, name_.c_str(), folder_, target_.c_str()) != 0) code = errno;
  if (code != 0) return code;
  name_.clear();  // the target's now
  ::fsync(folder_);
  return 0;
}

// ---------------------------------------------------------------- the tools'

ReplacementFile::ReplacementFile(const fs::path& target) {
  open(target);
}

void ReplacementFile::open(const fs::path& target) {
  std::error_code ec;
  fs::path resolved = target;
  if (fs::is_symlink(target, ec)) {
    resolved = fs::weakly_canonical(target, ec);
    if (ec) {
      error_ = ec.message();
      return;
    }
  }
  const fs::path folder = resolved.has_parent_path() ? resolved.parent_path() : fs::path(".");
  folder_ = Descriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder_) {
    error_ = reason(errno);
    return;
  }
  const std::string name = resolved.filename().string();
  file_ = std::make_unique<NewFile>(folder_.get(), name);
  int code = file_->error();
  struct stat old {};
  if (code == 0 && ::fstatat(folder_.get(), name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0) {
    code = file_->takeOwnerAndMode(old);  // a replaced file keeps its mode
  }
  if (code != 0) error_ = reason(code);
}

int ReplacementFile::descriptor() const {
  return file_ ? file_->descriptor() : -1;
}

bool ReplacementFile::commit() {
  if (!file_ || !error_.empty()) return false;
  if (const int code = file_->commit(); code != 0) {
    error_ = reason(code);
    return false;
  }
  return true;
}

namespace {

bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool replaceFileWhole(const fs::path& target, std::span<const std::uint8_t> bytes,
                      std::string& error) {
  ReplacementFile file(target);
  if (file.descriptor() >= 0 && file.error().empty() && !writeAll(file.descriptor(), bytes)) {
    error = reason(errno);
    return false;
  }
  if (file.commit()) return true;
  error = file.error();
  return false;
}

}  // namespace trevola::machine

#include "machine/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace trevola::machine {

namespace fs = std::filesystem;

namespace {

std::string reason(int code) {
  return std::strerror(code);
}

// A replaced file keeps its mode; a new one gets the usual 0666 less the umask.
mode_t modeFor(const fs::path& target) {
  struct stat existing {};
  if (::stat(target.c_str(), &existing) == 0) return existing.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

fs::path folderOf(const fs::path& file) {
  return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

// The rename is on the medium only once the folder is: a failure there is no
// failure of the write, which is whole either way.
void syncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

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

ReplacementFile::ReplacementFile(const fs::path& target) : target_(target) {
  std::error_code ec;
  if (fs::is_symlink(target, ec)) {
    target_ = fs::weakly_canonical(target, ec);
    if (ec) {
      error_ = ec.message();
      return;
    }
  }
  temporary_ = (folderOf(target_) / ("." + target_.filename().string() + ".XXXXXX")).string();
  fd_ = ::mkostemp(temporary_.data(), O_CLOEXEC);
  if (fd_ < 0) {
    error_ = reason(errno);
    temporary_.clear();
  } else if (::fchmod(fd_, modeFor(target_)) != 0) {
    error_ = reason(errno);
  }
}

ReplacementFile::~ReplacementFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_ && !temporary_.empty()) ::unlink(temporary_.c_str());
}

bool ReplacementFile::commit() {
  if (fd_ < 0 || !error_.empty()) return false;
  int code = ::fsync(fd_) == 0 ? 0 : errno;
  if (::close(fd_) != 0 && code == 0) code = errno;
  fd_ = -1;
  if (code == 0 && ::rename(temporary_.c_str(), target_.c_str()) != 0) code = errno;
  if (code != 0) {
    error_ = reason(code);
    return false;
  }
  committed_ = true;
  syncFolder(folderOf(target_));
  return true;
}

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

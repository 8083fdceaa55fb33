#include "convert/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace trevola::convert {

namespace fs = std::filesystem;

namespace {

std::string systemError(int code) {
  return std::strerror(code);
}

// New files get the usual mode (0666 less the umask); a replaced file keeps its own.
mode_t modeFor(const fs::path& target) {
  struct stat existing {};
  if (::stat(target.c_str(), &existing) == 0) return existing.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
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

// Gives the temporary file its mode and bytes and closes it: 0, or the error number.
int fillAndClose(int fd, mode_t mode, std::span<const std::uint8_t> bytes) {
  const bool filled = ::fchmod(fd, mode) == 0 && writeAll(fd, bytes);
  const int code = filled ? 0 : errno;
  if (::close(fd) != 0 && filled) return errno;
  return code;
}

bool checkTarget(const fs::path& target, bool replace, std::string& error) {
  struct stat existing {};
  if (::lstat(target.c_str(), &existing) != 0) return true;
  if (S_ISDIR(existing.st_mode)) return error = "is a directory", false;
  if (!replace) return error = "exists (--force replaces it)", false;
  if ((existing.st_mode & S_IWUSR) == 0) return error = "is read-only and stays as it is", false;
  return true;
}

}  // namespace

bool writeWholeFile(const fs::path& name, std::span<const std::uint8_t> bytes, bool replace,
                    std::string& error) {
  // Through a symbolic link the file it names is replaced, not the link.
  std::error_code ec;
  const bool link = fs::is_symlink(name, ec);
  const fs::path target = link ? fs::weakly_canonical(name, ec) : name;
  if (link && ec) return error = "cannot be written: " + ec.message(), false;
  if (!checkTarget(target, replace, error)) return false;
  const fs::path directory = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::string temporary = (directory / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return error = "cannot be written: " + systemError(errno), false;
  int code = fillAndClose(fd, modeFor(target), bytes);
  if (code == 0 && ::rename(temporary.c_str(), target.c_str()) == 0) return true;
  if (code == 0) code = errno;
  ::unlink(temporary.c_str());
  error = "cannot be written: " + systemError(code);
  return false;
}

}  // namespace trevola::convert

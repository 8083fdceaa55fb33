#include "machine/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace trevola::machine {

namespace {

constexpr std::size_t kPiece = 64 * 1024;

// Why a file of this type is not read; empty for a regular file.
std::string refusal(mode_t mode) {
  if (S_ISREG(mode)) return "";
  if (S_ISDIR(mode)) return "is a directory";
  if (S_ISFIFO(mode)) return "is a FIFO (named pipe), not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
  if (S_ISSOCK(mode)) return "is a socket, not a regular file";
  return "is not a regular file";
}

std::string sizeText(std::size_t limit) {
  if (limit >= 1024 * 1024 && limit % (1024 * 1024) == 0) {
    return std::to_string(limit / (1024 * 1024)) + " MiB";
  }
  return std::to_string(limit) + " bytes";
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Reads to the end, or one byte past the limit; false with errno set on a read error.
bool readUpTo(int fd, std::size_t limit, std::vector<std::uint8_t>& bytes) {
  while (bytes.size() <= limit) {
    const std::size_t at = bytes.size();
    bytes.resize(at + std::min(kPiece, limit + 1 - at));
    const ssize_t n = ::read(fd, bytes.data() + at, bytes.size() - at);
    if (n < 0 && errno == EINTR) {
      bytes.resize(at);
      continue;
    }
    bytes.resize(at + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
    if (n <= 0) return n == 0;
  }
  return true;
}

}  // namespace

bool readInputFile(const std::filesystem::path& file, std::size_t limit,
                   std::vector<std::uint8_t>& bytes, std::string& error) {
  bytes.clear();
  struct stat info {};
  // Looked at before it is opened, so that no device or FIFO is ever opened.
  if (::stat(file.c_str(), &info) != 0) {
    return error = "cannot be read: " + std::string(std::strerror(errno)), false;
  }
  if (error = refusal(info.st_mode); !error.empty()) return false;
  const auto tooLarge = [&] { return error = "is larger than " + sizeText(limit), false; };
  if (static_cast<std::uint64_t>(info.st_size) > limit) return tooLarge();
  const Descriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) return error = "cannot be read: " + std::string(std::strerror(errno)), false;
  // The name may have been pointed elsewhere since.
  if (::fstat(fd.get(), &info) != 0 || !(error = refusal(info.st_mode)).empty()) {
    if (error.empty()) error = "cannot be read: " + std::string(std::strerror(errno));
    return false;
  }
  if (!readUpTo(fd.get(), limit, bytes)) {
    return error = "cannot be read: " + std::string(std::strerror(errno)), false;
  }
  // A file that grows while it is read is held to the limit too.
  if (bytes.size() > limit) return tooLarge();
  return true;
}

}  // namespace trevola::machine

/*
 * Creates a new journal file and appends to it through one descriptor, which the sink owns and its
 * destructor closes. Failures come back as nullptr or false with the system's reason in `error`.
 */
#include "journal/file_sink.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace trevola::journal {

namespace {

void syncFolderOf(const std::filesystem::path& file) {
  // A bare file name has an empty parent path, which open() would refuse.
  const auto folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Syncing the folder is a best effort: a failure here does not fail the creation.
  if (descriptor < 0) return;
  ::fsync(descriptor);
  ::close(descriptor);
}

}  // namespace

std::unique_ptr<FileSink> FileSink::create(const std::filesystem::path& path, std::string& error) {
  // O_EXCL refuses a path that already exists, so an earlier journal is not overwritten.
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (descriptor < 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  syncFolderOf(path);  // so that the new file's name outlasts a power cut too
  return std::unique_ptr<FileSink>(new FileSink(descriptor));
}

FileSink::~FileSink() {
  ::close(descriptor_);
}

bool FileSink::write(std::span<const std::uint8_t> bytes, std::string& error) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
    // A signal arrived before anything was written, so the same bytes are tried again.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      error = written < 0 ? std::strerror(errno) : "nothing written";
      return false;
    }
    // A write may take fewer bytes than asked; the loop goes on with the rest.
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  // Durable before the next block is gathered: a power cut loses no more.
  if (::fdatasync(descriptor_) == 0) return true;
  error = std::strerror(errno);
  return false;
}

bool FileSink::sync(std::string& error) {
  if (::fsync(descriptor_) == 0) return true;
  error = std::strerror(errno);
  return false;
}

}  // namespace trevola::journal

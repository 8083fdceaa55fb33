/*
 * Opens a path as a byte source for the format reader, for the whole journal or its header alone.
 * Both loaders check the source's error before any read, since the constructor reports failure
 * only through that string. The source is local to each loader, so the descriptor closes on
 * return.
 */
#include "journal/journal_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace trevola::journal {

namespace {

// A journal file open for reading, or the reason it is not.
class FileSource final : public Source {
 public:
  explicit FileSource(const std::filesystem::path& file) : name_("'" + file.string() + "'") {
    // O_NONBLOCK so that opening a FIFO returns at once; it is refused below.
    descriptor_ = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor_ < 0) {
      error_ = "cannot read " + name_ + ": " + std::strerror(errno);
      return;
    }
    struct stat facts {};
    // Asked of the open descriptor, not the path, so the facts belong to the very file that is
    // read.
    if (::fstat(descriptor_, &facts) != 0) {
      error_ = "cannot read " + name_ + ": " + std::strerror(errno);
    } else if (S_ISDIR(facts.st_mode)) {
      error_ = name_ + " is a directory, not a journal";
    } else if (!S_ISREG(facts.st_mode)) {
      error_ = name_ + " is not a regular file, so not a journal";
    }
    size_ = static_cast<std::uint64_t>(facts.st_size);
  }
  ~FileSource() override {
    // A refused directory or device is still open here; only a failed open leaves nothing to
    // close.
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  // A copy would close the same descriptor twice.
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  // Empty when the file is open and regular.
  const std::string& error() const { return error_; }

  bool read(std::span<std::uint8_t> into, std::size_t& got, std::string& error) override {
    for (;;) {
      const ssize_t count = ::read(descriptor_, into.data(), into.size());
      if (count >= 0) {
        // May be fewer bytes than asked for; the end of the file is a success with zero.
        got = static_cast<std::size_t>(count);
        return true;
      }
      // A signal came before any byte was read, so the read is tried again.
      if (errno == EINTR) continue;
      error = "cannot read " + name_ + ": " + std::strerror(errno);
      return false;
    }
  }
  std::uint64_t size() const override { return size_; }

 private:
  std::string name_;
  int descriptor_ = -1;
  std::string error_;
  std::uint64_t size_ = 0;
};

}  // namespace

ReadResult loadJournal(const std::filesystem::path& file) {
  FileSource source(file);
  if (!source.error().empty()) {
    ReadResult result;
    result.error = source.error();
    return result;
  }
  return readJournal(source);
}

std::optional<Header> readJournalHeader(const std::filesystem::path& file, std::string& error) {
  FileSource source(file);
  if (!source.error().empty()) {
    error = source.error();
    return std::nullopt;
  }
  return readHeader(source, error);
}

}  // namespace trevola::journal

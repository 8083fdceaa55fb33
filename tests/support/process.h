#pragma once
// Runs a program as a child process from its argument list: no shell, so no
// argument needs quoting. Standard input comes from a string, standard output
// and standard error are kept.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace trevola::testing {

struct Ran {
  int status = -1;  // the exit status, or 128 + the signal that ended it
  std::string out;
  std::string errors;
};

// A command line and what it runs with, built up and then run:
//   Command({"ansilove", "-q", "art.ans"}).in(directory).run()
class Command {
 public:
  // argv[0] is looked up in PATH when it has no '/'.
  explicit Command(std::vector<std::string> argv) : argv_(std::move(argv)) {}

  // The working directory (by default the test's own).
  Command& in(std::filesystem::path cwd);
  Command& withInput(std::string text);
  // NAME=value, in place of the test's own setting of NAME.
  Command& withEnvironment(std::string setting);
  // NAME unset.
  Command& withoutEnvironment(std::string name);
  // Files may grow to this many bytes only: a write beyond raises SIGXFSZ,
  // which a program of ours ignores so that the write fails with EFBIG.
  Command& withFileSizeLimit(std::uintmax_t bytes);
  // Standard output into `file` (such as /dev/full) instead of being kept.
  Command& withOutputTo(std::filesystem::path file);

  // Standard output is a pipe whose reader has gone: a write raises SIGPIPE,
  // which a program of ours ignores so that the write fails with EPIPE.
  Command& withOutputReaderGone();

  Ran run() const;

 private:
  std::vector<std::string> argv_;
  std::filesystem::path cwd_;
  std::string input_;
  std::vector<std::string> environment_;
  std::optional<std::uintmax_t> fileSizeLimit_;
  std::filesystem::path outputFile_;
  bool outputReaderGone_ = false;
};

// The words of a literal argument list, split at blanks.
std::vector<std::string> words(const std::string& text);

}  // namespace trevola::testing

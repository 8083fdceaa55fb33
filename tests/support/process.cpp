/*
 * Gathers a command's settings through chained calls; run() then forks, executes the program,
 * waits for it and reads back what it wrote. The child's streams are temporary files rather than
 * pipes, so it can write any amount while the parent only waits. Strings and pointer arrays are
 * built before the fork, because the child may not safely allocate. A failure in the parent leaves
 * the status at -1, one in the child before the program starts gives 127.
 */
#include "support/process.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <iterator>
#include <memory>
#include <sstream>

extern char** environ;

namespace trevola::testing {

namespace {

// An unnamed temporary file, closed when it goes.
using TempFile = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

TempFile tempFile(const std::string& contents = "") {
  TempFile file(std::tmpfile(), &std::fclose);
  // When no file can be made the pointer stays null, which run() checks before it forks.
  if (file) {
    std::fwrite(contents.data(), 1, contents.size(), file.get());
    std::fflush(file.get());
    // The child inherits this file offset, so without the flush and rewind it would find its input
    // at the end or missing.
    std::rewind(file.get());
  }
  return file;
}

std::string contentsOf(std::FILE* file) {
  std::string text;
  // The child's writes moved the offset that both processes share, so reading has to go back to
  // the start.
  std::rewind(file);
  char chunk[4096];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
    text.append(chunk, got);
  }
  return text;
}

// The test's environment with each NAME=value setting in place of the test's own
// NAME, and without each NAME given alone.
std::vector<std::string> environmentWith(const std::vector<std::string>& settings) {
  // Cuts at the first '=', so "A=b=c" gives "A"; a bare NAME comes back whole, as find then
  // returns npos.
  const auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
  std::vector<std::string> out;
  std::copy_if(settings.begin(), settings.end(), std::back_inserter(out),
               [](const std::string& s) { return s.find('=') != std::string::npos; });
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const auto sameName = [&](const std::string& s) { return nameOf(s) == nameOf(entry); };
    // Drops an inherited entry both when it is replaced and when it is only named for removal.
    if (std::none_of(settings.begin(), settings.end(), sameName)) out.push_back(entry);
  }
  return out;
}

// The pointers lead into the given strings, which must outlive the result and stay unchanged; exec
// needs the closing null.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (auto& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

struct ChildSetup {
  const char* cwd;  // null: stay
  int in, out, err;
  const rlimit* fileSize;  // null: no limit
  char** argv;
  char** envp;
};

// In the child, between fork and exec: only calls that are safe there.
[[noreturn]] void execute(const ChildSetup& setup) {
  // _exit skips the flushing of stdio buffers copied from the parent, which would otherwise write
  // the test's pending output twice.
  if (setup.cwd != nullptr && ::chdir(setup.cwd) != 0) ::_exit(127);
  if (::dup2(setup.in, 0) < 0 || ::dup2(setup.out, 1) < 0 || ::dup2(setup.err, 2) < 0) {
    ::_exit(127);
  }
  ::signal(SIGPIPE, SIG_DFL);
  if (setup.fileSize != nullptr) {
    // Not ignored for it: the program itself must turn the signal into an error.
    ::signal(SIGXFSZ, SIG_DFL);
    if (::setrlimit(RLIMIT_FSIZE, setup.fileSize) != 0) ::_exit(127);
  }
  ::execvpe(setup.argv[0], setup.argv, setup.envp);
  ::_exit(127);
}

}  // namespace

Command& Command::in(std::filesystem::path cwd) {
  cwd_ = std::move(cwd);
  return *this;
}

Command& Command::withInput(std::string text) {
  input_ = std::move(text);
  return *this;
}

Command& Command::withEnvironment(std::string setting) {
  environment_.push_back(std::move(setting));
  return *this;
}

// Goes into the same list as the settings; the absence of '=' is what marks a removal.
Command& Command::withoutEnvironment(std::string name) {
  environment_.push_back(std::move(name));
  return *this;
}

Command& Command::withFileSizeLimit(std::uintmax_t bytes) {
  fileSizeLimit_ = bytes;
  return *this;
}

Command& Command::withOutputTo(std::filesystem::path file) {
  outputFile_ = std::move(file);
  return *this;
}

Command& Command::withOutputReaderGone() {
  outputReaderGone_ = true;
  return *this;
}

namespace {

// A pipe with its reading end closed; -1 when none can be made.
int pipeWithoutReader() {
  int ends[2] = {-1, -1};
  // Close-on-exec keeps the original descriptors out of the program; the copy dup2 puts on
  // standard output does not inherit the flag.
  if (::pipe2(ends, O_CLOEXEC) != 0) return -1;
  ::close(ends[0]);
  return ends[1];
}

}  // namespace

Ran Command::run() const {
  Ran ran;
  const TempFile in = tempFile(input_), out = tempFile(), err = tempFile();
  const int gonePipe = outputReaderGone_ ? pipeWithoutReader() : -1;
  if (argv_.empty() || !in || !out || !err || (outputReaderGone_ && gonePipe < 0)) {
    ran.errors = "the command cannot be started";
    return ran;
  }
  std::vector<std::string> argvStrings = argv_, envStrings = environmentWith(environment_);
  auto argv = pointers(argvStrings);
  auto envp = pointers(envStrings);
  // A named copy, because setup keeps a pointer into it until the child has used it.
  const std::string cwd = cwd_.string();
  rlimit limit{};
  // Soft and hard limit are set alike, so the program cannot simply raise the soft one again.
  if (fileSizeLimit_) limit = {*fileSizeLimit_, *fileSizeLimit_};
  // Opening with "w" empties an existing file. With such a file the kept output stays empty, as
  // nothing is written to the temporary one.
  const TempFile named(outputFile_.empty() ? nullptr : std::fopen(outputFile_.c_str(), "w"),
                       &std::fclose);
  if (!outputFile_.empty() && !named) {
    ran.errors = "the command's output file cannot be opened";
    return ran;
  }
  const ChildSetup setup{cwd.empty() ? nullptr : cwd.c_str(),
                         ::fileno(in.get()),
                         outputReaderGone_ ? gonePipe : ::fileno(named ? named.get() : out.get()),
                         ::fileno(err.get()),
                         fileSizeLimit_ ? &limit : nullptr,
                         argv.data(),
                         envp.data()};

  const pid_t child = ::fork();
  if (child == 0) execute(setup);
  if (gonePipe >= 0) ::close(gonePipe);
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) {
    ran.errors = "the command cannot be started";
    return ran;
  }
  // A program ended by SIGKILL, signal 9, gives 137, as a shell would report it.
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  ran.out = contentsOf(out.get());
  ran.errors = contentsOf(err.get());
  return ran;
}

// Runs of whitespace count as one separator and quotes mean nothing, so an argument holding a
// blank cannot be written this way. Blank text gives an empty list, which run() refuses to start.
std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

}  // namespace trevola::testing

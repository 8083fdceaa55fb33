/*
 * Finds, names, creates and prunes session journals on disk. A candidate file goes through peek,
 * readJournal and workIn to become a KeptSession; sessionsIn sorts those newest first, and both
 * newestWithWork and pruneSessions depend on that order. Starting a session runs the other way:
 * makeSessionJournal refuses the program's directory, has createJournalFile prepare the folder and
 * open a fresh name, and prunes only after that has succeeded. No state is kept between calls, so
 * each call looks at the folder again.
 */
#include "journal/session_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <system_error>

#include "journal/file_sink.h"

namespace trevola::journal {

namespace fs = std::filesystem;

namespace {

// Enough of a journal to tell whether it holds work: its first blocks.
constexpr std::size_t kPeekBytes = 64 * 1024;
// Another name is tried when two sessions start in the same millisecond.
constexpr int kNameTries = 16;

// A variable that is set but empty counts as unset, so callers fall through to their next choice
// or default.
std::optional<std::string> environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

std::optional<fs::path> defaultJournalFolder() {
  if (const auto state = environment("XDG_STATE_HOME"); state && fs::path(*state).is_absolute())
    return fs::path(*state) / "trevola" / "sessions";
  if (const auto home = environment("HOME"))
    return fs::path(*home) / ".local" / "state" / "trevola" / "sessions";
  return std::nullopt;
}

// The first bytes of a regular file, never following a link or waiting on a
// pipe; nothing when it is not a regular file or cannot be read.
std::optional<std::vector<std::uint8_t>> peek(const fs::path& file, std::uintmax_t& size) {
  const int descriptor = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return std::nullopt;
  struct stat status {};
  std::optional<std::vector<std::uint8_t>> bytes;
  // The type is checked on the open descriptor, not on the path, so the check and the read concern
  // the same file even if the name is replaced in between.
  if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
    // The whole file's size, not the amount read; sessionOf compares the two to notice a journal
    // that goes on past the peek.
    size = static_cast<std::uintmax_t>(status.st_size);
    bytes.emplace(kPeekBytes);
    const ssize_t got = ::read(descriptor, bytes->data(), bytes->size());
    bytes->resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  }
  ::close(descriptor);
  return bytes;
}

std::optional<KeptSession> sessionOf(const fs::path& file) {
  std::uintmax_t size = 0;
  const auto bytes = peek(file, size);
  if (!bytes) return std::nullopt;
  const ReadResult read = readJournal(*bytes);
  if (!read.journal) return std::nullopt;
  // Inputs are counted only in the blocks that the peek holds, which keeps listing a folder of
  // long journals cheap.
  KeptSession session{file, read.journal->header, workIn(*read.journal).inputs > 0};
  // A first block larger than the peek: too big to be a session without work.
  if (read.wholeBlocks == 0 && size > bytes->size()) session.holdsWork = true;
  return session;
}

bool newerFirst(const KeptSession& a, const KeptSession& b) {
  if (a.header.startUnixMs != b.header.startUnixMs)
    return a.header.startUnixMs > b.header.startUnixMs;
  // Equal start times fall back to the name, so the order does not depend on how the directory
  // happens to list its entries.
  return a.file.filename() > b.file.filename();
}

// Compares the files themselves rather than the spelling of their paths, so a relative and an
// absolute path to one journal match. An error counts as different.
bool sameFile(const fs::path& a, const std::optional<fs::path>& b) {
  std::error_code ec;
  return b && fs::equivalent(a, *b, ec);
}

// The folder, made for its owner alone when missing; the default folder is
// made private also when an older TREVOLA made it.
bool makeFolder(const fs::path& folder, std::string& error) {
  std::error_code ec;
  const bool existed = fs::is_directory(folder, ec);
  if (!existed) fs::create_directories(folder, ec);
  // A folder that already existed and is not the default one keeps its permissions, since the user
  // chose it.
  if (!ec && (!existed || folder == defaultJournalFolder()))
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
  if (!ec) return true;
  error = ec.message();
  return false;
}

}  // namespace

std::string journalName(std::int64_t unixMs) {
  // For 1714588200250 the quotient 1714588200 gives 2024-05-01T18-30-00 and the remainder 250
  // gives .250Z.
  const std::time_t seconds = static_cast<std::time_t>(unixMs / 1000);
  std::tm utc{};
  if (const std::tm* converted = std::gmtime(&seconds)) utc = *converted;
  char name[64];
  std::strftime(name, sizeof name, "%Y-%m-%dT%H-%M-%S", &utc);
  char millis[8];
  std::snprintf(millis, sizeof millis, ".%03dZ", static_cast<int>(unixMs % 1000));
  return std::string(name) + millis + std::string(kJournalExtension);
}

std::int64_t unixMillisNow() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

double localSecondsSinceMidnight(std::int64_t unixMs) {
  const std::time_t seconds = static_cast<std::time_t>(unixMs / 1000);
  std::tm local{};
  localtime_r(&seconds, &local);
  // A local time of 18:30:00.250 gives 64800 + 1800 + 0 + 0.25 = 66600.25.
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
         static_cast<double>(unixMs % 1000) / 1000.0;
}

bool journalWantedByEnvironment() {
  // Only the exact lower-case word turns journals off; "OFF" or "0" leaves them on.
  return environment("TREVOLA_JOURNAL").value_or("on") != "off";
}

std::optional<fs::path> journalFolder() {
  if (const auto dir = environment("TREVOLA_JOURNAL_DIR")) return fs::path(*dir);
  return defaultJournalFolder();
}

std::vector<KeptSession> sessionsIn(const fs::path& folder) {
  std::vector<KeptSession> found;
  std::error_code ec;
  // With the error code passed, a folder that is missing or cannot be opened yields no entries,
  // hence an empty list.
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (entry.path().extension() != kJournalExtension) continue;
    if (auto session = sessionOf(entry.path())) found.push_back(std::move(*session));
  }
  std::sort(found.begin(), found.end(), newerFirst);
  return found;
}

std::optional<fs::path> newestWithWork(const fs::path& folder) {
  for (const KeptSession& session : sessionsIn(folder))
    if (session.holdsWork) return session.file;
  return std::nullopt;
}

void pruneSessions(const fs::path& folder, std::size_t kept, const std::optional<fs::path>& spare) {
  std::size_t withWork = 0;
  std::error_code ec;
  for (const KeptSession& session : sessionsIn(folder)) {
    // Sessions without work use up no place. With kept = 2 and, newest first, work, empty, work,
    // empty, work, the first three stay and the last two go.
    if (withWork < kept) {
      withWork += session.holdsWork ? 1 : 0;
      continue;
    }
    if (!sameFile(session.file, spare)) fs::remove(session.file, ec);
  }
}

std::unique_ptr<Sink> createJournalFile(const fs::path& folder, std::int64_t startUnixMs,
                                        std::string& error) {
  if (!makeFolder(folder, error)) return nullptr;
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    // A taken name moves on by one millisecond, from .250Z to .251Z; any failure other than an
    // existing file ends the tries at once.
    auto sink = FileSink::create(folder / journalName(startUnixMs + attempt), error);
    if (sink || errno != EEXIST) return sink;
  }
  return nullptr;
}

std::unique_ptr<Sink> makeSessionJournal(const fs::path& folder, const fs::path& programDirectory,
                                         std::int64_t startUnixMs,
                                         const std::optional<fs::path>& spare, std::string& error) {
  auto refuse = [&](const std::string& why) -> std::unique_ptr<Sink> {
    error = "no session journal in '" + folder.string() + "': " + why + "; going on without one";
    return nullptr;
  };
  std::error_code ec;
  if (fs::equivalent(folder, programDirectory, ec))
    return refuse("that is the program's own directory, which holds only what is saved");
  std::string why;
  auto sink = createJournalFile(folder, startUnixMs, why);
  // Returning before the pruning means that a journal that could not be made costs no older
  // session.
  if (!sink) return refuse(why);
  // The new journal is still empty, so not yet among them; it holds work.
  pruneSessions(folder, kJournalsKept - 1, spare);
  return sink;
}

}  // namespace trevola::journal

#include "journal/session_files.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <system_error>

#include "journal/file_sink.h"
#include "machine/input_file.h"

namespace trevola::journal {

namespace fs = std::filesystem;

namespace {

// A journal is read whole; hours of a session take a few megabytes.
constexpr std::size_t kJournalLimit = 256u * 1024 * 1024;

std::optional<std::string> environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

std::int64_t unixMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The header's seed: the local time of day at the start. The program's own
// reading of the clock is a record of its own.
double secondsSinceMidnight(std::int64_t unixMs) {
  const std::time_t seconds = static_cast<std::time_t>(unixMs / 1000);
  std::tm local{};
  if (const std::tm* converted = std::localtime(&seconds)) local = *converted;
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
         static_cast<double>(unixMs % 1000) / 1000.0;
}

bool sameFolder(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec);
}

}  // namespace

std::string journalName(std::int64_t unixMs) {
  const std::time_t seconds = static_cast<std::time_t>(unixMs / 1000);
  std::tm utc{};
  if (const std::tm* converted = std::gmtime(&seconds)) utc = *converted;
  char name[64];
  std::strftime(name, sizeof name, "%Y-%m-%dT%H-%M-%S", &utc);
  char millis[8];
  std::snprintf(millis, sizeof millis, ".%03dZ", static_cast<int>(unixMs % 1000));
  return std::string(name) + millis + std::string(kJournalExtension);
}

bool journalWantedByEnvironment() {
  return environment("TREVOLA_JOURNAL").value_or("on") != "off";
}

std::optional<fs::path> journalFolder() {
  if (const auto dir = environment("TREVOLA_JOURNAL_DIR")) return fs::path(*dir);
  if (const auto state = environment("XDG_STATE_HOME"))
    return fs::path(*state) / "trevola" / "sessions";
  if (const auto home = environment("HOME"))
    return fs::path(*home) / ".local" / "state" / "trevola" / "sessions";
  return std::nullopt;
}

std::vector<fs::path> journalsIn(const fs::path& folder) {
  std::vector<fs::path> found;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (entry.path().extension() == kJournalExtension && entry.is_regular_file(ec))
      found.push_back(entry.path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

void keepNewest(const fs::path& folder, std::size_t kept) {
  const auto journals = journalsIn(folder);
  if (journals.size() <= kept) return;
  std::error_code ec;
  std::for_each(journals.begin(), journals.end() - static_cast<std::ptrdiff_t>(kept),
                [&](const fs::path& old) { fs::remove(old, ec); });
}

std::unique_ptr<Recorder> startJournal(const fs::path& folder, const fs::path& programDirectory,
                                       const Report& report) {
  auto refuse = [&](const std::string& why) {
    report("no session journal in '" + folder.string() + "': " + why + "; going on without one");
    return nullptr;
  };
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return refuse(ec.message());
  if (sameFolder(folder, programDirectory))
    return refuse("that is the program's own directory, which holds only what is saved");
  const std::int64_t start = unixMillis();
  std::string error;
  const fs::path file = folder / journalName(start);
  auto sink = FileSink::create(file, error);
  if (!sink) return refuse(error);
  keepNewest(folder, kJournalsKept);
  return std::make_unique<Recorder>(std::move(sink),
                                    currentHeader(secondsSinceMidnight(start), start), report);
}

ReadResult loadJournal(const fs::path& file) {
  std::vector<std::uint8_t> bytes;
  ReadResult result;
  if (!machine::readInputFile(file, kJournalLimit, bytes, result.error)) return result;
  return readJournal(bytes);
}

}  // namespace trevola::journal

#pragma once
// Where the session journals live and which files there are journals: one file
// a session in $TREVOLA_JOURNAL_DIR, else $XDG_STATE_HOME/trevola/sessions,
// else ~/.local/state/trevola/sessions. Only regular files that carry the
// journal's magic count; anything else in the folder is never read as a
// journal, followed or deleted. Sessions are ordered by the start time in
// their header, and the newest 20 that hold work are kept.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "journal/format.h"
#include "journal/journal_file.h"
#include "journal/sink.h"

namespace trevola::journal {

inline constexpr std::string_view kJournalExtension = ".trvj";
inline constexpr std::size_t kJournalsKept = 20;

// The name of the journal of a session that started at `unixMs`, such as
// 2024-05-01T18-30-00.250Z.trvj (UTC); the web page names its sessions so too.
std::string journalName(std::int64_t unixMs);

// The wall clock, and the local time of day it gives: a session's start and
// its header's seed. (The program's own reading of the clock is a record.)
std::int64_t unixMillisNow();
double localSecondsSinceMidnight(std::int64_t unixMs);

// On unless TREVOLA_JOURNAL is "off".
bool journalWantedByEnvironment();
// Empty when neither the variables nor HOME say where. A relative
// XDG_STATE_HOME is ignored, as the XDG rules ask.
std::optional<std::filesystem::path> journalFolder();

// A journal found in the folder.
struct KeptSession {
  std::filesystem::path file;
  Header header;
  bool holdsWork = false;  // a key or mouse change in it
};

// The journals in the folder, newest first by their start time.
std::vector<KeptSession> sessionsIn(const std::filesystem::path& folder);
// The newest session that holds work.
std::optional<std::filesystem::path> newestWithWork(const std::filesystem::path& folder);
// Removes the journals older than the `kept` newest that hold work, never
// `spare` (the session being resumed).
void pruneSessions(const std::filesystem::path& folder, std::size_t kept,
                   const std::optional<std::filesystem::path>& spare = std::nullopt);

// A new journal file for a session that started at `startUnixMs`, readable by
// its owner alone, in `folder` (made when missing, for its owner alone);
// nullptr with the reason in `error`.
std::unique_ptr<Sink> createJournalFile(const std::filesystem::path& folder,
                                        std::int64_t startUnixMs, std::string& error);

// A session's journal in `folder`, made when the session first holds work:
// refused in the program's own directory, which holds only what is saved;
// older sessions are pruned then, sparing `spare`. The reason in `error`,
// worded for the user, when there is none.
std::unique_ptr<Sink> makeSessionJournal(const std::filesystem::path& folder,
                                         const std::filesystem::path& programDirectory,
                                         std::int64_t startUnixMs,
                                         const std::optional<std::filesystem::path>& spare,
                                         std::string& error);

}  // namespace trevola::journal

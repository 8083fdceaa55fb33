#pragma once
// Where the session journals live and how they are named: one file a session
// in $TREVOLA_JOURNAL_DIR, else $XDG_STATE_HOME/trevola/sessions, else
// ~/.local/state/trevola/sessions; named by the start time, so that names
// sort as the sessions began; the newest 20 are kept.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "journal/format.h"
#include "journal/recorder.h"

namespace trevola::journal {

inline constexpr std::string_view kJournalExtension = ".trvj";
inline constexpr std::size_t kJournalsKept = 20;

// The name of the journal of a session that started at `unixMs`, such as
// 2024-05-01T18-30-00.250Z.trvj (UTC); the web page names its sessions so too.
std::string journalName(std::int64_t unixMs);

// On unless TREVOLA_JOURNAL is "off".
bool journalWantedByEnvironment();
// Empty when neither the variables nor HOME say where.
std::optional<std::filesystem::path> journalFolder();

// The journals in the folder, oldest first.
std::vector<std::filesystem::path> journalsIn(const std::filesystem::path& folder);
// Removes all but the newest `kept`.
void keepNewest(const std::filesystem::path& folder, std::size_t kept);

// A recorder on a new journal in `folder`, or nullptr with the reason reported
// once: a folder that cannot be written, or the program's own directory.
std::unique_ptr<Recorder> startJournal(const std::filesystem::path& folder,
                                       const std::filesystem::path& programDirectory,
                                       const Report& report);

// The whole journal read from disk (a regular file of at most 256 MiB); the
// reason in `error` when there is none.
ReadResult loadJournal(const std::filesystem::path& file);

}  // namespace trevola::journal

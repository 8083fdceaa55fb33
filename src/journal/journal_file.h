#pragma once
// A journal read from disk: only a regular file is opened (a FIFO or a device
// would block or never end), its first bytes must be a journal's, and it is
// read block by block, so memory holds the records and one block at most.

#include <filesystem>
#include <optional>
#include <string>

#include "journal/format.h"

namespace trevola::journal {

// The whole journal; the reason in `error` when there is none.
ReadResult loadJournal(const std::filesystem::path& file);

// The header alone, read from the file's first bytes; nothing with the reason
// in `error`.
std::optional<Header> readJournalHeader(const std::filesystem::path& file, std::string& error);

}  // namespace trevola::journal

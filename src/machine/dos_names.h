#pragma once
// DOS file names on a host file system: one rule, used by the lookup and by
// every open, turns a DOS name into a place inside the program's directory.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/file_error.h"

namespace trevola::machine {

// The upper-case 8.3 name of a host name, or nothing when DOS could not show it
// (longer parts, several dots, a leading dot, trailing blanks, characters DOS
// refuses in names, bytes outside printable ASCII). A blank inside is allowed.
std::optional<std::string> dosName(std::string_view hostName);
// Whether an 8.3 name matches a name pattern with "?" and "*" as DOS matches
// them: each of the name and extension parts separately, case-insensitively.
bool matchesDosPattern(std::string_view pattern, std::string_view name83);

enum class NameUse {
  kPattern,  // a lookup: the last part may hold the wildcards "?" and "*"
  kFile,     // a file to open or create: a wildcard there is a bad file name
};

// What a DOS name refers to. "\" and "/" separate folders, which must exist and
// are matched case-insensitively; "." and ".." work as on DOS, with the
// program's directory as the root. A drive, a leading separator, a missing or
// unusable folder give kPathNotFound; a last part DOS refuses gives
// kBadFileName, and so does a file named as a DOS device (CON, NUL, COM1, ...),
// which no file can be. Each part keeps at most 8.3 characters, as DOS cuts it.
struct DosPath {
  FileError error = FileError::kNone;
  std::filesystem::path folder;  // an existing folder inside the directory
  // The host names of the folders from the directory down to `folder`.
  std::vector<std::string> subfolders;
  std::string leaf;            // the last part in its 8.3 form, in the case given
  std::filesystem::path path;  // kFile: the entry of that name, or where a new file goes
};
DosPath dosPath(const std::filesystem::path& directory, std::string_view name, NameUse use);

// Whether DOS takes the 8.3 name for a device: CON, PRN, AUX, NUL, CLOCK$,
// COM1 to COM9 and LPT1 to LPT9, with any extension or none.
bool isDosDevice(std::string_view name83);

// The entries of a folder that DOS can show, sorted by host name. Links are
// left out: DOS has none, and following one could lead out of the directory.
struct DosEntry {
  std::filesystem::directory_entry entry;
  std::string name83;
};
std::vector<DosEntry> dosEntries(const std::filesystem::path& folder);

}  // namespace trevola::machine

#pragma once
// The new files a save writes beside its target before they take its name.
// Each has a name of its own, hidden from DOS by its leading dot
// (".ART.TRV.x7Qp2a.trevola-tmp"), so that nothing planted under a known name
// is ever written through. A save cut short by a kill leaves its copy behind;
// the programs remove such copies from their folder at start-up.

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace trevola::machine {

// A fresh name for a copy of the file `target` (a host name in its folder).
std::string newCopyName(std::string_view target);
// Whether a host name is a save's copy: one from newCopyName, or the fixed
// "NAME.EXT.trevola-tmp" that earlier versions wrote.
bool isCopyName(std::string_view hostName);

// A copy last written longer ago than this is left from a save cut short; a
// younger one may be a save of another instance still going on.
inline constexpr std::chrono::seconds kStaleCopyAge = std::chrono::minutes(5);

// Removes the copies that are plain files last written more than `age` ago,
// in the directory and in the folders below it that a DOS name reaches. Links
// are never followed. Returns how many went.
int removeStaleCopies(const std::filesystem::path& directory,
                      std::chrono::seconds age = kStaleCopyAge);

}  // namespace trevola::machine

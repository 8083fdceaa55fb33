#pragma once
// The new files a save writes beside its target before they take its name.
// Each has a name of its own, hidden from DOS by its leading dot
// (".ART.TRV.x7Qp2a.trevola-tmp"), so that nothing planted under a known name
// is ever written through. A save cut short by a kill leaves its copy behind;
// the desktop program removes such copies at start-up.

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

// Removes the copies in the directory and its subfolders that are plain files
// last written more than `age` ago; a younger one may be a save of another
// instance still going on. Links are never followed. Returns how many went.
int removeStaleCopies(const std::filesystem::path& directory, std::chrono::seconds age);

}  // namespace trevola::machine

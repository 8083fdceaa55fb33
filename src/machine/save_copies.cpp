/*
 * Builds the names of the temporary copies that saves write, recognises those names again, and
 * clears old copies out of a folder tree. A name is a leading dot, the target, a random part and a
 * suffix; the recogniser peels these off from the end, so both sides must change together. The
 * clean-up fixes one cut-off time, then walks down through open descriptors, with one counter
 * shared by the whole recursion.
 */
#include "machine/save_copies.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <random>
#include <vector>

#include "machine/descriptor.h"
#include "machine/dos_names.h"

namespace trevola::machine {

namespace {

constexpr std::string_view kSuffix = ".trevola-tmp";
constexpr std::size_t kUniqueLength = 6;
constexpr std::string_view kUniqueLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// Saves reach folders below the directory by their DOS names; a bound all the same.
constexpr int kDeepestFolder = 8;

bool isUniquePart(std::string_view part) {
  return part.size() == kUniqueLength && std::all_of(part.begin(), part.end(), [](char c) {
           return kUniqueLetters.find(c) != std::string_view::npos;
         });
}

// ".NAME.EXT.XXXXXX", the stem of a name from newCopyName.
bool isUniqueStem(std::string_view stem) {
  if (stem.size() < 2 || stem.front() != '.') return false;
  const auto dot = stem.rfind('.');
  // In ".ART.TRV.x7Qp2a" the last dot is at 8, which leaves "x7Qp2a" as the unique part and
  // "ART.TRV" as the name. A last dot at 0 or 1 would leave no name.
  return dot > 1 && isUniquePart(stem.substr(dot + 1)) && dosName(stem.substr(1, dot - 1));
}

// Gathers the names before the sweep unlinks anything, since readdir makes no promise about
// entries removed during a listing.
std::vector<std::string> namesIn(DIR* listing) {
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  return names;
}

void sweep(Descriptor folder, std::time_t writtenBefore, int depthLeft, int& removed) {
  DIR* listing = ::fdopendir(folder.get());
  if (listing == nullptr) return;
  const int fd = folder.release();  // the listing owns it now
  for (const std::string& name : namesIn(listing)) {
    struct stat info {};
    if (::fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(info.st_mode) && depthLeft > 0 && dosName(name)) {
      // O_NOFOLLOW refuses a name that turned into a link after fstatat saw a folder there.
      Descriptor sub(::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      if (sub) sweep(std::move(sub), writtenBefore, depthLeft - 1, removed);
    } else if (S_ISREG(info.st_mode) && info.st_mtime < writtenBefore && isCopyName(name)) {
      if (::unlinkat(fd, name.c_str(), 0) == 0) ++removed;
    }
  }
  ::closedir(listing);
}

}  // namespace

std::string newCopyName(std::string_view target) {
  std::random_device device;
  // The upper bound is inclusive: 62 characters give indexes 0 to 61.
  std::uniform_int_distribution<std::size_t> letter(0, kUniqueLetters.size() - 1);
  std::string name = "." + std::string(target) + ".";
  for (std::size_t i = 0; i < kUniqueLength; ++i) name += kUniqueLetters[letter(device)];
  return name + std::string(kSuffix);
}

bool isCopyName(std::string_view hostName) {
  if (!hostName.ends_with(kSuffix)) return false;
  const std::string_view stem = hostName.substr(0, hostName.size() - kSuffix.size());
  return dosName(stem).has_value() || isUniqueStem(stem);
}

int removeStaleCopies(const std::filesystem::path& directory, std::chrono::seconds age) {
  int removed = 0;
  Descriptor folder(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder) return removed;
  // With an age of 300 at time 1000 the cut-off is 700: a copy written at 699 goes, one at 700
  // stays.
  const std::time_t writtenBefore = std::time(nullptr) - age.count();
  sweep(std::move(folder), writtenBefore, kDeepestFolder, removed);
  return removed;
}

}  // namespace trevola::machine

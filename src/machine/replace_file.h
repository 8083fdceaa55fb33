#pragma once
// Files replaced whole or not at all, for the program's saves and the tools'
// outputs alike: the bytes go to a new file beside the target, which is
// synced and then renamed over the target, and the folder synced; a write
// that fails or is cut short leaves the old file as it was.
//
// The new file has no name while it is written where the file system allows
// it, so a kill leaves nothing; elsewhere it is created under a fresh name of
// its own, hidden from DOS by its leading dot (".ART.TRV.x7Qp2a.trevola-tmp"),
// and only if nothing has that name, so that nothing planted beside the
// target is ever written through. A write cut short by a kill leaves such a
// file behind; the programs remove those from their folder at start-up.

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "machine/descriptor.h"

namespace trevola::machine {

// A fresh name for a new file beside the file `target` (a host name in its folder).
std::string newCopyName(std::string_view target);
// Whether a host name is one of those new files: one from newCopyName, or the
// fixed "NAME.EXT.trevola-tmp" that earlier versions wrote for saves.
bool isCopyName(std::string_view hostName);

// A new file last written longer ago than this is left from a write cut
// short; a younger one may be a write of another instance still going on.
inline constexpr std::chrono::seconds kStaleCopyAge = std::chrono::minutes(5);

// Removes the new files that are plain files last written more than `age`
// ago, in the directory and in the folders below it that a DOS name reaches.
// Links are never followed. Returns how many went.
int removeStaleCopies(const std::filesystem::path& directory,
                      std::chrono::seconds age = kStaleCopyAge);

// The new file beside the file `target` in the open folder `folder` (which
// it does not own). It is created with 0666 less the umask.
class NewFile {
 public:
  NewFile(int folder, std::string target);
  // Removes the new file unless it took the target's place.
  ~NewFile();
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  // The new file open for reading and writing, or -1 when it could not be
  // made (the errno in error()).
  int descriptor() const { return fd_.get(); }
  int error() const { return error_; }
  // Gives the new file the owner, group and permissions of `old` (a stat of
  // the file it replaces); the owner and group only where the kernel lets it.
  // 0 or the errno.
  int takeOwnerAndMode(const struct stat& old);
  // Syncs the new file, gives it a name if it has none, closes it, renames it
  // over the target and syncs the folder. 0 or the errno; on an error the new
  // file goes and the target is as it was.
  int commit();

 private:
  int makeNamed();
  int giveName();

  int folder_;
  std::string target_;
  Descriptor fd_;
  std::string name_;  // empty while the new file has no name
  int error_ = 0;
};

// The tools' output files: a new file beside `target` that becomes the target
// on commit. Through a symbolic link, the file the link names is the one
// replaced. A replaced file keeps its mode; a new one gets 0666 less the umask.
class ReplacementFile {
 public:
  explicit ReplacementFile(const std::filesystem::path& target);
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // The new file open for writing, or -1 when it could not be made (see error()).
  int descriptor() const;
  const std::string& error() const { return error_; }
  // Syncs and closes the new file, renames it over the target and syncs the
  // folder; false with the reason in error().
  bool commit();

 private:
  void open(const std::filesystem::path& target);

  Descriptor folder_;
  std::unique_ptr<NewFile> file_;
  std::string error_;
};

// The whole file written so; false with the reason.
bool replaceFileWhole(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                      std::string& error);

}  // namespace trevola::machine

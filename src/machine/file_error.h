#pragma once
// The errors a file service reports, with the messages DOS programs show for them.

#include <string_view>

namespace trevola::machine {

enum class FileError {
  kNone,
  kBadFileName,
  kPathNotFound,
  kAccessError,
  kPermissionDenied,
  kTooManyFiles,
  kDiskFull,
  kDiskNotReady,
  kDeviceIoError,
};

// The message DOS programs show for the error ("Disk full", ...); empty for kNone.
std::string_view describe(FileError error);
FileError fileErrorFromErrno(int error);

}  // namespace trevola::machine

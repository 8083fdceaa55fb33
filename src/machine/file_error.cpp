/*
 * Translates the host's errno values into the small set of DOS file errors, and each of those into
 * the text shown for it, through two plain switches that keep no state.
 */
#include "machine/file_error.h"

#include <cerrno>

namespace trevola::machine {

std::string_view describe(FileError error) {
  switch (error) {
    case FileError::kNone:
      return "";
    case FileError::kBadFileName:
      return "Bad file name";
    case FileError::kPathNotFound:
      return "Path not found";
    case FileError::kAccessError:
      return "Path/File access error";
    case FileError::kPermissionDenied:
      return "Permission denied";
    case FileError::kTooManyFiles:
      return "Too many files";
    case FileError::kDiskFull:
      return "Disk full";
    case FileError::kDiskNotReady:
      return "Disk not ready";
    case FileError::kDeviceIoError:
      return "Device I/O error";
  }
  // Reached only by a value that is no enumerator, as each case above returns; with no default
  // label the compiler can still warn when a new enumerator lacks a text.
  return "Device I/O error";
}

FileError fileErrorFromErrno(int error) {
  switch (error) {
    case 0:
      return FileError::kNone;
    case ENOENT:
    case ENOTDIR:
      return FileError::kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return FileError::kPermissionDenied;
    // A used-up quota and a file beyond the size limit count as a full disk, because the enum has
    // no finer value.
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return FileError::kDiskFull;
    case EMFILE:
    case ENFILE:
      return FileError::kTooManyFiles;
    case EINVAL:
    case ENAMETOOLONG:
    case EILSEQ:
      return FileError::kBadFileName;
    case EISDIR:
    case EBUSY:
    case ETXTBSY:
      return FileError::kAccessError;
    case ENODEV:
    case ENXIO:
      return FileError::kDiskNotReady;
    default:
      return FileError::kDeviceIoError;
  }
}

}  // namespace trevola::machine

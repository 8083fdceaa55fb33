/*
 * Hands the folder's restoring and storing to the page's JavaScript and turns its numeric store
 * result into the machine's file errors.
 */
#include "backends/web/web_folder.h"

#include "backends/web/web_library.h"

namespace trevola::backends {

void WebFolder::restore() {
  trevola_restore_folder();
}

void WebFolder::waitUntilRestored() {
  // Asks first, so a folder already restored costs no asynchronous wait.
  if (trevola_folder_restored() == 0) trevola_wait_for_folder();
}

machine::FileError WebFolder::keep(const std::filesystem::path& path,
                                   std::span<const std::uint8_t> bytes) {
  switch (trevola_store_file(path.c_str(), bytes.data(), static_cast<int>(bytes.size()))) {
    case 0:
      return machine::FileError::kNone;
    case 1:
      return machine::FileError::kDiskFull;
    default:
      return machine::FileError::kDeviceIoError;
  }
}

}  // namespace trevola::backends

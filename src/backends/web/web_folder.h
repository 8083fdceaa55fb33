#pragma once
// The program's folder: files in memory, each also kept in the browser's
// storage (IndexedDB) one file at a time. A file the program writes is stored
// before the write succeeds, and a store that fails fails the write, so the
// program says the file was not saved. Without the browser's storage the
// folder lives in memory alone, and the page says so.

#include <filesystem>
#include <span>

#include "machine/file_channel.h"

namespace trevola::backends {

class WebFolder final : public machine::FileKeeper {
 public:
  static constexpr const char* kPath = "/trevola";
  // Makes the folder and waits until the file that start-up reads is back in
  // it; the others follow while the program starts.
  static void restore();
  // Waits until every stored file is back in the folder.
  static void waitUntilRestored();
  // Waits until the browser has committed the file.
  machine::FileError keep(const std::filesystem::path& path,
                          std::span<const std::uint8_t> bytes) override;
};

}  // namespace trevola::backends

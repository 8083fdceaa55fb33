#pragma once
// The program's folder: a folder in the browser's storage (IndexedDB), read
// back before the program starts and written out whenever its files changed.

#include <string>

#include "machine/host_port.h"

namespace trevola::backends {

class WebFolder {
 public:
  static constexpr const char* kPath = "/trevola";
  // Mounts the folder and waits until its stored files are back.
  static void restore();
  WebFolder();  // after restore()
  // Stores the folder when its files differ from the last check; checks at
  // most every half second of virtual time.
  void storeWhenChanged(const machine::HostPort& host);
  void storeNow();

 private:
  static constexpr machine::Micros kCheckEvery = 500'000;
  machine::Micros nextCheck_ = 0;
  std::string fingerprint_;
};

}  // namespace trevola::backends

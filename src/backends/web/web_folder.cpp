/*
 * Detects changes in the program's folder by comparing a text fingerprint of its entries, and asks
 * the page to store the folder when it differs.
 */
#include "backends/web/web_folder.h"

#include <filesystem>
#include <system_error>

#include "backends/web/web_library.h"

namespace trevola::backends {

void WebFolder::restore() {
  trevola_restore_folder(kPath);
}

namespace {

// Names, sizes and times of the folder's files: what storing it would change.
std::string folderFingerprint(const std::filesystem::path& folder) {
  std::string fingerprint;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    fingerprint += entry.path().filename().string();
    // The error code overloads turn a failed query into a value in the text, not an exception.
    const auto written = entry.last_write_time(ec).time_since_epoch().count();
    fingerprint += ':' + std::to_string(static_cast<unsigned long long>(entry.file_size(ec)));
    fingerprint += ':' + std::to_string(static_cast<long long>(written));
    fingerprint += '\n';
  }
  return fingerprint;
}

}  // namespace

// The restored files form the baseline, so they do not count as a change.
WebFolder::WebFolder() : fingerprint_(folderFingerprint(kPath)) {}

void WebFolder::storeWhenChanged(const machine::HostPort& host) {
  if (host.now() < nextCheck_) return;
  // A check at 1'000'000 lets the next one happen at 1'500'000 at the earliest.
  nextCheck_ = host.now() + kCheckEvery;
  std::string now = folderFingerprint(host.currentDirectory());
  if (now == fingerprint_) return;
  fingerprint_ = std::move(now);
  storeNow();
}

void WebFolder::storeNow() {
  trevola_store_folder();
}

}  // namespace trevola::backends

/*
 * Gathers bytes in memory until release opens the real sink, writes and syncs them in one go, and
 * lets later writes pass straight through.
 */
#include "journal/held_sink.h"

namespace trevola::journal {

bool HeldSink::write(std::span<const std::uint8_t> bytes, std::string& error) {
  if (!released_) {
    held_.insert(held_.end(), bytes.begin(), bytes.end());
    return true;
  }
  // With no sink after a failed release this still succeeds, so the caller meets no second error.
  return inner_ ? inner_->write(bytes, error) : true;
}

bool HeldSink::sync(std::string& error) {
  return inner_ ? inner_->sync(error) : true;
}

void HeldSink::release() {
  if (released_) return;
  released_ = true;
  std::string error;
  inner_ = open_(error);
  if (inner_ && !(inner_->write(held_, error) && inner_->sync(error))) {
    inner_.reset();
    error = "the session journal stopped: " + error;
  }
  held_ = {};
  if (!inner_ && openFailed_) openFailed_(error);
}

}  // namespace trevola::journal

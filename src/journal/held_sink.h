#pragma once
// A journal that is made only once its session holds work: the bytes are held
// in memory until `release`, which makes the real journal and writes them, so
// a session that was never used, or a resume that never went live, leaves no
// file behind and pushes no older session out.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "journal/sink.h"

namespace trevola::journal {

class HeldSink final : public Sink {
 public:
  // Makes the real journal; nullptr with the reason in `error`.
  using Open = std::function<std::unique_ptr<Sink>(std::string& error)>;
  using Report = std::function<void(const std::string&)>;
  HeldSink(Open open, Report openFailed)
      : open_(std::move(open)), openFailed_(std::move(openFailed)) {}

  bool write(std::span<const std::uint8_t> bytes, std::string& error) override;
  bool sync(std::string& error) override;

  // Makes the journal and writes what was held. A journal that cannot be made
  // is reported once, and what comes after is let go: the session goes on
  // without one.
  void release();
  bool held() const { return !released_; }

 private:
  Open open_;
  Report openFailed_;
  std::vector<std::uint8_t> held_;
  std::unique_ptr<Sink> inner_;
  bool released_ = false;
};

}  // namespace trevola::journal

#pragma once
// The replay property for one session: the session runs live on the headless
// machine while a journal records it, then the journal is replayed; the
// replay must show the live run's screen at every mark of virtual time, end
// at the same time with the same screen and exit code. The live run also
// checks, where the script says which screen should show, that it does.

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "support/random_session.h"

namespace trevola::testing {

// The screen is marked at the first service of each stretch this long.
inline constexpr machine::Micros kMarkEvery = 100'000;

// Whether the screen shows `screen`: its texts, or for the full-screen
// editor its blocks, for the preview its black bottom rows, for the saver a
// screen that moved while no input came (`before` is the screen a part earlier).
bool looksLike(Screen screen, std::span<const std::uint8_t> before, const machine::Machine& after,
               int pointerX);

// The live run's screen at chosen moments of virtual time: at the first tick
// at or after each, as a resume that goes live there sees it.
class ScreensAt {
 public:
  explicit ScreensAt(std::vector<machine::Micros> times);
  void take(const machine::HostPort& host);
  std::optional<std::uint32_t> at(machine::Micros at) const;

 private:
  std::vector<machine::Micros> times_;
  std::size_t next_ = 0;
  std::map<machine::Micros, std::uint32_t> sums_;
};

struct SessionOutcome {
  // Empty when the replay agrees with the live run; otherwise the first difference.
  std::string difference;
  // The checks of the screen that failed, with the part and the screen expected.
  std::vector<std::string> misses;
  std::array<int, kScreenKinds> reached{};  // checks passed, by screen
  std::size_t records = 0;                  // in the journal
  std::size_t marks = 0;
  machine::Micros end = 0;  // the live run's virtual end
  int exitCode = 0;
  bool programEnded = false;          // the journal says the program ended itself
  std::vector<std::uint8_t> journal;  // the recorded bytes, to keep with a failure
  std::vector<std::uint8_t> screen;   // the live run's last screen
};

// Runs `session` live in `directory` (prepared for it first), taking its
// screen at the times `screens` asks for; the replay is left to the caller.
SessionOutcome runLiveSession(const RandomSession& session, const std::filesystem::path& directory,
                              ScreensAt* screens = nullptr);

// Runs `session` live in `directory` (prepared for it first) and replays it.
SessionOutcome checkSession(const RandomSession& session, const std::filesystem::path& directory);

}  // namespace trevola::testing

#pragma once
// The resume property for one session: its journal, cut where a kill could
// cut it, resumes to a screen the live session had, and goes on live there,
// taking a key. A resume goes live at the moment the journal reached, or, when
// the journal ends inside a file operation, just before that operation began;
// a journal that ends with the program's own end goes live before its last input.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "support/random_session.h"
#include "support/session_replay.h"

namespace trevola::testing {

struct ResumeCheck {
  std::size_t bytesKept = 0;         // of the journal, as the kill left it
  machine::Micros wentLive = 0;      // the session time at which the resume went live
  bool redoesFileOperation = false;  // the resume said which cut-off file operation it redoes
  bool tookKey = false;              // once live, the program took the key typed
  std::string problem;               // empty when the resume holds its promise
};

// Where a kill could have cut `journal`: `count` byte lengths, the same for
// the same seed, every one past the header.
std::vector<std::size_t> killPoints(std::span<const std::uint8_t> journal, std::uint64_t seed,
                                    int count);

// Resumes the session's journal (`live`, from runLiveSession or checkSession)
// cut to each of `cuts` bytes, each in a directory of its own under `scratch`,
// and judges each by a second live run of the session.
std::vector<ResumeCheck> checkResumes(const RandomSession& session, const SessionOutcome& live,
                                      std::span<const std::size_t> cuts,
                                      const std::filesystem::path& scratch);

}  // namespace trevola::testing

// trevola.js: the editor on a web page. The page passes "--seed N" when its
// address asks for ?seed=N.

#include <emscripten.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string_view>

#include "backends/host/seed_option.h"
#include "backends/web/web_backend.h"
#include "backends/web/web_folder.h"
#include "backends/web/web_library.h"
#include "core/program.h"
#include "machine/dos_names.h"
#include "machine/machine.h"

namespace {

// A refused seed is reported and the browser's clock is used instead.
std::optional<double> seedArgument(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string_view(argv[i]) != "--seed") continue;
    const auto seed = trevola::backends::parseSeed(argv[i + 1]);
    if (!seed)
      std::fprintf(stderr, "trevola: %s\n", trevola::backends::seedRefusal(argv[i + 1]).c_str());
    return seed;
  }
  return std::nullopt;
}

}  // namespace

// For the page's upload: the DOS name a file is stored under, written to `out`
// (13 bytes), or 0 when DOS could not show the name and the file is refused.
extern "C" EMSCRIPTEN_KEEPALIVE int trevola_dos_name(const char* hostName, char* out) {
  const auto name = trevola::machine::dosName(hostName);
  if (!name) return 0;
  std::memcpy(out, name->c_str(), name->size() + 1);
  return 1;
}

namespace {

using trevola::backends::WebFolder;

// What the page asks for after the program ended (trevola_wait_for_start).
enum class StartChoice { kStartAgain = 1, kResume = 2 };

// One run of the program on a fresh machine, from the title screen.
int runOnce(WebFolder& folder, std::optional<double> seed) {
  trevola::machine::Machine machine(WebFolder::kPath);
  machine.keepFilesWith(&folder);
  trevola::backends::WebBackend backend(seed);
  const int exitCode = trevola::machine::runAttached(machine, backend, trevola::core::runTrevola);
  backend.finish(exitCode);
  return exitCode;
}

// The hook for the session journal: a run that replays the journal before it
// hands over to the user. Until the journal is kept, the page never offers it,
// and a resume starts again.
int resumeFromJournal(WebFolder& folder, std::optional<double> seed) {
  return runOnce(folder, seed);
}

}  // namespace

// The page stays: after "q" it offers to start again, and the program runs
// anew in the same page, with the same folder.
int main(int argc, char** argv) {
  try {
    WebFolder::restore();
    WebFolder folder;
    const std::optional<double> seed = seedArgument(argc, argv);
    runOnce(folder, seed);
    for (;;) {
      const auto choice = static_cast<StartChoice>(trevola_wait_for_start());
      if (choice == StartChoice::kResume) {
        resumeFromJournal(folder, seed);
      } else {
        runOnce(folder, seed);
      }
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "trevola: %s\n", error.what());
    return 1;
  }
}

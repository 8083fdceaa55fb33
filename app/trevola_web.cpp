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

#include "backends/web/web_backend.h"
#include "backends/web/web_folder.h"
#include "core/program.h"
#include "machine/dos_names.h"
#include "machine/machine.h"

namespace {

std::optional<double> seedArgument(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string_view(argv[i]) != "--seed") continue;
    const char* text = argv[i + 1];
    char* end = nullptr;
    const double seed = std::strtod(text, &end);
    const bool valid = end != text && *end == '\0';
    if (valid && std::isfinite(seed) && seed >= 0.0) return seed;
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

int main(int argc, char** argv) {
  using trevola::backends::WebFolder;
  try {
    WebFolder::restore();
    trevola::machine::Machine machine(WebFolder::kPath);
    trevola::backends::WebBackend backend(seedArgument(argc, argv));
    const int exitCode = trevola::machine::runAttached(machine, backend, trevola::core::runTrevola);
    backend.finish(exitCode);
    return exitCode;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "trevola: %s\n", error.what());
    return 1;
  }
}

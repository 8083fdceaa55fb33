// The check of a file named at start, on any name and contents: it never
// crashes; a file it refuses gets a reason and no input, and one it opens is
// a .trv or .pix whose input is play script that the headless back-end can
// apply, typing the name in lower case.
// The input: its first byte is the name's length (up to 31), then the name,
// then the file's contents.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "backends/headless/play_script.h"
#include "core/open_file.h"
#include "fuzz_machine.h"

namespace {

using namespace trevola;

std::string lowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t length = std::min<std::size_t>(data[0] % 32, size - 1);
  const std::string name(reinterpret_cast<const char*>(data + 1), length);
  const std::span<const std::uint8_t> bytes(data + 1 + length, size - 1 - length);
  const core::OpenInput input = core::openInput(name, bytes);
  fuzz::require(input.refusal.empty() != input.script.empty());
  if (input.script.empty()) return 0;
  const std::string lower = lowerCase(name);
  fuzz::require(lower.ends_with(".trv") || lower.ends_with(".pix"));
  std::istringstream script(input.script);
  std::vector<backends::ScriptStep> steps;
  backends::ScriptError error;
  fuzz::require(backends::parseScript(script, steps, error));
  const std::string typed = "type " + lower.substr(0, lower.size() - 4) + "\n";
  fuzz::require(input.script.find(typed) != std::string::npos);
  return 0;
}

// The play-script parser on any text: it never crashes, every step it gives is
// one the headless back-end can apply, and a refusal names the first bad line
// (the lines before it parse on their own).

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "backends/headless/play_script.h"
#include "fuzz_machine.h"
#include "machine/machine.h"

namespace {

using namespace trevola;

bool applicable(const backends::ScriptStep& step) {
  if (const auto* key = std::get_if<backends::KeyStep>(&step)) {
    return !key->key.empty() && (!key->typed || key->key.size() == 1);
  }
  if (const auto* move = std::get_if<backends::MoveStep>(&step)) {
    return move->x >= 0 && move->x < machine::kScreenWidth && move->y >= 0 &&
           move->y < machine::kScreenHeight;
  }
  if (const auto* buttons = std::get_if<backends::ButtonsStep>(&step)) {
    return buttons->buttons >= 0 && buttons->buttons <= 3;
  }
  if (const auto* wait = std::get_if<backends::WaitStep>(&step)) return wait->micros >= 0;
  return std::holds_alternative<backends::CapsStep>(step);
}

bool parse(const std::string& text, std::vector<backends::ScriptStep>& steps,
           backends::ScriptError& error) {
  std::istringstream in(text);
  return backends::parseScript(in, steps, error);
}

// The text of the lines before line `number` (from 1).
std::string linesBefore(const std::string& text, int number) {
  std::size_t end = 0;
  for (int line = 1; line < number; ++line) end = text.find('\n', end) + 1;
  return text.substr(0, end);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<backends::ScriptStep> steps;
  backends::ScriptError error;
  if (parse(text, steps, error)) {
    for (const auto& step : steps) fuzz::require(applicable(step));
    return 0;
  }
  const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
  fuzz::require(error.line >= 1 && error.line <= lines && !error.message.empty());
  std::vector<backends::ScriptStep> before;
  backends::ScriptError none;
  fuzz::require(parse(linesBefore(text, error.line), before, none));
  return 0;
}

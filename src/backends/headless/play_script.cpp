/*
 * Turns script text into ScriptSteps, line by line. parseScriptLine splits a line into words,
 * looks up the first in kVerbs and hands the line to that verb's parser. Each parser checks its
 * whole line before it appends, so a refused line adds no step, while the steps of the lines
 * before it stay in the caller's vector. Refusals go through fault, which sets the message and
 * returns false.
 */
#include "backends/headless/play_script.h"

#include <array>
#include <charconv>
#include <sstream>
#include <string_view>
#include <utility>

#include "machine/keys.h"
#include "machine/machine.h"

namespace trevola::backends {

namespace {

// The whole text must be the number: "12px" stops before the end and fails, as do an empty text, a
// leading plus sign and a value too large for int.
bool parseInt(std::string_view text, int& value) {
  const auto* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  return result.ec == std::errc() && result.ptr == end;
}

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

// Bit 0 is the left button and bit 1 the right, so both is 1 + 2 = 3; -1 marks an unknown name.
int buttonsNamed(const std::string& name) {
  if (name == "left") return 1;
  if (name == "right") return 2;
  if (name == "both") return 3;
  return -1;
}

// Takes exactly two words, starting at index `at`, as the end of the line. The size is tested
// first, so the indexing after it stays in range.
bool parsePoint(const std::vector<std::string>& w, std::size_t at, MoveStep& move) {
  return w.size() == at + 2 && parseInt(w[at], move.x) && parseInt(w[at + 1], move.y) &&
         move.x >= 0 && move.x < machine::kScreenWidth && move.y >= 0 &&
         move.y < machine::kScreenHeight;
}

struct ScriptLine {
  std::string text;  // without its line end
  std::vector<std::string> words;
};

using Steps = std::vector<ScriptStep>;

bool fault(std::string& error, std::string message) {
  error = std::move(message);
  return false;
}

bool parseKey(const ScriptLine& line, Steps& steps, std::string& error) {
  const auto& w = line.words;
  if (w.size() != 2) return fault(error, "key needs one key name");
  // A single character counts as typed and is never looked up as a key name.
  if (w[1].size() == 1) {
    steps.push_back(KeyStep{w[1], true});
    return true;
  }
  const auto named = machine::keys::namedKey(w[1]);
  if (!named) return fault(error, "unknown key name '" + w[1] + "'");
  steps.push_back(KeyStep{*named, false});
  return true;
}

bool parseType(const ScriptLine& line, Steps& steps, std::string& error) {
  // The text is everything after the one blank that ends the verb.
  const auto textAt = line.text.find_first_not_of(" \t\v\f") + line.words[0].size() + 1;
  // For "  type  hi" the verb starts at 2 and the text at 2 + 4 + 1 = 7, so the second blank is
  // typed as well. A bare "type" gives 5, past its length of 4, and is refused here before substr
  // could throw.
  if (textAt >= line.text.size()) return fault(error, "type needs text");
  for (char c : line.text.substr(textAt)) steps.push_back(KeyStep{std::string(1, c), true});
  return true;
}

bool parseCaps(const ScriptLine& line, Steps& steps, std::string& error) {
  if (line.words.size() != 1) return fault(error, "caps takes nothing after it");
  steps.push_back(CapsStep{});
  return true;
}

bool parseMove(const ScriptLine& line, Steps& steps, std::string& error) {
  MoveStep move;
  if (!parsePoint(line.words, 1, move)) return fault(error, "move needs X 0..319 and Y 0..199");
  steps.push_back(move);
  return true;
}

bool parsePress(const ScriptLine& line, Steps& steps, std::string& error) {
  const int buttons = line.words.size() == 2 ? buttonsNamed(line.words[1]) : -1;
  if (buttons < 0) return fault(error, "press needs left, right or both");
  steps.push_back(ButtonsStep{buttons});
  return true;
}

bool parseRelease(const ScriptLine& line, Steps& steps, std::string& error) {
  if (line.words.size() != 1) return fault(error, "release takes nothing after it");
  steps.push_back(ButtonsStep{0});
  return true;
}

// A click is a move, a press and a release, each a step of its own.
bool parseClick(const ScriptLine& line, Steps& steps, std::string& error) {
  const auto& w = line.words;
  const int buttons = w.size() == 4 ? buttonsNamed(w[1]) : -1;
  // Refuses both (3) as well as the -1 of a wrong name or word count.
  if (buttons != 1 && buttons != 2) return fault(error, "click needs left or right, X and Y");
  MoveStep move;
  if (!parsePoint(w, 2, move)) return fault(error, "click needs X 0..319 and Y 0..199");
  steps.push_back(move);
  steps.push_back(ButtonsStep{buttons});
  steps.push_back(ButtonsStep{0});
  return true;
}

bool parseWait(const ScriptLine& line, Steps& steps, std::string& error) {
  int ms = 0;
  if (line.words.size() != 2 || !parseInt(line.words[1], ms) || ms < 0) {
    return fault(error, "wait needs milliseconds");
  }
  // Widened before the multiplication, so the product is worked out in Micros and not in int.
  steps.push_back(WaitStep{static_cast<machine::Micros>(ms) * 1000});
  return true;
}

using VerbParser = bool (*)(const ScriptLine&, Steps&, std::string&);

constexpr std::array<std::pair<std::string_view, VerbParser>, 8> kVerbs{{
    {"key", parseKey},
    {"type", parseType},
    {"caps", parseCaps},
    {"move", parseMove},
    {"press", parsePress},
    {"release", parseRelease},
    {"click", parseClick},
    {"wait", parseWait},
}};

}  // namespace

bool parseScriptLine(const std::string& raw, std::vector<ScriptStep>& steps, std::string& error) {
  ScriptLine line{raw, {}};
  // getline removes only the newline, so a script with CR LF line ends still has the CR, which
  // parseType would otherwise type.
  if (!line.text.empty() && line.text.back() == '\r') line.text.pop_back();
  line.words = words(line.text);
  // Blank lines and comments succeed without a step. A # counts only at the start of the first
  // word: "wait 5 # pause" is refused for its extra words.
  if (line.words.empty() || line.words[0][0] == '#') return true;
  for (const auto& [verb, parse] : kVerbs) {
    if (verb == line.words[0]) return parse(line, steps, error);
  }
  return fault(error, "unknown line '" + line.text + "'");
}

bool parseScript(std::istream& in, std::vector<ScriptStep>& steps, ScriptError& error) {
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    // Blank and comment lines are counted too, so the number matches the line in the script.
    ++number;
    if (!parseScriptLine(line, steps, error.message)) {
      error.line = number;
      return false;
    }
  }
  return true;
}

}  // namespace trevola::backends

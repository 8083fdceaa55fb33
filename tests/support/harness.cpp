#include "support/harness.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <sstream>

namespace trevola::testing {

namespace fs = std::filesystem;

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  path_ = fs::temp_directory_path() /
          ("trevola-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  fs::remove_all(path_);
  fs::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

std::vector<platform::ScriptStep> script(std::string_view text) {
  std::istringstream in{std::string(text)};
  std::vector<platform::ScriptStep> steps;
  platform::ScriptError error;
  if (!platform::parseScript(in, steps, error)) {
    ADD_FAILURE() << "script line " << error.line << ": " << error.message;
  }
  return steps;
}

platform::ScriptStep probe(std::function<void(platform::Machine&)> check) {
  return platform::ProbeStep{std::move(check)};
}

ProgramRun::ProgramRun(const fs::path& directory, double s)
    : seed(s), machine(directory), program(machine) {}

int ProgramRun::run(std::vector<platform::ScriptStep> steps) {
  platform::HeadlessBackend backend(std::move(steps), seed);
  return platform::runHeadless(machine, backend,
                               [&](platform::Machine&) { return core::run(program); });
}

int ProgramRun::slotPixel(int slot, int x, int y) const {
  const auto& block = program.strips.slots.at(static_cast<std::size_t>(slot - 1));
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(block.data());
  return bytes[4 + y * 80 + x];
}

std::vector<platform::ScriptStep> pastTitle() {
  return script("key space\nwait 50\n");
}

std::vector<platform::ScriptStep> operator+(std::vector<platform::ScriptStep> a,
                                            std::vector<platform::ScriptStep> b) {
  for (auto& step : b) a.push_back(std::move(step));
  return a;
}

}  // namespace trevola::testing

namespace trevola::testing {

std::string textAt(const platform::Machine& machine, int row, int column, int count) {
  const auto font = platform::font8x8();
  const auto screen = machine.screen();
  std::string out;
  for (int i = 0; i < count; ++i) {
    const int left = (column - 1 + i) * 8, top = (row - 1) * 8;
    char found = '?';
    for (int code = 32; code < 127 && found == '?'; ++code) {
      bool same = true;
      for (int g = 0; g < 8 && same; ++g) {
        for (int bit = 0; bit < 8 && same; ++bit) {
          const bool set = (font[static_cast<std::size_t>(code * 8 + g)] >> (7 - bit)) & 1;
          same = set == (screen[static_cast<std::size_t>((top + g) * 320 + left + bit)] != 0);
        }
      }
      if (same) found = static_cast<char>(code);
    }
    out.push_back(found);
  }
  return out;
}

}  // namespace trevola::testing

#pragma once
// Helpers for tests that look at the machine's screen and files.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "machine/machine.h"

namespace trevola::testing {

// The pixel as the screen memory holds it, read without a service call.
inline int pixelAt(const machine::Machine& machine, int x, int y) {
  return machine.screen()[static_cast<std::size_t>(y * machine::kScreenWidth + x)];
}

inline int countColour(const machine::Machine& machine, int colour) {
  int count = 0;
  for (const auto p : machine.screen()) count += p == colour ? 1 : 0;
  return count;
}

// Fills the whole screen memory with one colour, without a service call.
inline void paintScreen(machine::Machine& machine, int colour) {
  for (auto& p : machine.screenForLibrary()) p = static_cast<std::uint8_t>(colour);
}

// The character shown in a text cell (row and column from 1): the printable
// code whose glyph has exactly the cell's non-zero pixels, or '?' when none does.
inline char textCell(const machine::Machine& machine, int row, int column) {
  const auto font = machine::font8x8();
  const int left = (column - 1) * 8, top = (row - 1) * 8;
  for (int code = 32; code < 127; ++code) {
    bool same = true;
    for (int g = 0; g < 8 && same; ++g) {
      const std::uint8_t bits = font[static_cast<std::size_t>(code * 8 + g)];
      for (int bit = 0; bit < 8 && same; ++bit) {
        const bool set = ((bits >> (7 - bit)) & 1) != 0;
        same = set == (pixelAt(machine, left + bit, top + g) != 0);
      }
    }
    if (same) return static_cast<char>(code);
  }
  return '?';
}

// The 40 characters of a text row, trailing blanks removed.
inline std::string textRow(const machine::Machine& machine, int row) {
  std::string out;
  for (int column = 1; column <= machine::kTextColumns; ++column) {
    out.push_back(textCell(machine, row, column));
  }
  out.erase(out.find_last_not_of(' ') + 1);
  return out;
}

// The characters of ScaledText drawn at pixel (x, y) with a scale, on a colour-0
// background: each glyph matched by its non-zero pixels; '?' where none matches.
inline std::string scaledTextAt(const machine::Machine& machine, int x, int y, int count,
                                int scale) {
  const auto font = machine::font8x8();
  std::string out;
  for (int i = 0; i < count; ++i) {
    const int left = x + 8 * scale * i;
    char found = '?';
    for (int code = 32; code < 127 && found == '?'; ++code) {
      bool same = true;
      for (int g = 0; g < 8 * scale && same; ++g) {
        const std::uint8_t bits = font[static_cast<std::size_t>(code * 8 + g / scale)];
        for (int b = 0; b < 8 * scale && same; ++b) {
          const bool set = ((bits >> (7 - b / scale)) & 1) != 0;
          same = set == (pixelAt(machine, left + b, y + g) != 0);
        }
      }
      if (same) found = static_cast<char>(code);
    }
    out.push_back(found);
  }
  return out;
}

// A fresh, empty directory for one test, removed afterwards.
class TempDirectory {
 public:
  TempDirectory() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps test runs of different builds apart, and the count
    // the directories of one test.
    static int made = 0;
    std::string name = "trevola-" + std::to_string(::getpid()) + "-" + std::to_string(made++) + "-";
    name += info != nullptr ? std::string(info->test_suite_name()) + "-" + info->name() : "test";
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    path_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDirectory() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  void write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    std::ofstream out(path_ / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  void write(const std::string& name, const std::string& text) const {
    write(name, std::vector<std::uint8_t>(text.begin(), text.end()));
  }
  std::vector<std::uint8_t> read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::string readText(const std::string& name) const {
    const auto bytes = read(name);
    return {bytes.begin(), bytes.end()};
  }
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path_)) {
      names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace trevola::testing

#pragma once
// Files for tests: whole files read and written in one call, and a fresh
// directory for each test.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace trevola::testing {

// The file's bytes; empty when it cannot be read.
std::vector<std::uint8_t> readFile(const std::filesystem::path& file);
std::string readText(const std::filesystem::path& file);
// Replaces the file; a write that fails fails the test.
void writeFile(const std::filesystem::path& file, std::span<const std::uint8_t> bytes);
void writeFile(const std::filesystem::path& file, std::string_view text);

// A fresh, empty directory for one test, named after it, removed afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  void write(const std::string& name, std::span<const std::uint8_t> bytes) const {
    writeFile(path_ / name, bytes);
  }
  void write(const std::string& name, std::string_view text) const {
    writeFile(path_ / name, text);
  }
  std::vector<std::uint8_t> read(const std::string& name) const { return readFile(path_ / name); }
  std::string readText(const std::string& name) const { return testing::readText(path_ / name); }
  // The names in the directory, sorted.
  std::vector<std::string> entries() const;

 private:
  std::filesystem::path path_;
};

}  // namespace trevola::testing

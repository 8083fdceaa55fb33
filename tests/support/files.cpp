/*
 * Reads and writes whole files for tests and ties a scratch directory to the life of a TempDir
 * object. The text functions go through the byte functions, so content is kept exactly, line ends
 * included. A failed write is recorded as a test failure but does not stop the test.
 */
#include "support/files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace trevola::testing {

namespace fs = std::filesystem;

std::vector<std::uint8_t> readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string readText(const fs::path& file) {
  const auto bytes = readFile(file);
  return {bytes.begin(), bytes.end()};
}

void writeFile(const fs::path& file, std::span<const std::uint8_t> bytes) {
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffered bytes, so the check below also catches errors that show up only
  // then.
  out.close();
  if (!out) ADD_FAILURE() << "cannot write " << file;
}

void writeFile(const fs::path& file, std::string_view text) {
  writeFile(file, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

TempDir::TempDir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // The process id keeps test runs of different builds apart, and the count
  // the directories of one test.
  static int made = 0;
  std::string name = "trevola-" + std::to_string(::getpid()) + "-" + std::to_string(made++) + "-";
  name += info != nullptr ? std::string(info->test_suite_name()) + "-" + info->name() : "test";
  // Names of parameterised tests contain slashes, which would otherwise turn into nested
  // directories.
  std::replace(name.begin(), name.end(), '/', '_');
  path_ = fs::temp_directory_path() / name;
  // A process id can come round again, so leftovers under the same name are removed first.
  fs::remove_all(path_);
  fs::create_directories(path_);
}

TempDir::~TempDir() {
  // With an error code remove_all reports a failure without throwing, since an exception leaving a
  // destructor would end the test program.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

std::vector<std::string> TempDir::entries() const {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(path_)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace trevola::testing

// Input files from outside: regular files only, refused by name otherwise and
// never waited on, with the limit counted in the bytes read.

#include "machine/input_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/watchdog.h"

namespace trevola::machine {
namespace {

namespace fs = std::filesystem;

struct NotAFile {
  const char* what;
  const char* message;
};

void PrintTo(const NotAFile& c, std::ostream* os) {
  *os << c.what;
}

class NotARegularFile : public ::testing::TestWithParam<NotAFile> {
 protected:
  // The input named `in.trv`, made as the case says.
  fs::path make(const std::string& what) {
    const fs::path input = dir / "in.trv";
    if (what == "fifo") {
      EXPECT_EQ(::mkfifo(input.c_str(), 0600), 0);
    }
    if (what == "folder") fs::create_directory(input);
    if (what == "link to /dev/zero") fs::create_symlink("/dev/zero", input);
    if (what == "link to /dev/urandom") fs::create_symlink("/dev/urandom", input);
    return input;
  }

  testing::TempDir dir;
  // A FIFO waits for a writer and a device never ends: either would hang here.
  testing::Watchdog watchdog{std::chrono::seconds(10)};
};

TEST_P(NotARegularFile, IsRefusedByNameAtOnce) {
  const fs::path input = make(GetParam().what);
  std::vector<std::uint8_t> bytes;
  std::string error;
  EXPECT_FALSE(readInputFile(input, 64u * 1024 * 1024, bytes, error));
  EXPECT_EQ(error, GetParam().message);
  EXPECT_TRUE(bytes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Input, NotARegularFile,
    ::testing::Values(NotAFile{"fifo", "is a FIFO (named pipe), not a regular file"},
                      NotAFile{"folder", "is a directory"},
                      NotAFile{"link to /dev/zero", "is a device, not a regular file"},
                      NotAFile{"link to /dev/urandom", "is a device, not a regular file"},
                      NotAFile{"missing", "cannot be read: No such file or directory"}));

TEST(InputFile, TakesAFileUpToTheLimitAndRefusesOneByteMore) {
  testing::TempDir dir;
  const std::vector<std::uint8_t> bytes(70'000, 7);  // more than one piece of the read
  dir.write("at.pix", bytes);
  dir.write("over.pix", std::vector<std::uint8_t>(70'001, 7));
  std::vector<std::uint8_t> read;
  std::string error;
  ASSERT_TRUE(readInputFile(dir / "at.pix", 70'000, read, error)) << error;
  EXPECT_EQ(read, bytes);
  EXPECT_FALSE(readInputFile(dir / "over.pix", 70'000, read, error));
  EXPECT_EQ(error, "is larger than 70000 bytes");
}

}  // namespace
}  // namespace trevola::machine

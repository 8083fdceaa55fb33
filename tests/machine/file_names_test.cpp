// Names the machine's file services refuse: each gives its error and message,
// and the file system stays exactly as it was.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "support/screen_probe.h"

namespace trevola::machine {
namespace {

namespace fs = std::filesystem;

// Memberwise equality makes two snapshots match only when type, mode and bytes agree for the same
// path. The defaults stand for an entry about which nothing is known yet.
struct Entry {
  fs::file_type type = fs::file_type::none;
  fs::perms perms = fs::perms::none;
  std::string bytes;
  bool operator==(const Entry&) const = default;
};

// Every entry below the directory, with its type, mode and contents.
std::map<std::string, Entry> snapshot(const fs::path& root) {
  std::map<std::string, Entry> entries;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    Entry entry{e.status().type(), e.status().permissions(), {}};
    // Folders keep an empty string here, so for them type and mode alone are compared.
    if (e.is_regular_file()) entry.bytes = testing::readText(e.path());
    // Keys are relative to the root, such as "art/one.trv", and the map sorts them. The order in
    // which the directory iterator visits entries therefore cannot make two snapshots differ.
    entries[fs::relative(e.path(), root).string()] = entry;
  }
  return entries;
}

struct RefusedName {
  const char* name;
  FileError error;
  const char* message;
};

class RefusedNameTest : public ::testing::TestWithParam<RefusedName> {
 protected:
  // Each entry serves some rows of the table: art is a real folder to go through, keep.trv a file
  // misused as a folder, folder a directory where a file is wanted, and ro.trv a file that refuses
  // writing.
  void SetUp() override {
    fs::create_directory(dir / "art");
    dir.write("art/one.trv", "one");
    dir.write("keep.trv", "keep");
    fs::create_directory(dir / "folder");
    dir.write("ro.trv", "read-only");
    // The file must be written before this call, which replaces its whole mode with owner-read.
    fs::permissions(dir / "ro.trv", fs::perms::owner_read);
    // Taken last, so that the read-only mode belongs to the expected state.
    before = snapshot(dir.path());
  }
  void expectRefused(FileError error) {
    EXPECT_EQ(error, GetParam().error) << GetParam().name;
    EXPECT_EQ(describe(error), GetParam().message) << GetParam().name;
  }

  // Members are built in order of declaration, so the directory must stay above the machine that
  // takes its path.
  testing::TempDir dir;
  Machine machine{dir.path()};
  std::map<std::string, Entry> before;
};

// One name goes through the services in turn on the same machine. closeAll after each refused open
// must report no error, and the state is compared once at the end, so a change made by any of the
// calls shows up there.
TEST_P(RefusedNameTest, EveryFileServiceGivesTheErrorAndChangesNothing) {
  const std::string name = GetParam().name;
  expectRefused(machine.openTextOutput(name));
  EXPECT_EQ(machine.writeLine("text"), FileError::kAccessError);  // nothing is open
  EXPECT_EQ(machine.closeAll(), FileError::kNone);
  expectRefused(machine.openBinary(name));
  // No value comes back because the refused open left no binary file to read from.
  EXPECT_EQ(machine.readWord(), std::nullopt);
  EXPECT_EQ(machine.closeAll(), FileError::kNone);
  expectRefused(machine.replaceFile(name, machine.screen()));
  // A read-only file can still be read.
  if (GetParam().error != FileError::kAccessError) {
    EXPECT_EQ(machine.readFilePrefix(name, 100).error, GetParam().error);
  }
  EXPECT_EQ(snapshot(dir.path()), before);
}

// These are the message texts. They share their names with the FileError enumerators, so in the
// table the qualified name is the code and the bare one the text.
constexpr const char* kBadFileName = "Bad file name";
constexpr const char* kPathNotFound = "Path not found";
constexpr const char* kAccessError = "Path/File access error";

// Both slashes separate folders, and the faulty part decides the error: "ar*\x.trv" has its
// wildcard in the folder and gives path not found, "art\*.*" has it in the last part and gives bad
// file name. A colon after one letter counts as a path, after two as a bad name. "FOLDER" and
// "Ro.Trv" show that case is ignored when looking for an existing entry.
INSTANTIATE_TEST_SUITE_P(
    Names, RefusedNameTest,
    ::testing::Values(
        // Nothing outside the program's directory.
        RefusedName{"c:x.trv", FileError::kPathNotFound, kPathNotFound},
        RefusedName{"C:\\x.trv", FileError::kPathNotFound, kPathNotFound},
        RefusedName{"\\x.trv", FileError::kPathNotFound, kPathNotFound},
        RefusedName{"/x.trv", FileError::kPathNotFound, kPathNotFound},
        RefusedName{"..\\x.trv", FileError::kPathNotFound, kPathNotFound},
        RefusedName{"art/../../x.trv", FileError::kPathNotFound, kPathNotFound},
        // Folders that are not there.
        RefusedName{"nofolder\\x.trv", FileError::kPathNotFound, kPathNotFound},
        RefusedName{"keep.trv\\x.trv", FileError::kPathNotFound, kPathNotFound},
        RefusedName{"ar*\\x.trv", FileError::kPathNotFound, kPathNotFound},
        RefusedName{"art\\\\x.trv", FileError::kPathNotFound, kPathNotFound},
        RefusedName{"art\\", FileError::kPathNotFound, kPathNotFound},
        // Names DOS refuses.
        RefusedName{"", FileError::kBadFileName, kBadFileName},
        RefusedName{"a*.trv", FileError::kBadFileName, kBadFileName},
        RefusedName{"a?.trv", FileError::kBadFileName, kBadFileName},
        RefusedName{"art\\*.*", FileError::kBadFileName, kBadFileName},
        RefusedName{"a\"b.trv", FileError::kBadFileName, kBadFileName},
        RefusedName{"a+b.trv", FileError::kBadFileName, kBadFileName},
        RefusedName{"a,b.trv", FileError::kBadFileName, kBadFileName},
        RefusedName{"ab:c.trv", FileError::kBadFileName, kBadFileName},
        RefusedName{"a;b.trv", FileError::kBadFileName, kBadFileName},
        RefusedName{"a<b.trv", FileError::kBadFileName, kBadFileName},
        RefusedName{"a=b.trv", FileError::kBadFileName, kBadFileName},
        RefusedName{"a>b.trv", FileError::kBadFileName, kBadFileName},
        RefusedName{"a[b.trv", FileError::kBadFileName, kBadFileName},
        RefusedName{"a]b.trv", FileError::kBadFileName, kBadFileName},
        RefusedName{"a|b.trv", FileError::kBadFileName, kBadFileName},
        RefusedName{"a\tb.trv", FileError::kBadFileName, kBadFileName},
        RefusedName{"a.b.trv", FileError::kBadFileName, kBadFileName},
        RefusedName{".trv", FileError::kBadFileName, kBadFileName},
        // What is there cannot be written.
        RefusedName{"folder", FileError::kAccessError, kAccessError},
        RefusedName{"FOLDER", FileError::kAccessError, kAccessError},
        RefusedName{"ro.trv", FileError::kAccessError, kAccessError},
        RefusedName{"Ro.Trv", FileError::kAccessError, kAccessError}));

// This case stands apart from the table because a const char* name would end at the NUL. The
// explicit length 7 keeps the NUL and the x after it.
TEST(FileNamesTest, ANulInTheNameIsABadFileName) {
  testing::TempDir dir;
  Machine machine{dir.path()};
  EXPECT_EQ(machine.openTextOutput(std::string_view("a.trv\0x", 7)), FileError::kBadFileName);
  // An entry called a.trv here would mean the name had been cut at the NUL and then accepted.
  EXPECT_TRUE(dir.entries().empty());
}

}  // namespace
}  // namespace trevola::machine

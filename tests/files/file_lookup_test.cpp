// The file lookup, through the machine's DOS find-first.

#include "files/file_lookup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "machine/machine.h"
#include "support/screen_probe.h"

namespace trevola::files {
namespace {

namespace fs = std::filesystem;

// Checks fileLookup against real files: each test fills a temporary directory that serves as the
// machine's disk, asks for a name or pattern, and expects the bare upper-case name of a plain
// file, or an empty text when there is none. Two later fixtures build on this one to run tables of
// cases. One writes through the machine's own file service and looks the file up by the same name;
// the other sets decoys beside matching files and tries wildcards.
class FileLookupTest : public ::testing::Test {
 protected:
  // Declared before the machine, because members are built in declaration order and the machine
  // takes this path.
  testing::TempDir dir;
  machine::Machine machine{dir.path()};
};

TEST_F(FileLookupTest, AnExistingFileGivesItsUpperCaseName) {
  dir.write("trevola.pix", "x");
  EXPECT_EQ(fileLookup(machine, "trevola.pix"), "TREVOLA.PIX");
  EXPECT_EQ(fileLookup(machine, "TREVOLA.PIX"), "TREVOLA.PIX");
  EXPECT_EQ(fileLookup(machine, "Trevola.Pix"), "TREVOLA.PIX");
}

TEST_F(FileLookupTest, FindFirstAlsoGivesTheSizeOfTheFileFound) {
  dir.write("pic.trv", std::string(1234, 'x'));
  const auto found = machine.findFirst("PIC.TRV", 0);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->name, "PIC.TRV");
  EXPECT_EQ(found->size, 1234u);
}

TEST_F(FileLookupTest, AFileStoredInUpperCaseIsFoundByItsLowerCaseName) {
  dir.write("PIC1.TRV", "x");
  EXPECT_EQ(fileLookup(machine, "pic1.trv"), "PIC1.TRV");
}

TEST_F(FileLookupTest, AnEmptyFileIsFound) {
  dir.write("empty.ans", "");
  EXPECT_EQ(fileLookup(machine, "empty.ans"), "EMPTY.ANS");
}

TEST_F(FileLookupTest, AMissingFileGivesAnEmptyText) {
  // Keeps the directory from being empty, so the lookup has a name to reject.
  dir.write("other.pix", "x");
  EXPECT_EQ(fileLookup(machine, "trevola.pix"), "");
  // A missing folder gives the same empty text as a missing file.
  EXPECT_EQ(fileLookup(machine, "nofolder/trevola.pix"), "");
}

TEST_F(FileLookupTest, DirectoriesAreNotFound) {
  fs::create_directory(dir / "trevola.pix");
  fs::create_directory(dir / "album");
  EXPECT_EQ(fileLookup(machine, "trevola.pix"), "");
  // Both entries are directories, so even a pattern that fits everything has no plain file to
  // give.
  EXPECT_EQ(fileLookup(machine, "*.*"), "");
  EXPECT_EQ(fileLookup(machine, "album"), "");
}

TEST_F(FileLookupTest, HiddenDotFilesAreNotFound) {
  dir.write(".pix", "x");
  dir.write(".trevola.pix", "x");
  EXPECT_EQ(fileLookup(machine, ".pix"), "");
  EXPECT_EQ(fileLookup(machine, ".trevola.pix"), "");
  EXPECT_EQ(fileLookup(machine, "*.pix"), "");
  EXPECT_EQ(fileLookup(machine, "*.*"), "");
}

TEST_F(FileLookupTest, NamesThatDoNotFit83AreNeverFound) {
  dir.write("longfilename.pix", "x");
  dir.write("pic.pixel", "x");
  dir.write("a.b.trv", "x");
  // The stem is nine characters with its space, one too many. The space alone is no obstacle: "a
  // b.trv" is found in the written-file cases.
  dir.write("two words.ans", "x");
  EXPECT_EQ(fileLookup(machine, "longfilename.pix"), "");
  EXPECT_EQ(fileLookup(machine, "pic.pixel"), "");
  EXPECT_EQ(fileLookup(machine, "*.*"), "");
  EXPECT_EQ(fileLookup(machine, "*.trv"), "");
  EXPECT_EQ(fileLookup(machine, "two words.ans"), "");
}

TEST_F(FileLookupTest, EmptyOrNulContainingNamesGiveAnEmptyText) {
  dir.write("a.trv", "x");
  EXPECT_EQ(fileLookup(machine, ""), "");
  // The explicit length 7 keeps the NUL and the x in the view. Since a.trv exists, a lookup that
  // stopped at the NUL would wrongly give A.TRV.
  EXPECT_EQ(fileLookup(machine, std::string_view("a.trv\0x", 7)), "");
}

TEST_F(FileLookupTest, TheLookupChangesNoFiles) {
  dir.write("a.trv", "abc");
  fileLookup(machine, "a.trv");
  fileLookup(machine, "b.trv");
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"a.trv"});
  EXPECT_EQ(dir.readText("a.trv"), "abc");
}

TEST_F(FileLookupTest, PatternsWorkInSubfolders) {
  fs::create_directory(dir / "art");
  dir.write("art/one.trv", "x");
  // The answer is the file's name alone, without its folder.
  EXPECT_EQ(fileLookup(machine, "art\\*.trv"), "ONE.TRV");
  EXPECT_EQ(fileLookup(machine, "ART/o?e.TRV"), "ONE.TRV");
  EXPECT_EQ(fileLookup(machine, "*.trv"), "");
  // A ".." is accepted as long as the path stays inside the machine's directory.
  EXPECT_EQ(fileLookup(machine, "art\\..\\art\\one.trv"), "ONE.TRV");
}

TEST_F(FileLookupTest, NothingOutsideTheDirectoryIsFound) {
  fs::create_directory(dir / "inner");
  dir.write("outer.trv", "x");
  // This machine's root is one level down, so outer.trv exists on the host but lies outside what
  // it may reach.
  machine::Machine inner{dir / "inner"};
  const std::string absolute = (dir / "outer.trv").string();
  for (const std::string& name :
       {std::string("..\\outer.trv"), std::string("../*.trv"), std::string("/outer.trv"),
        std::string("\\*.*"), std::string("c:outer.trv"), absolute}) {
    EXPECT_EQ(fileLookup(inner, name), "") << name;
  }
}

// What a file service writes under a name, the lookup finds under that name.
struct WrittenCase {
  const char* name;
  const char* hostPath;  // where the file is on the host
  const char* found;     // what the lookup gives
};

// Adds only the parameter interface, since FileLookupTest is already a gtest Test; TestWithParam
// would bring in a second Test base.
class WrittenFileTest : public FileLookupTest, public ::testing::WithParamInterface<WrittenCase> {
 protected:
  void SetUp() override { fs::create_directory(dir / "art"); }
};

TEST_P(WrittenFileTest, IsFoundByTheNameItWasWrittenUnder) {
  const WrittenCase& c = GetParam();
  // The name must be unknown first, so that the later hit can only come from the write.
  EXPECT_EQ(fileLookup(machine, c.name), "");
  ASSERT_EQ(machine.openTextOutput(c.name), machine::FileError::kNone) << c.name;
  // Closed before the checks, so none of them runs against a file still open for output.
  ASSERT_EQ(machine.closeAll(), machine::FileError::kNone);
  EXPECT_TRUE(fs::is_regular_file(dir / c.hostPath)) << c.name;
  EXPECT_EQ(fileLookup(machine, c.name), c.found);
  EXPECT_EQ(machine.readFilePrefix(c.name, 10).error, machine::FileError::kNone);
}

INSTANTIATE_TEST_SUITE_P(
    Names, WrittenFileTest,
    ::testing::Values(WrittenCase{"a b.trv", "a b.trv", "A B.TRV"},
                      WrittenCase{"a .ans", "a.ans", "A.ANS"},
                      WrittenCase{"art\\one.trv", "art/one.trv", "ONE.TRV"},
                      WrittenCase{"art/two.trv", "art/two.trv", "TWO.TRV"},
                      WrittenCase{"ART\\Three.pix", "art/Three.pix", "THREE.PIX"},
                      WrittenCase{"longfilename.pix", "longfile.pix", "LONGFILE.PIX"},
                      WrittenCase{"!#$%&'().@^_", "!#$%&'().@^_", "!#$%&'().@^_"},
                      WrittenCase{"-~{}.`", "-~{}.`", "-~{}.`"}));

// The expected names are a set because several files can match and the host's directory order is
// not fixed.
struct PatternCase {
  const char* pattern;
  std::set<std::string> oneOf;  // empty: nothing matches
};

class FileLookupPatternTest : public FileLookupTest,
                              public ::testing::WithParamInterface<PatternCase> {
 protected:
  void SetUp() override {
    for (const char* name : {"trevola.pix", "Readme", "notes.txt", "BIRD.TRV", "cat.trv",
                             "longfilename.pix", ".hidden.trv"}) {
      dir.write(name, "x");
    }
    // A directory that fits *.pix, so that pattern passes only if directories are skipped.
    fs::create_directory(dir / "sub.pix");
  }
};

TEST_P(FileLookupPatternTest, GivesTheFirstMatchingPlainFile) {
  const std::string found = fileLookup(machine, GetParam().pattern);
  if (GetParam().oneOf.empty()) {
    EXPECT_EQ(found, "") << GetParam().pattern;
  } else {
    EXPECT_TRUE(GetParam().oneOf.contains(found)) << GetParam().pattern << " gave " << found;
  }
}

// A "*" without a dot fits only names without an extension, hence README alone, while "*.*" fits
// names with or without one.
INSTANTIATE_TEST_SUITE_P(
    Patterns, FileLookupPatternTest,
    ::testing::Values(
        PatternCase{"*.pix", {"TREVOLA.PIX"}}, PatternCase{"TREV?LA.PIX", {"TREVOLA.PIX"}},
        PatternCase{"trev?la.pix", {"TREVOLA.PIX"}}, PatternCase{"*", {"README"}},
        PatternCase{"*.trv", {"BIRD.TRV", "CAT.TRV"}}, PatternCase{"c?t.TRV", {"CAT.TRV"}},
        PatternCase{"?????.txt", {"NOTES.TXT"}},
        PatternCase{"*.*", {"TREVOLA.PIX", "README", "NOTES.TXT", "BIRD.TRV", "CAT.TRV"}},
        PatternCase{"*.ans", {}}, PatternCase{"dog.trv", {}}, PatternCase{"sub.pix", {}}));

}  // namespace
}  // namespace trevola::files

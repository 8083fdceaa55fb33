// DOS names of host files and DOS pattern matching.

#include "machine/dos_names.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/screen_probe.h"

namespace trevola::machine {
namespace {

struct DosNameCase {
  const char* host;
  std::optional<std::string> dos;
};

class DosNameTest : public ::testing::TestWithParam<DosNameCase> {};

TEST_P(DosNameTest, GivesTheUpperCase83NameOrNothing) {
  EXPECT_EQ(dosName(GetParam().host), GetParam().dos) << GetParam().host;
}

INSTANTIATE_TEST_SUITE_P(
    Names, DosNameTest,
    ::testing::Values(DosNameCase{"trevola.pix", "TREVOLA.PIX"},
                      DosNameCase{"ABCDEFGH.TXT", "ABCDEFGH.TXT"}, DosNameCase{"readme", "README"},
                      DosNameCase{"a.b", "A.B"}, DosNameCase{"my-pic_1.trv", "MY-PIC_1.TRV"},
                      DosNameCase{"abcdefghi.txt", std::nullopt},  // name part too long
                      DosNameCase{"pic.pixel", std::nullopt},      // extension too long
                      DosNameCase{".hidden", std::nullopt}, DosNameCase{".x.pix", std::nullopt},
                      DosNameCase{"a.b.c", std::nullopt}, DosNameCase{"end.", std::nullopt},
                      DosNameCase{"two words.txt", std::nullopt},  // nine characters
                      DosNameCase{"a b.trv", "A B.TRV"}, DosNameCase{" a.trv", " A.TRV"},
                      DosNameCase{"a .trv", std::nullopt},  // DOS keeps no trailing blank
                      DosNameCase{"a.tr ", std::nullopt}, DosNameCase{"a|b", std::nullopt},
                      DosNameCase{"a+b.txt", std::nullopt}, DosNameCase{"a?b", std::nullopt},
                      DosNameCase{"caf\xc3\xa9.txt", std::nullopt}, DosNameCase{"", std::nullopt}));

struct PatternCase {
  const char* pattern;
  const char* name;
  bool matches;
};

class DosPatternTest : public ::testing::TestWithParam<PatternCase> {};

TEST_P(DosPatternTest, MatchesNameAndExtensionSeparately) {
  EXPECT_EQ(matchesDosPattern(GetParam().pattern, GetParam().name), GetParam().matches)
      << GetParam().pattern << " ~ " << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, DosPatternTest,
    ::testing::Values(
        PatternCase{"trevola.pix", "TREVOLA.PIX", true},
        PatternCase{"TREVOLA.PIX", "TREVOLA.PIX", true},
        PatternCase{"trevola.pix", "TREVOLA.PIC", false},
        PatternCase{"trevola", "TREVOLA.PIX", false}, PatternCase{"*.pix", "TREVOLA.PIX", true},
        PatternCase{"*.pix", "A.PIX", true}, PatternCase{"*.pix", "A.TRV", false},
        PatternCase{"*.pix", "PIX", false}, PatternCase{"TREV?LA.PIX", "TREVOLA.PIX", true},
        PatternCase{"TREV?LA.PIX", "TREVXLA.PIX", true},
        PatternCase{"TREV?LA.PIX", "TREVLA.PIX", false}, PatternCase{"*", "README", true},
        PatternCase{"*", "README.TXT", false}, PatternCase{"*.*", "README", true},
        PatternCase{"*.*", "README.TXT", true}, PatternCase{"t*.p*", "TREVOLA.PIX", true},
        PatternCase{"t*.p*", "A.PIX", false},
        // "?" also matches the blanks a short name is padded with.
        PatternCase{"pic??.trv", "PIC.TRV", true}, PatternCase{"pic??.trv", "PIC123.TRV", false},
        PatternCase{"a*b.trv", "AXYZ.TRV", true}));  // text after "*" is ignored

// Where dosPath puts a file: relative to the directory, or the error.
struct PathCase {
  const char* name;
  NameUse use;
  const char* where;  // the path below the directory; the leaf for a pattern
  FileError error = FileError::kNone;
};

class DosPathTest : public ::testing::TestWithParam<PathCase> {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir / "Art" / "old");
    dir.write("Art/ONE.TRV", "x");
    dir.write("ABC.TRV", "x");
  }
  testing::TempDir dir;
};

TEST_P(DosPathTest, FollowsTheDosNameRule) {
  const PathCase& c = GetParam();
  const DosPath found = dosPath(dir.path(), c.name, c.use);
  EXPECT_EQ(found.error, c.error) << c.name;
  if (c.error != FileError::kNone) return;
  if (c.use == NameUse::kFile) {
    EXPECT_EQ(found.path, dir / c.where) << c.name;
  } else {
    EXPECT_EQ(found.leaf, c.where) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, DosPathTest,
    ::testing::Values(
        // An existing entry is found whatever the case; a new file keeps the case given.
        PathCase{"abc.trv", NameUse::kFile, "ABC.TRV"},
        PathCase{"Abc.Trv", NameUse::kFile, "ABC.TRV"},
        PathCase{"other.trv", NameUse::kFile, "other.trv"},
        // Folders by either separator, "." and "..", as DOS has them.
        PathCase{"art\\one.trv", NameUse::kFile, "Art/ONE.TRV"},
        PathCase{"ART/One.trv", NameUse::kFile, "Art/ONE.TRV"},
        PathCase{"art\\old\\new.trv", NameUse::kFile, "Art/old/new.trv"},
        PathCase{"art\\..\\abc.trv", NameUse::kFile, "ABC.TRV"},
        PathCase{".\\x.trv", NameUse::kFile, "x.trv"},
        // Parts are cut to 8.3 and lose their padding blanks, as DOS stores them.
        PathCase{"longfilename.pixel", NameUse::kFile, "longfile.pix"},
        PathCase{"a b.trv", NameUse::kFile, "a b.trv"}, PathCase{"a .trv", NameUse::kFile, "a.trv"},
        PathCase{"end.", NameUse::kFile, "end"},
        // A pattern keeps its wildcards; a file name may not have them.
        PathCase{"art\\*.trv", NameUse::kPattern, "*.trv"},
        PathCase{"TREV?LA.PIX", NameUse::kPattern, "TREV?LA.PIX"},
        PathCase{"a*.trv", NameUse::kFile, "", FileError::kBadFileName},
        PathCase{"a|b.trv", NameUse::kPattern, "", FileError::kBadFileName},
        PathCase{"c:*.*", NameUse::kPattern, "", FileError::kPathNotFound},
        PathCase{"..\\*.*", NameUse::kPattern, "", FileError::kPathNotFound},
        PathCase{"a*\\x.trv", NameUse::kPattern, "", FileError::kPathNotFound},
        // A DOS device is no file, in the directory or in a folder; a lookup
        // may still ask for it.
        PathCase{"con.trv", NameUse::kFile, "", FileError::kBadFileName},
        PathCase{"art\\NUL", NameUse::kFile, "", FileError::kBadFileName},
        PathCase{"con.trv", NameUse::kPattern, "con.trv"}));

struct DeviceCase {
  const char* name;
  bool device;
};

class DosDeviceTest : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(DosDeviceTest, TellsTheNamesDosKeepsForDevices) {
  EXPECT_EQ(isDosDevice(GetParam().name), GetParam().device) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Devices, DosDeviceTest,
    ::testing::Values(DeviceCase{"CON", true}, DeviceCase{"con.trv", true},
                      DeviceCase{"Nul.ans", true}, DeviceCase{"AUX", true},
                      DeviceCase{"prn.pix", true}, DeviceCase{"CLOCK$", true},
                      DeviceCase{"clock$.trv", true}, DeviceCase{"COM1", true},
                      DeviceCase{"com9.trv", true}, DeviceCase{"LPT1", true},
                      DeviceCase{"lpt9.ans", true},
                      // Only these exact names: longer, shorter or other numbers are files.
                      DeviceCase{"CONS", false}, DeviceCase{"CO", false}, DeviceCase{"COM0", false},
                      DeviceCase{"COM10", false}, DeviceCase{"LPT", false},
                      DeviceCase{"CLOCK", false}, DeviceCase{"NULL.TRV", false},
                      DeviceCase{"ACON.TRV", false}, DeviceCase{"TRV.CON", false}));

}  // namespace
}  // namespace trevola::machine

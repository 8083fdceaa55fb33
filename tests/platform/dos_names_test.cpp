// DOS names of host files and DOS pattern matching.

#include "platform/dos_names.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace trevola::platform {
namespace {

// dos is the expected name, or nullopt where the host name has no DOS form and must be refused.
struct DosNameCase {
  const char* host;
  std::optional<std::string> dos;
};

class DosNameTest : public ::testing::TestWithParam<DosNameCase> {};

TEST_P(DosNameTest, GivesTheUpperCase83NameOrNothing) {
  EXPECT_EQ(dosName(GetParam().host), GetParam().dos) << GetParam().host;
}

// ABCDEFGH.TXT fills the limits of 8 and 3 characters exactly. A name without a dot is allowed,
// but an empty part beside a dot is not, as .hidden and end. show. The accented letter is two
// UTF-8 bytes, both outside ASCII.
INSTANTIATE_TEST_SUITE_P(
    Names, DosNameTest,
    ::testing::Values(DosNameCase{"trevola.pix", "TREVOLA.PIX"},
                      DosNameCase{"ABCDEFGH.TXT", "ABCDEFGH.TXT"}, DosNameCase{"readme", "README"},
                      DosNameCase{"a.b", "A.B"}, DosNameCase{"my-pic_1.trv", "MY-PIC_1.TRV"},
                      DosNameCase{"abcdefghi.txt", std::nullopt},  // name part too long
                      DosNameCase{"pic.pixel", std::nullopt},      // extension too long
                      DosNameCase{".hidden", std::nullopt}, DosNameCase{".x.pix", std::nullopt},
                      DosNameCase{"a.b.c", std::nullopt}, DosNameCase{"end.", std::nullopt},
                      DosNameCase{"two words.txt", std::nullopt},
                      DosNameCase{"a+b.txt", std::nullopt}, DosNameCase{"a?b", std::nullopt},
                      DosNameCase{"caf\xc3\xa9.txt", std::nullopt}, DosNameCase{"", std::nullopt}));

struct PatternCase {
  const char* pattern;
  const char* name;
  bool matches;
};

class DosPatternTest : public ::testing::TestWithParam<PatternCase> {};

// Upper and lower case in the pattern match alike. A pattern without a dot has an empty extension,
// so * matches README but not README.TXT.
TEST_P(DosPatternTest, MatchesNameAndExtensionSeparately) {
  EXPECT_EQ(matchesDosPattern(GetParam().pattern, GetParam().name), GetParam().matches)
      << GetParam().pattern << " ~ " << GetParam().name;
}

// A ? takes one position: in TREV?LA against TREVLA it takes the L, and then L meets A, so the
// match fails. A * takes the rest of its own part, so *.* also accepts README, whose extension is
// blank.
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

}  // namespace
}  // namespace trevola::platform

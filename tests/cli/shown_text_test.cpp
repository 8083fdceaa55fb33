// Text from outside as the programs print it: no byte of it can drive the terminal.

#include "cli/shown_text.h"

#include <gtest/gtest.h>

#include <string>

namespace trevola::cli {
namespace {

// Feeds strings holding escape sequences, control bytes and both good and bad UTF-8 to shown() and
// compares each result with the exact text expected. The table at the end supplies the rows, and
// the one test body runs once for each. PrintTo names a row by its label, not by its raw bytes.
struct ShownCase {
  const char* what;
  std::string text;
  std::string shownAs;
};

void PrintTo(const ShownCase& c, std::ostream* os) {
  *os << c.what;
}

class Shown : public ::testing::TestWithParam<ShownCase> {};

TEST_P(Shown, EscapesWhatCouldDriveTheTerminal) {
  EXPECT_EQ(shown(GetParam().text), GetParam().shownAs);
}

// U+009B is the bytes c2 9b, shown as \302\233 with the text's own 2 after it. Its literal is
// split there because a hex escape would take in that 2 as another digit.
INSTANTIATE_TEST_SUITE_P(
    Cli, Shown,
    ::testing::Values(
        ShownCase{"plain name", "art/five.trv", "art/five.trv"},
        ShownCase{"clear screen and title", "e\x1b[2J\x1b]0;PWNED\ax.trv",
                  "e\\033[2J\\033]0;PWNED\\ax.trv"},
        ShownCase{"line breaks and tabs", "a\nb\rc\td\be\vf\fg", "a\\nb\\rc\\td\\be\\vf\\fg"},
        ShownCase{"other controls and DEL", std::string("\x01\x1f\x7f", 3) + std::string(1, '\0'),
                  "\\001\\037\\177\\000"},
        ShownCase{"backslash", "a\\b", "a\\\\b"},
        ShownCase{"UTF-8 kept", "caf\xc3\xa9 \xe2\x96\x80 \xf0\x9f\x8e\xa8",
                  "caf\xc3\xa9 \xe2\x96\x80 \xf0\x9f\x8e\xa8"},
        ShownCase{"C1 control CSI in UTF-8",
                  "a\xc2\x9b"
                  "2Jb",
                  "a\\302\\2332Jb"},
        ShownCase{"raw CSI byte",
                  "a\x9b"
                  "2J",
                  "a\\2332J"},
        ShownCase{"cut UTF-8", "a\xe2\x96", "a\\342\\226"},
        ShownCase{"overlong and surrogate", "\xc0\xaf\xed\xa0\x80", "\\300\\257\\355\\240\\200"}));

}  // namespace
}  // namespace trevola::cli

// The save/load dialog's hit boxes, keys and name rules.

#include "screens/dialog_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trevola::screens {
namespace {

// The limits themselves lie outside. The format value takes x 155..210, with 154 and 211 refused,
// and y 33 is already below it.
TEST(DialogRules, HitBoxesAreOpenAtTheirEdges) {
  EXPECT_FALSE(inStripColumn(240));
  EXPECT_TRUE(inStripColumn(241));
  EXPECT_TRUE(onFormatValue(155, 21));
  EXPECT_FALSE(onFormatValue(154, 21));
  EXPECT_FALSE(onFormatValue(211, 21));
  EXPECT_FALSE(onFormatValue(160, 33));
  EXPECT_TRUE(onPixelLabel(26, 66));
  EXPECT_FALSE(onPixelLabel(213, 70));
  EXPECT_FALSE(onPixelLabel(100, 65));
}

TEST(DialogRules, ButtonRowAndPrompt) {
  struct Case {
    int x;
    ButtonRowHit hit;
  };
  // The pairs probe both sides of the gaps: 84 still saves and 90 hits nothing, while 160 still
  // loads.
  const std::vector<Case> row = {
      {24, ButtonRowHit::kSave},   {84, ButtonRowHit::kSave},  {23, ButtonRowHit::kNone},
      {90, ButtonRowHit::kNone},   {100, ButtonRowHit::kLoad}, {160, ButtonRowHit::kLoad},
      {178, ButtonRowHit::kClose}, {217, ButtonRowHit::kNone},
  };
  for (const Case& c : row) EXPECT_EQ(buttonRowHit(c.x), c.hit) << c.x;
  // The press must be inside the row; the release is judged by x alone.
  EXPECT_TRUE(inButtonRow(161));
  // The row's height is open at both ends too: 161 and 173 are in, 160 and 174 out.
  EXPECT_TRUE(inButtonRow(173));
  EXPECT_FALSE(inButtonRow(160));
  EXPECT_FALSE(inButtonRow(174));
  EXPECT_EQ(overwritePromptHit(45, 137), PromptHit::kOverwrite);
  EXPECT_EQ(overwritePromptHit(114, 142), PromptHit::kOverwrite);
  EXPECT_EQ(overwritePromptHit(143, 140), PromptHit::kCancel);
  // x 130 falls in the gap between the two answers, and y 136 just above them; neither may choose
  // anything.
  EXPECT_EQ(overwritePromptHit(130, 140), PromptHit::kNone);
  EXPECT_EQ(overwritePromptHit(60, 136), PromptHit::kNone);
}

TEST(DialogRules, PromptKeysAreLowerCaseOnly) {
  EXPECT_EQ(overwritePromptKey("o"), PromptHit::kOverwrite);
  EXPECT_EQ(overwritePromptKey("\r"), PromptHit::kOverwrite);
  EXPECT_EQ(overwritePromptKey("c"), PromptHit::kCancel);
  EXPECT_EQ(overwritePromptKey(" "), PromptHit::kCancel);
  EXPECT_EQ(overwritePromptKey("\x1b"), PromptHit::kCancel);
  EXPECT_EQ(overwritePromptKey("O"), PromptHit::kNone);
  EXPECT_EQ(overwritePromptKey("C"), PromptHit::kNone);
  // An empty string stands for no key pressed and must not answer the prompt.
  EXPECT_EQ(overwritePromptKey(""), PromptHit::kNone);
}

TEST(DialogRules, Keys) {
  struct Case {
    std::string key;
    DialogKey action;
  };
  // An extended key arrives as two characters, the first a zero byte. The length is given
  // explicitly because a plain literal would end at that zero and become the empty key.
  const std::vector<Case> cases = {
      {"\x1b", DialogKey::kClose}, {"\r", DialogKey::kSave},
      {"`", DialogKey::kStepSlot}, {"\t", DialogKey::kTogglePixel},
      {" ", DialogKey::kAppend},   {".", DialogKey::kNone},
      {",", DialogKey::kNone},     {"\b", DialogKey::kBackspace},
      {"!", DialogKey::kAppend},   {"~", DialogKey::kAppend},
      {"A", DialogKey::kAppend},   {"*", DialogKey::kAppend},
      {"", DialogKey::kNone},      {std::string("\0;", 2), DialogKey::kNone},
      {"\x7f", DialogKey::kNone},  {"\xe9", DialogKey::kNone},
      {"\x01", DialogKey::kNone},
  };
  for (const Case& c : cases) {
    // An empty key has no first character to read, so it is reported as -1.
    EXPECT_EQ(classifyDialogKey(c.key), c.action)
        << "key code " << int{c.key.empty() ? -1 : c.key[0]};
  }
}

TEST(DialogRules, NameFieldHoldsEightCharacters) {
  EXPECT_EQ(nameAfterKey("abcdefg", DialogKey::kAppend, "h"), "abcdefgh");
  // A full field drops further characters, spaces included, and keeps what it has.
  EXPECT_EQ(nameAfterKey("abcdefgh", DialogKey::kAppend, "i"), "abcdefgh");
  EXPECT_EQ(nameAfterKey("abcdefgh", DialogKey::kAppend, " "), "abcdefgh");
  EXPECT_EQ(nameAfterKey("a", DialogKey::kAppend, " "), "a ");
  EXPECT_EQ(nameAfterKey("ab", DialogKey::kBackspace, "\b"), "a");
  // Backspace on an empty name must leave it empty and not remove from nothing.
  EXPECT_EQ(nameAfterKey("", DialogKey::kBackspace, "\b"), "");
  // Inner spaces and the typed case go into the file name unchanged; just the format's extension
  // is added.
  EXPECT_EQ(fullFileName("a b", FileFormat::kTrv), "a b.trv");
  EXPECT_EQ(fullFileName("PIC", FileFormat::kAnsi), "PIC.ans");
}

}  // namespace
}  // namespace trevola::screens

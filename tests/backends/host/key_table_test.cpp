// The shared host key table: both ways of naming a key position find the same
// entry, and key presses, from the window or a browser, turn into what the
// keyboard buffer receives.

#include "backends/host/key_table.h"

#include <gtest/gtest.h>

#include <string>

namespace trevola::backends::keys {
namespace {

using Kind = KeyAction::Kind;

TEST(HostKeyTable, UsageAndCodeNameTheSamePositions) {
  const char* codes[] = {"Enter",      "NumpadEnter", "Escape",   "Tab",     "Backspace",
                         "CapsLock",   "F1",          "F10",      "F12",     "ArrowUp",
                         "ArrowRight", "Home",        "PageDown", "Delete",  "Numpad0",
                         "Numpad5x",   "KeyA",        "Digit1",   "Numpad5", "NumpadDecimal"};
  int found = 0;
  for (const char* code : codes) {
    // Unknown names are skipped here and accounted for by the count after the loop. For the others
    // the pointers themselves are compared, so both lookups must return the very same entry, not
    // an equal copy.
    const HostKey* byCode = hostKeyByCode(code);
    if (byCode == nullptr) continue;
    ++found;
    EXPECT_EQ(hostKeyByUsage(byCode->usage), byCode) << code;
  }
  // Twenty names less four leaves 16. Without this check, a lookup that found nothing at all would
  // pass the loop.
  EXPECT_EQ(found, 16);  // all but the two unknown names, the letter and the digit
  EXPECT_EQ(hostKeyByUsage(0x04), nullptr);  // the A key types text only
  EXPECT_EQ(hostKeyByCode(""), nullptr);
}

// One press as keyPressed receives it. A letter of 0 means that the key has no letter, and repeat
// marks a key being held down.
struct PressCase {
  const char* name;
  const char* code;  // nullptr: a key the table does not hold
  char letter;
  Modifiers modifiers;
  bool repeat;
  KeyAction action;
};

// The flags are filled by position: Shift, Ctrl, left Alt, right Alt. Reordering the fields of
// Modifiers would change what these constants mean without a compile error.
constexpr Modifiers kNone{};
constexpr Modifiers kShift{true, false, false, false};
constexpr Modifiers kCtrl{false, true, false, false};
constexpr Modifiers kLeftAlt{false, false, true, false};
constexpr Modifiers kRightAlt{false, false, false, true};

std::string bios(int scanCode) {
  // A zero byte followed by the scan code, the BIOS form of a key without a character: bios(0x3B)
  // is the bytes 00 3B. The braces build a string of exactly two characters; going through a C
  // string would stop at the zero and give an empty one.
  return std::string{'\0', static_cast<char>(scanCode)};
}

class KeyPressTest : public ::testing::TestWithParam<PressCase> {};

TEST_P(KeyPressTest, GivesTheMachinesKey) {
  const PressCase& c = GetParam();
  const HostKey* key = c.code != nullptr ? hostKeyByCode(c.code) : nullptr;
  if (c.code != nullptr) {
    // A misspelt code would otherwise reach keyPressed as a null key, and rows that expect kNone
    // could pass for the wrong reason.
    ASSERT_NE(key, nullptr) << c.code;
  }
  EXPECT_EQ(keyPressed(key, c.letter, c.modifiers, c.repeat), c.action) << c.name;
}

// The held rows separate the two sorts of action: Backspace and F12 repeat, while the full-screen
// and Caps Lock toggles ignore repeats, or holding the key would flip them back and forth. Either
// Alt works with Enter. Keypad 8 carries the same scan code as Up, 0x48, but under its own kind,
// so a caller can tell them apart. Ctrl suppresses a letter but not Tab.
INSTANTIATE_TEST_SUITE_P(
    Presses, KeyPressTest,
    ::testing::Values(
        PressCase{"Enter", "Enter", 0, kNone, false, {Kind::kPushKey, "\r"}},
        PressCase{"keypad Enter", "NumpadEnter", 0, kNone, false, {Kind::kPushKey, "\r"}},
        PressCase{"Esc", "Escape", 0, kNone, false, {Kind::kPushKey, "\x1b"}},
        PressCase{"Tab with Ctrl", "Tab", 0, kCtrl, false, {Kind::kPushKey, "\t"}},
        PressCase{"Backspace held", "Backspace", 0, kNone, true, {Kind::kPushKey, "\b"}},
        PressCase{"Alt+Enter", "Enter", 0, kLeftAlt, false, {Kind::kToggleFullScreen, ""}},
        PressCase{"AltGr+Enter", "NumpadEnter", 0, kRightAlt, false, {Kind::kToggleFullScreen, ""}},
        PressCase{"Alt+Enter held", "Enter", 0, kLeftAlt, true, {Kind::kNone, ""}},
        PressCase{"Caps Lock", "CapsLock", 0, kNone, false, {Kind::kToggleCapsLock, ""}},
        PressCase{"Caps Lock held", "CapsLock", 0, kNone, true, {Kind::kNone, ""}},
        PressCase{"F1", "F1", 0, kNone, false, {Kind::kPushKey, bios(0x3B)}},
        PressCase{"F10", "F10", 0, kNone, false, {Kind::kPushKey, bios(0x44)}},
        PressCase{"F11", "F11", 0, kNone, false, {Kind::kPushKey, bios(0x85)}},
        PressCase{"F12 held", "F12", 0, kNone, true, {Kind::kPushKey, bios(0x86)}},
        PressCase{"Up", "ArrowUp", 0, kShift, false, {Kind::kPushKey, bios(0x48)}},
        PressCase{"Page Down", "PageDown", 0, kNone, false, {Kind::kPushKey, bios(0x51)}},
        PressCase{"Delete", "Delete", 0, kNone, false, {Kind::kPushKey, bios(0x53)}},
        PressCase{"keypad 8", "Numpad8", 0, kNone, false, {Kind::kKeypadKey, bios(0x48)}},
        PressCase{"keypad point", "NumpadDecimal", 0, kNone, false, {Kind::kKeypadKey, bios(0x53)}},
        PressCase{"a", nullptr, 'a', kNone, false, {Kind::kTypeCharacter, "a"}},
        PressCase{"Shift+a", nullptr, 'a', kShift, true, {Kind::kTypeCharacter, "A"}},
        PressCase{"Ctrl+a", nullptr, 'a', kCtrl, false, {Kind::kNone, ""}},
        PressCase{"left Alt+a", nullptr, 'a', kLeftAlt, false, {Kind::kNone, ""}},
        PressCase{"AltGr+q", nullptr, 'q', kRightAlt, false, {Kind::kNone, ""}},
        PressCase{"a digit's key", nullptr, 0, kNone, false, {Kind::kNone, ""}}));

// Here key holds either the text produced, such as "a", or a name, such as "ArrowUp" or "Dead";
// code names the position whatever the layout.
struct BrowserCase {
  const char* name;
  const char* code;  // KeyboardEvent.code
  const char* key;   // KeyboardEvent.key
  Modifiers modifiers;
  KeyAction action;
};

class BrowserKeyTest : public ::testing::TestWithParam<BrowserCase> {};

TEST_P(BrowserKeyTest, GivesWhatTheWindowGives) {
  const BrowserCase& c = GetParam();
  // Each row is a first press, since repeat is passed as false; held keys are covered by
  // KeyPressTest.
  EXPECT_EQ(browserKeyPressed(c.code, c.key, c.modifiers, false), c.action) << c.name;
}

// Letters come from key, not code, so KeyQ giving "a" types "a". Their case follows Shift alone:
// "A" without Shift becomes "a", which keeps the host's Caps Lock out. Typed text goes before the
// table: Numpad8 with "8" types a digit, and only with "ArrowUp" does it become a keypad key. The
// accented letter is two UTF-8 bytes and gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Browser, BrowserKeyTest,
    ::testing::Values(
        BrowserCase{"letter", "KeyA", "a", kNone, {Kind::kTypeCharacter, "a"}},
        BrowserCase{"host Caps Lock on", "KeyA", "A", kNone, {Kind::kTypeCharacter, "a"}},
        BrowserCase{"Shift", "KeyA", "A", kShift, {Kind::kTypeCharacter, "A"}},
        BrowserCase{"another layout's letter", "KeyQ", "a", kNone, {Kind::kTypeCharacter, "a"}},
        BrowserCase{"Ctrl+letter", "KeyR", "r", kCtrl, {Kind::kNone, ""}},
        BrowserCase{"shifted digit", "Digit1", "!", kShift, {Kind::kTypeCharacter, "!"}},
        BrowserCase{"space", "Space", " ", kNone, {Kind::kTypeCharacter, " "}},
        BrowserCase{"AltGr character", "KeyQ", "@", kRightAlt, {Kind::kTypeCharacter, "@"}},
        BrowserCase{"Ctrl+digit", "Digit1", "1", kCtrl, {Kind::kNone, ""}},
        BrowserCase{"beyond ASCII", "KeyE", "\xC3\xA9", kNone, {Kind::kNone, ""}},
        BrowserCase{"dead key", "BracketLeft", "Dead", kNone, {Kind::kNone, ""}},
        BrowserCase{"keypad, Num Lock on", "Numpad8", "8", kNone, {Kind::kTypeCharacter, "8"}},
        BrowserCase{
            "keypad, Num Lock off", "Numpad8", "ArrowUp", kNone, {Kind::kKeypadKey, bios(0x48)}},
        BrowserCase{"keypad point", "NumpadDecimal", ".", kNone, {Kind::kTypeCharacter, "."}},
        BrowserCase{"Tab", "Tab", "Tab", kNone, {Kind::kPushKey, "\t"}},
        BrowserCase{"F5", "F5", "F5", kNone, {Kind::kPushKey, bios(0x3F)}},
        BrowserCase{"Caps Lock", "CapsLock", "CapsLock", kNone, {Kind::kToggleCapsLock, ""}},
        BrowserCase{"Alt+Enter", "Enter", "Enter", kLeftAlt, {Kind::kToggleFullScreen, ""}},
        BrowserCase{"Shift alone", "ShiftLeft", "Shift", kShift, {Kind::kNone, ""}}));

TEST(TypedCharacters, AreNonLetterPrintableAscii) {
  for (char c : std::string(" 1!;~")) EXPECT_TRUE(isTypedNonLetter(c)) << c;
  // Letters are refused although printable, because their case has to be worked out from Shift.
  // 0x7F is the first code past '~', the upper end of the range.
  for (char c : std::string("aZ\r\x7f\x1b")) EXPECT_FALSE(isTypedNonLetter(c)) << int{c};
  // Where char is signed this value is negative, so a test against the upper limit alone would
  // accept it.
  EXPECT_FALSE(isTypedNonLetter(static_cast<char>(0xE9)));
}

// Right Alt is AltGr, which many layouts need for characters such as the "@" in the browser cases;
// counting it as a command would block them.
TEST(Commands, AreCtrlOrTheLeftAlt) {
  EXPECT_TRUE(isCommand(kCtrl));
  EXPECT_TRUE(isCommand(kLeftAlt));
  EXPECT_FALSE(isCommand(kRightAlt));
  EXPECT_FALSE(isCommand(kShift));
}

}  // namespace
}  // namespace trevola::backends::keys

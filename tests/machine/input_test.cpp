// Keyboard buffer, Caps Lock, key names and the mouse driver.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "machine/host_port.h"
#include "machine/keys.h"
#include "machine/machine.h"
#include "machine/mouse_service.h"
#include "support/machine_probe.h"

namespace trevola::machine {
namespace {

// ---------------------------------------------------------------- keyboard

TEST(KeyboardTest, PollReturnsKeysInTheOrderTheyArrivedThenNothing) {
  Machine machine;
  // An empty buffer gives an empty string at once, so a caller can poll without waiting.
  EXPECT_EQ(machine.pollKeyboard(), "");
  ASSERT_TRUE(machine::HostPort(machine).pushKey("a"));
  // An extended key is one key made of two characters, a NUL and then the scan code, and a single
  // poll must hand back both.
  ASSERT_TRUE(machine::HostPort(machine).pushKey(keys::extended(keys::scan::kUp)));
  ASSERT_TRUE(machine::HostPort(machine).pushKey("\r"));
  EXPECT_EQ(machine.pollKeyboard(), "a");
  const std::string up = machine.pollKeyboard();
  ASSERT_EQ(up.size(), 2u);
  EXPECT_EQ(up[0], '\0');
  EXPECT_EQ(up[1], 0x48);
  EXPECT_EQ(machine.pollKeyboard(), "\r");
  EXPECT_EQ(machine.pollKeyboard(), "");
  // Keys are counted, not characters: the three keys came out as four characters, and the two
  // empty polls added nothing.
  EXPECT_EQ(machine.keysRemoved(), 3u);
}

// The buffer holds fifteen keys. A key that finds it full is refused and reported by a false
// return, and the keys already waiting keep their places.
TEST(KeyboardTest, AFullBufferDropsFurtherKeys) {
  Machine machine;
  for (int i = 0; i < 15; ++i)
    EXPECT_TRUE(machine::HostPort(machine).pushKey(std::string(1, static_cast<char>('a' + i))));
  EXPECT_FALSE(machine::HostPort(machine).pushKey("z"));
  // Typed characters share the buffer and its limit with pushed keys, so this path must report the
  // refusal too.
  EXPECT_FALSE(machine::HostPort(machine).typeCharacter('y'));
  EXPECT_EQ(machine.keysWaiting(), 15u);
  // Reading back 'a' to 'o' and then nothing shows that the refused 'z' and 'y' neither replaced a
  // waiting key nor were kept for later.
  for (int i = 0; i < 15; ++i)
    EXPECT_EQ(machine.pollKeyboard(), std::string(1, static_cast<char>('a' + i)));
  EXPECT_EQ(machine.pollKeyboard(), "");
  // Room again after reading.
  EXPECT_TRUE(machine::HostPort(machine).pushKey("z"));
}

// `typed` is the character with Shift already applied, so 'A' stands for the letter typed with
// Shift held.
struct TypedCase {
  char typed;
  bool capsLock;
  const char* arrives;
};

class TypeCharacterTest : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypeCharacterTest, LetterCaseFollowsShiftAndCapsLock) {
  const auto& c = GetParam();
  Machine machine;
  // One toggle is enough because a new machine starts with Caps Lock off; the rows with false
  // check that start as well.
  if (c.capsLock) machine::HostPort(machine).toggleCapsLock();
  EXPECT_EQ(machine.capsLock(), c.capsLock);
  ASSERT_TRUE(machine::HostPort(machine).typeCharacter(c.typed));
  EXPECT_EQ(machine.pollKeyboard(), c.arrives);
}

// Caps Lock swaps the case of a letter rather than forcing capitals: with it on, 'A' arrives as
// "a". Digits and punctuation pass unchanged.
INSTANTIATE_TEST_SUITE_P(Cases, TypeCharacterTest,
                         ::testing::Values(TypedCase{'a', false, "a"}, TypedCase{'a', true, "A"},
                                           TypedCase{'A', false, "A"}, TypedCase{'A', true, "a"},
                                           TypedCase{'7', true, "7"}, TypedCase{'.', true, "."}));

TEST(KeyboardTest, CapsLockOffMakesLettersArriveInLowerCase) {
  Machine machine;
  machine::HostPort(machine).toggleCapsLock();
  machine.capsLockOff();
  EXPECT_FALSE(machine.capsLock());
  machine::HostPort(machine).typeCharacter('q');
  EXPECT_EQ(machine.pollKeyboard(), "q");
  // Unlike the toggle, this call sets a fixed state, so repeating it must not switch Caps Lock
  // back on.
  machine.capsLockOff();  // already off: stays off
  EXPECT_FALSE(machine.capsLock());
}

// An empty `key` means that the name must not be recognised.
struct NamedKeyCase {
  const char* name;
  std::optional<std::string> key;
};

class NamedKeyTest : public ::testing::TestWithParam<NamedKeyCase> {};

TEST_P(NamedKeyTest, GivesTheBiosKey) {
  EXPECT_EQ(keys::namedKey(GetParam().name), GetParam().key) << GetParam().name;
}

// The character list keeps the leading NUL, where building from a C string would stop at it and
// give an empty string. The cast is required because braces reject narrowing an int to a char.
std::string ext(int scan) {
  return std::string{'\0', static_cast<char>(scan)};
}

// F1 to F10 have consecutive scan codes, 0x3B + n - 1, so f5 is 0x3F and f10 is 0x44. F11 and F12
// break the run at 0x85 and 0x86. Names match exactly: capitals, a leading zero as in "f01", a
// bare "f", numbers outside 1 to 12 and plain characters give no key.
INSTANTIATE_TEST_SUITE_P(
    Names, NamedKeyTest,
    ::testing::Values(NamedKeyCase{"space", " "}, NamedKeyCase{"enter", "\r"},
                      NamedKeyCase{"esc", "\x1b"}, NamedKeyCase{"tab", "\t"},
                      NamedKeyCase{"backspace", "\b"}, NamedKeyCase{"up", ext(0x48)},
                      NamedKeyCase{"down", ext(0x50)}, NamedKeyCase{"left", ext(0x4B)},
                      NamedKeyCase{"right", ext(0x4D)}, NamedKeyCase{"home", ext(0x47)},
                      NamedKeyCase{"end", ext(0x4F)}, NamedKeyCase{"pgup", ext(0x49)},
                      NamedKeyCase{"pgdn", ext(0x51)}, NamedKeyCase{"ins", ext(0x52)},
                      NamedKeyCase{"del", ext(0x53)}, NamedKeyCase{"f1", ext(0x3B)},
                      NamedKeyCase{"f5", ext(0x3F)}, NamedKeyCase{"f10", ext(0x44)},
                      NamedKeyCase{"f11", ext(0x85)}, NamedKeyCase{"f12", ext(0x86)},
                      NamedKeyCase{"f0", std::nullopt}, NamedKeyCase{"f13", std::nullopt},
                      NamedKeyCase{"f01", std::nullopt}, NamedKeyCase{"f", std::nullopt},
                      NamedKeyCase{"a", std::nullopt}, NamedKeyCase{"Enter", std::nullopt},
                      NamedKeyCase{"", std::nullopt}, NamedKeyCase{"pageup", std::nullopt}));

// ---------------------------------------------------------------- mouse

TEST(MouseTest, PointerStartsHiddenAndOneShowMakesItVisible) {
  Machine machine;
  // The pointer shows only when the counter is 0. Function 1 adds one and function 2 takes one
  // away.
  EXPECT_EQ(machine::MachineProbe::pointerCounter(machine), -1);
  EXPECT_FALSE(machine.pointerVisible());
  machine.mouse(1);
  EXPECT_EQ(machine::MachineProbe::pointerCounter(machine), 0);
  EXPECT_TRUE(machine.pointerVisible());
}

// The counter runs from -1 to 0, -1, -2, -1 and, with the last show, back to 0.
TEST(MouseTest, PointerIsVisibleAgainOnlyAfterAsManyShowsAsHides) {
  Machine machine;
  machine.mouse(1);
  machine.mouse(2);
  machine.mouse(2);
  machine.mouse(1);
  EXPECT_FALSE(machine.pointerVisible());
  EXPECT_EQ(machine::MachineProbe::pointerCounter(machine), -1);
  machine.mouse(1);
  EXPECT_TRUE(machine.pointerVisible());
}

TEST(MouseTest, ShowsNeverRaiseTheCounterAboveVisible) {
  Machine machine;
  // Without the cap at 0 the counter would reach 2 here, and the single hide below would leave the
  // pointer visible.
  for (int i = 0; i < 3; ++i) machine.mouse(1);
  EXPECT_EQ(machine::MachineProbe::pointerCounter(machine), 0);
  machine.mouse(2);  // one hide is enough after any number of shows
  EXPECT_FALSE(machine.pointerVisible());
}

TEST(MouseTest, ReadingTheStateReturnsWhatTheDriverHolds) {
  Machine machine;
  machine::HostPort(machine).setPointer(150, 120, 1);
  const MouseState state = machine.mouse(3);
  EXPECT_EQ(state.horizontal, 300);
  EXPECT_EQ(state.vertical, 120);
  EXPECT_EQ(state.buttons, 1);
  EXPECT_EQ(machine.mouseReads(), 1u);
  machine.mouse(1);
  EXPECT_EQ(machine.mouseReads(), 1u);  // show and hide are not reads
}

// Show and hide set no registers: the record keeps what the last read gave,
// even when the driver's state has changed since.
TEST(MouseServiceTest, ShowAndHideLeaveTheKeptStateAlone) {
  Machine machine;
  MouseRecord record;
  machine::HostPort(machine).setPointer(150, 120, 1);
  readMouse(machine, record);
  // If hide or show copied the driver's state, the record would end with 40, 10 and no buttons.
  machine::HostPort(machine).setPointer(20, 10, 0);
  hidePointer(machine, record);
  showPointer(machine, record);
  EXPECT_EQ(record.last.buttons, 1);
  EXPECT_EQ(record.last.horizontal, 300);
  EXPECT_EQ(record.last.vertical, 120);
  EXPECT_EQ(machine.mouseReads(), 1u);
}

// The record still says that button 2 is down when the wait begins, although the driver already
// has it up. The wait must therefore ask the driver and not trust the record; one fresh read ends
// it, making two in all.
TEST(MouseServiceTest, WaitButtonsUpAfterAHideStillReadsTheMouse) {
  Machine machine;
  MouseRecord record;
  machine::HostPort(machine).setPointer(150, 120, 2);
  readMouse(machine, record);
  machine::HostPort(machine).setPointer(151, 121, 0);
  hidePointer(machine, record);
  waitButtonsUp(machine, record);
  EXPECT_EQ(machine.mouseReads(), 2u);
  EXPECT_EQ(record.last.buttons, 0);
  EXPECT_EQ(record.last.horizontal, 302);
}

// A back-end puts in screen pixels; the program reads the driver's units,
// two to a pixel horizontally, and the back-end reads its pixel back.
struct MousePositionCase {
  int x, y, buttons;
  int expectH, expectV, expectButtons;
};

class SetPointerTest : public ::testing::TestWithParam<MousePositionCase> {};

TEST_P(SetPointerTest, TheProgramReadsTheDriversUnits) {
  const auto& c = GetParam();
  Machine machine;
  machine::HostPort host(machine);
  host.setPointer(c.x, c.y, c.buttons);
  const MouseState state = machine.mouse(3);
  EXPECT_EQ(state.horizontal, c.expectH);
  EXPECT_EQ(state.vertical, c.expectV);
  EXPECT_EQ(state.buttons, c.expectButtons);
  // The position read back is the clamped one, not the one put in: 400 is held as 319, read by the
  // program as 638 and halved to 319 again.
  const machine::Pointer back{c.expectH / 2, c.expectV, c.expectButtons};
  EXPECT_EQ(host.pointer(), back);
}

// Positions are clamped to 0..319 and 0..199 before the doubling, so the largest horizontal value
// is 638. Buttons keep only their low three bits: 9 is binary 1001 and leaves 1.
INSTANTIATE_TEST_SUITE_P(Positions, SetPointerTest,
                         ::testing::Values(MousePositionCase{0, 0, 0, 0, 0, 0},
                                           MousePositionCase{1, 1, 1, 2, 1, 1},
                                           MousePositionCase{159, 100, 4, 318, 100, 4},
                                           MousePositionCase{319, 199, 2, 638, 199, 2},
                                           MousePositionCase{400, 250, 3, 638, 199, 3},
                                           MousePositionCase{-5, -5, 9, 0, 0, 1}));

// ---------------------------------------------------------------- virtual time

TEST(VirtualClockTest, AQuietEditorPassCostsAboutTwoMilliseconds) {
  Machine machine;
  // The mode is set before the clock is first read, so its cost stays out of the measured pass.
  machine.setMode13h();
  const Micros start = machine.now();
  machine.mouse(3);
  machine.locate(23, 8);
  machine.printNumber("(##", 6, true);
  // Column 11 is 8 plus the three characters of the first picture, so the two numbers join up as
  // one pair.
  machine.locate(23, 11);
  machine.printNumber(",##)", 14, true);
  machine.pollKeyboard();
  // Nothing here waits, so the whole difference is what the calls themselves charge to the
  // machine's clock, in microseconds.
  const Micros pass = machine.now() - start;
  EXPECT_GE(pass, 1500);
  EXPECT_LE(pass, 2500);
}

}  // namespace
}  // namespace trevola::machine

/*
 * Decides what a host key press means to the machine. A key is found in kHostKeys by its usage
 * number or its browser code, and keyPressed turns the entry, or failing that the layout's letter,
 * into a KeyAction. browserKeyPressed builds on keyPressed and adds the characters that only the
 * browser's key text can tell, such as digits and punctuation.
 */
#include "backends/host/key_table.h"

#include <array>

#include "machine/keys.h"

namespace trevola::backends::keys {

namespace {

using enum HostKeyKind;

// How the value is read depends on the kind: for kControl it is the character itself, for
// kExtended and kKeypad a scan code that biosKey expands. The Caps Lock entry's value is not used.
// F1 to F10 follow one another from kF1, while F11 and F12 have codes of their own.
constexpr std::array<HostKey, 38> kHostKeys{{
    {0x28, "Enter", kControl, machine::keys::kEnter, true},
    {0x58, "NumpadEnter", kControl, machine::keys::kEnter, true},
    {0x29, "Escape", kControl, machine::keys::kEsc},
    {0x2B, "Tab", kControl, machine::keys::kTab},
    {0x2A, "Backspace", kControl, machine::keys::kBackspace},
    {0x39, "CapsLock", kCapsLock, 0},
    {0x3A, "F1", kExtended, machine::keys::scan::kF1},
    {0x3B, "F2", kExtended, machine::keys::scan::kF1 + 1},
    {0x3C, "F3", kExtended, machine::keys::scan::kF1 + 2},
    {0x3D, "F4", kExtended, machine::keys::scan::kF1 + 3},
    {0x3E, "F5", kExtended, machine::keys::scan::kF1 + 4},
    {0x3F, "F6", kExtended, machine::keys::scan::kF1 + 5},
    {0x40, "F7", kExtended, machine::keys::scan::kF1 + 6},
    {0x41, "F8", kExtended, machine::keys::scan::kF1 + 7},
    {0x42, "F9", kExtended, machine::keys::scan::kF1 + 8},
    {0x43, "F10", kExtended, machine::keys::scan::kF1 + 9},
    {0x44, "F11", kExtended, machine::keys::scan::kF11},
    {0x45, "F12", kExtended, machine::keys::scan::kF12},
    {0x52, "ArrowUp", kExtended, machine::keys::scan::kUp},
    {0x51, "ArrowDown", kExtended, machine::keys::scan::kDown},
    {0x50, "ArrowLeft", kExtended, machine::keys::scan::kLeft},
    {0x4F, "ArrowRight", kExtended, machine::keys::scan::kRight},
    {0x4A, "Home", kExtended, machine::keys::scan::kHome},
    {0x4D, "End", kExtended, machine::keys::scan::kEnd},
    {0x4B, "PageUp", kExtended, machine::keys::scan::kPageUp},
    {0x4E, "PageDown", kExtended, machine::keys::scan::kPageDown},
    {0x49, "Insert", kExtended, machine::keys::scan::kInsert},
    {0x4C, "Delete", kExtended, machine::keys::scan::kDelete},
    // With Num Lock off the keypad's digits and point are these keys; with it
    // on they type their characters.
    {0x60, "Numpad8", kKeypad, machine::keys::scan::kUp},
    {0x5A, "Numpad2", kKeypad, machine::keys::scan::kDown},
    {0x5C, "Numpad4", kKeypad, machine::keys::scan::kLeft},
    {0x5E, "Numpad6", kKeypad, machine::keys::scan::kRight},
    {0x5F, "Numpad7", kKeypad, machine::keys::scan::kHome},
    {0x59, "Numpad1", kKeypad, machine::keys::scan::kEnd},
    {0x61, "Numpad9", kKeypad, machine::keys::scan::kPageUp},
    {0x5B, "Numpad3", kKeypad, machine::keys::scan::kPageDown},
    {0x62, "Numpad0", kKeypad, machine::keys::scan::kInsert},
    {0x63, "NumpadDecimal", kKeypad, machine::keys::scan::kDelete},
}};

template <typename Matches>
const HostKey* find(Matches matches) {
  // The result points into the constant table, so it stays valid for the whole run; null means
  // that no entry matched.
  for (const HostKey& key : kHostKeys) {
    if (matches(key)) return &key;
  }
  return nullptr;
}

std::string biosKey(const HostKey& key) {
  return key.kind == kControl ? std::string(1, static_cast<char>(key.value))
                              : machine::keys::extended(key.value);
}

// Gives 0 when no letter is to be typed: for anything outside a..z, for a command combination, or
// with the right Alt down. Only Shift sets the case here; Caps Lock is not consulted.
char letterTyped(char layoutLetter, const Modifiers& modifiers) {
  if (layoutLetter < 'a' || layoutLetter > 'z') return 0;
  if (isCommand(modifiers) || modifiers.rightAlt) return 0;
  return modifiers.shift ? static_cast<char>(layoutLetter - 'a' + 'A') : layoutLetter;
}

// The letter a..z of a browser's key text, whatever the host's Caps Lock did
// to its case.
char letterOfKeyText(std::string_view keyText) {
  // Longer texts are key names such as "Enter", or characters of several bytes, and give no
  // letter.
  if (keyText.size() != 1) return 0;
  const char c = keyText[0];
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  return c >= 'a' && c <= 'z' ? c : 0;
}

}  // namespace

const HostKey* hostKeyByUsage(int usage) {
  return find([usage](const HostKey& key) { return key.usage == usage; });
}

const HostKey* hostKeyByCode(std::string_view code) {
  return find([code](const HostKey& key) { return key.code == code; });
}

bool isTypedNonLetter(char c) {
  const bool printable = c >= 0x20 && c <= 0x7E;
  const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  return printable && !letter;
}

KeyAction keyPressed(const HostKey* key, char layoutLetter, const Modifiers& modifiers,
                     bool repeat) {
  using Kind = KeyAction::Kind;
  // Tested before the table kinds, because Enter is a kControl key and would otherwise be pushed.
  // A repeat does nothing, so holding the keys does not flip the screen back and forth.
  if (key != nullptr && key->isEnter && (modifiers.leftAlt || modifiers.rightAlt)) {
    return {repeat ? Kind::kNone : Kind::kToggleFullScreen, {}};
  }
  if (key != nullptr) {
    switch (key->kind) {
      case kCapsLock:
        // As with full screen, a held key must toggle just once.
        return {repeat ? Kind::kNone : Kind::kToggleCapsLock, {}};
      case kControl:
      case kExtended:
        // Repeats are passed on here, so a held arrow or Backspace keeps acting.
        return {Kind::kPushKey, biosKey(*key)};
      case kKeypad:
        return {Kind::kKeypadKey, biosKey(*key)};
    }
  }
  // Reached only without a table entry, since each kind above returns.
  const char letter = letterTyped(layoutLetter, modifiers);
  if (letter == 0) return {};
  return {Kind::kTypeCharacter, std::string(1, letter)};
}

KeyAction browserKeyPressed(std::string_view code, std::string_view keyText,
                            const Modifiers& modifiers, bool repeat) {
  // Letters are settled in this call, from the key text reduced to lower case, so Shift alone
  // decides the case. The text is used as it stands only for characters that are not letters.
  KeyAction action = keyPressed(hostKeyByCode(code), letterOfKeyText(keyText), modifiers, repeat);
  const bool typesCharacter =
      keyText.size() == 1 && isTypedNonLetter(keyText[0]) && !isCommand(modifiers);
  // The text may replace a keypad key or nothing at all. Numpad8 with the text "8" types 8, but
  // with "ArrowUp", which is longer than one character, it stays the keypad key. Keys that are
  // pushed or toggle something keep their action.
  const bool characterWins =
      action.kind == KeyAction::Kind::kNone || action.kind == KeyAction::Kind::kKeypadKey;
  if (typesCharacter && characterWins) return {KeyAction::Kind::kTypeCharacter, {keyText[0]}};
  return action;
}

}  // namespace trevola::backends::keys

#pragma once
// The host keyboard as the program sees it, shared by the window and the web
// back-ends. Keys are found by their position: SDL's scancodes are the USB HID
// keyboard usages, and browsers name the same positions by KeyboardEvent.code.
// What a key press then does is decided here too, so both back-ends type alike.

#include <string>
#include <string_view>

namespace trevola::backends::keys {

enum class HostKeyKind {
  kControl,   // Enter, Esc, Tab, Backspace: a control character
  kExtended,  // function, cursor and editing keys: a BIOS code
  kKeypad,    // keypad keys that are cursor or editing keys while they type nothing
  kCapsLock,  // toggles the program's own Caps Lock
};

struct HostKey {
  int usage;              // USB HID keyboard usage
  std::string_view code;  // KeyboardEvent.code
  HostKeyKind kind;
  int value;  // the control character or the scan code
  bool isEnter = false;
};

// The table entry for a key position, or nullptr for keys that only type text.
const HostKey* hostKeyByUsage(int usage);
const HostKey* hostKeyByCode(std::string_view code);

struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool leftAlt = false;
  bool rightAlt = false;  // may be AltGr, which types characters
};

// Ctrl and the left Alt make a key a host command; the program gets nothing.
inline bool isCommand(const Modifiers& m) {
  return m.ctrl || m.leftAlt;
}

// A typed character that the keyboard buffer takes without its key: printable
// ASCII but no letter (letters come with their key).
bool isTypedNonLetter(char c);

struct KeyAction {
  enum class Kind {
    kNone,
    kToggleFullScreen,
    kToggleCapsLock,
    kPushKey,        // `key` as the BIOS stores it
    kKeypadKey,      // `key`, unless the keypad types a character instead
    kTypeCharacter,  // `key`: a letter whose case the machine's Caps Lock decides
  };
  Kind kind = Kind::kNone;
  std::string key;
  bool operator==(const KeyAction&) const = default;
};

// What pressing a key does. `key` is its table entry (or nullptr); `layoutLetter`
// is the lower-case letter a..z that the keyboard layout puts on it, or 0. Only
// Shift decides a letter's case: the host's Caps Lock plays no part.
KeyAction keyPressed(const HostKey* key, char layoutLetter, const Modifiers& modifiers,
                     bool repeat);

// A key press as a browser reports it: KeyboardEvent.code names the position,
// KeyboardEvent.key what the layout makes of it. Characters that are not
// letters (digits, punctuation, space, the keypad with Num Lock on) come from
// the key text, as the window takes them from its text events.
KeyAction browserKeyPressed(std::string_view code, std::string_view keyText,
                            const Modifiers& modifiers, bool repeat);

}  // namespace trevola::backends::keys

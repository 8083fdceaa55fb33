/*
 * Wraps text in single quotes, turning it's into 'it'\''s'.
 */
#include "support/shell.h"

namespace trevola::testing {

std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace trevola::testing

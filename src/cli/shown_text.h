#pragma once
// Text from outside (file names, values from the command line, fields read
// from a file) as the programs print it: control characters escaped as `ls -b`
// shows them (\033, \a, \n ...), so that a name cannot clear the screen, set
// the terminal's title or start a line of its own. Printable UTF-8 stays as it
// is; a C1 control, a byte that is not UTF-8 and the backslash are escaped too.

#include <string>
#include <string_view>

namespace trevola::cli {

std::string shown(std::string_view text);

}  // namespace trevola::cli

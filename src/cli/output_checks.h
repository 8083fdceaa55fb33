#pragma once
// The checks a command makes on the files it is to write before it runs, so
// that a long run never ends in a refusal and an output never replaces an input.

#include <string>
#include <string_view>
#include <vector>

namespace trevola::cli {

// A file named on the command line, with the option that named it, or an
// output that a command names for an input of its own.
struct NamedFile {
  std::string_view option;  // "--screen", or "SCRIPT" for an operand; may be empty
  std::string name;
  std::string from = "";  // the input this output is made from, when the command named it
};

// True when the two names are one file: the same file on the disk (device and
// inode), or one path once links and dot segments are resolved.
bool sameFile(const std::string& a, const std::string& b);

// What is wrong with writing `outputs` in a run that reads `inputs`, empty when
// nothing is: an output that is an input or another output, a name that is
// empty, "-" or a directory, a folder that is missing or cannot be written, or
// a file that exists when `replace` is not set, or is read-only when it is.
std::string checkOutputs(const std::vector<NamedFile>& inputs,
                         const std::vector<NamedFile>& outputs, bool replace);

}  // namespace trevola::cli

#pragma once
// DOS file-name rules on a host file system.

#include <optional>
#include <string>
#include <string_view>

namespace trevola::platform {

bool namesEqualIgnoringCase(std::string_view a, std::string_view b);
// The upper-case 8.3 form of a host name, or nothing when DOS could not show it
// (longer parts, several dots, a leading dot, blanks or other unusable bytes).
std::optional<std::string> dosName(std::string_view hostName);
// Whether an 8.3 name matches a name pattern with "?" and "*" as DOS matches
// them: each of the name and extension parts separately, case-insensitively.
bool matchesDosPattern(std::string_view pattern, std::string_view name83);

}  // namespace trevola::platform

#pragma once
// Numbers with their noun for the converter's messages: "1 line", "3 lines".

#include <string>
#include <string_view>

namespace trevola::convert {

inline std::string counted(int n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

}  // namespace trevola::convert

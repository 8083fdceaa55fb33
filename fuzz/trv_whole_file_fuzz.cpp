// The whole-file load (one strip or five, by the strip count).

#include "trv_load.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  trevola::fuzz::trvLoad(data, size, trevola::formats::TrvRead::kWholeFile);
  return 0;
}

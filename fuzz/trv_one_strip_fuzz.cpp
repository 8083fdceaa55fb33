// The one-strip load (the first strip, whatever the strip count says).

#include "trv_load.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  trevola::fuzz::trvLoad(data, size, trevola::formats::TrvRead::kFirstStrip);
  return 0;
}

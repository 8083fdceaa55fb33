/*
 * Checks that a newly constructed Machine reports kTextModeInitial as its video mode.
 */
#include <gtest/gtest.h>

#include "platform/machine.h"

TEST(Smoke, MachineStartsInTextMode) {
  trevola::platform::Machine m;
  EXPECT_EQ(m.videoMode(), trevola::platform::kTextModeInitial);
}

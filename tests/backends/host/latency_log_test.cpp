// The latency log: an input event counts until the first frame after the
// program read it.

#include "backends/host/latency_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "machine/machine.h"
#include "support/screen_probe.h"

namespace trevola::backends {
namespace {

TEST(LatencyLogTest, AMouseEventCountsUntilTheFrameAfterTheNextMouseRead) {
  testing::TempDir dir;
  machine::Machine machine;
  {
    LatencyLog log((dir / "latency").string(), "", nullptr);
    machine.mouse(3);
    machine.setMouse(10, 10, 0);
    log.mouseEvent(machine, 1'000);
    log.frameDone(machine, 15'000);  // not read yet
    machine.setMouse(20, 10, 0);
    log.mouseEvent(machine, 16'000);
    machine.mouse(3);  // reads both moves
    log.frameDone(machine, 30'000);
    log.frameDone(machine, 45'000);  // each event once
  }
  EXPECT_EQ(dir.readText("latency"), "mouse 29000\nmouse 14000\n");
}

TEST(LatencyLogTest, AKeyCountsUntilTheProgramTookItOutOfTheBuffer) {
  testing::TempDir dir;
  machine::Machine machine;
  {
    LatencyLog log((dir / "latency").string(), "", nullptr);
    ASSERT_TRUE(machine.pushKey("a"));
    log.keyEvent(machine, 1'000);
    ASSERT_TRUE(machine.pushKey("b"));
    log.keyEvent(machine, 2'000);
    machine.pollKeyboard();  // takes "a" only
    log.frameDone(machine, 10'000);
    machine.mouse(3);  // a mouse read does not settle keys
    log.frameDone(machine, 20'000);
    machine.pollKeyboard();
    log.frameDone(machine, 30'000);
    // A key typed after the buffer emptied.
    ASSERT_TRUE(machine.pushKey("c"));
    log.keyEvent(machine, 31'000);
    log.frameDone(machine, 40'000);
    machine.pollKeyboard();
    log.frameDone(machine, 50'000);
  }
  EXPECT_EQ(dir.readText("latency"), "key 9000\nkey 28000\nkey 19000\n");
}

TEST(LatencyLogTest, WritesNothingWhenNotAskedFor) {
  testing::TempDir dir;
  machine::Machine machine;
  {
    LatencyLog log("", "", [] { return machine::Micros{1}; });
    machine.setMouse(10, 10, 0);
    log.mouseEvent(machine, 1'000);
    machine.mouse(3);
    log.frameDone(machine, 2'000);
    log.framePresented();
  }
  EXPECT_TRUE(dir.entries().empty());
}

TEST(LatencyLogTest, TheFirstFrameIsLoggedOnce) {
  testing::TempDir dir;
  const auto path = dir / "first";
  int asked = 0;
  LatencyLog log("", path.string(), [&asked] {
    ++asked;
    return machine::Micros{64'321};  // microseconds since the process started
  });
  log.framePresented("software");
  EXPECT_EQ(dir.readText("first"), "64321 software\n");
  std::filesystem::remove(path);
  log.framePresented();
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(asked, 1);
}

}  // namespace
}  // namespace trevola::backends

// The latency log: an input event counts until the first frame after the
// program read it.

#include "backends/host/latency_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "machine/host_port.h"
#include "machine/machine.h"
#include "support/screen_probe.h"

namespace trevola::backends {
namespace {

TEST(LatencyLogTest, AMouseEventCountsUntilTheFrameAfterTheNextMouseRead) {
  testing::TempDir dir;
  machine::Machine machine;
  machine::HostPort host(machine);
  {
    LatencyLog log((dir / "latency").string(), "", nullptr);
    machine.mouse(3);
    host.setPointer(5, 10, 0);
    log.mouseEvent(host, 1'000);
    log.frameDone(host, 15'000);  // not read yet
    host.setPointer(10, 10, 0);
    log.mouseEvent(host, 16'000);
    machine.mouse(3);  // reads both moves
    log.frameDone(host, 30'000);
    log.frameDone(host, 45'000);  // each event once
  }
  EXPECT_EQ(dir.readText("latency"), "mouse 29000\nmouse 14000\n");
}

TEST(LatencyLogTest, AKeyCountsUntilTheProgramTookItOutOfTheBuffer) {
  testing::TempDir dir;
  machine::Machine machine;
  machine::HostPort host(machine);
  {
    LatencyLog log((dir / "latency").string(), "", nullptr);
    ASSERT_TRUE(host.pushKey("a"));
    log.keyEvent(host, 1'000);
    ASSERT_TRUE(host.pushKey("b"));
    log.keyEvent(host, 2'000);
    machine.pollKeyboard();  // takes "a" only
    log.frameDone(host, 10'000);
    machine.mouse(3);  // a mouse read does not settle keys
    log.frameDone(host, 20'000);
    machine.pollKeyboard();
    log.frameDone(host, 30'000);
    // A key typed after the buffer emptied.
    ASSERT_TRUE(host.pushKey("c"));
    log.keyEvent(host, 31'000);
    log.frameDone(host, 40'000);
    machine.pollKeyboard();
    log.frameDone(host, 50'000);
  }
  EXPECT_EQ(dir.readText("latency"), "key 9000\nkey 28000\nkey 19000\n");
}

TEST(LatencyLogTest, APointerMoveCountsUntilAPresentShowsThePointerThereOrFurtherOn) {
  testing::TempDir dir;
  {
    LatencyLog log((dir / "latency").string(), "", nullptr);
    log.pointerMoved({true, 10, 10}, 1'000);
    log.pointerShown({true, 0, 0}, 1'500);  // an older spot: shows no move
    log.pointerMoved({true, 11, 10}, 2'000);
    log.pointerShown({true, 11, 10}, 2'500);  // shows both: the first was passed by
    log.pointerShown({true, 11, 10}, 9'000);  // each move once
    log.pointerMoved({true, 12, 10}, 10'000);
    log.pointerShown({false, 12, 10}, 10'200);  // hidden: that move is never shown
    log.pointerShown({true, 12, 10}, 11'000);
    log.pointerMoved({true, 13, 10}, 20'000);
    log.pointerShown({true, 13, 10}, 21'000);
  }
  EXPECT_EQ(dir.readText("latency"), "pointer 1500\npointer 500\npointer 1000\n");
}

TEST(LatencyLogTest, WritesNothingWhenNotAskedFor) {
  testing::TempDir dir;
  machine::Machine machine;
  machine::HostPort host(machine);
  {
    LatencyLog log("", "", [] { return machine::Micros{1}; });
    host.setPointer(5, 10, 0);
    log.mouseEvent(host, 1'000);
    machine.mouse(3);
    log.frameDone(host, 2'000);
    log.pointerMoved({true, 5, 5}, 2'000);
    log.pointerShown({true, 5, 5}, 3'000);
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

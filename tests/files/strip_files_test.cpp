// TRV loads on a bare machine, with a second process changing the folder
// between the services the load calls.

#include "files/strip_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/program.h"
#include "picture/picture_state.h"
#include "support/screen_probe.h"
#include "support/tick_watcher.h"

namespace trevola::files {
namespace {

namespace fs = std::filesystem;
using formats::encodeRuns;
using formats::kTrvBufferSize;
using formats::kTrvWidth;
using formats::packPicture;
using formats::RunWords;
using formats::trvFileBytes;
using formats::TrvPicture;
using machine::FileError;

using Load = LoadResult (*)(modes::Context&, modes::PointerLease&, std::string_view);

class StripLoadTest : public ::testing::Test {
 protected:
  StripLoadTest() {
    machine.setMode13h();
    picture::allocateBuffers(program.canvas, program.strips, program.buffers);
    program.strips.current = 1;
  }
  // A one-strip file whose picture is all colour 9 over colour 10.
  void writeStrip(const std::string& name) const {
    TrvPicture picture{};
    for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = (i / kTrvWidth) % 2 ? 10 : 9;
    std::vector<std::int16_t> buffer(kTrvBufferSize, 0);
    packPicture(picture, buffer);
    const std::vector<RunWords> strips{encodeRuns(buffer)};
    dir.write(name, trvFileBytes(strips));
  }
  // Runs the load; `onService` sees the machine at the start of each service,
  // counted from 1.
  LoadResult load(Load operation, const std::function<void(int)>& onService = nullptr) {
    int services = 0;
    testing::TickWatcher watcher(machine, [&](machine::Machine&) {
      if (onService) onService(++services);
    });
    machine.attach(&watcher);
    modes::Context context = program.context();
    modes::PointerLease pointer(context);
    const LoadResult result = operation(context, pointer, "in.trv");
    machine.attach(nullptr);
    return result;
  }
  int slotPixel(int x, int y) const {
    const auto& slot = program.strips.slots[0];
    return reinterpret_cast<const std::uint8_t*>(slot.data())[4 + y * kTrvWidth + x];
  }

  testing::TempDir dir;
  machine::Machine machine{dir.path()};
  core::Program program{machine};
};

struct LoadCase {
  const char* what;
  Load load;
  int openService;  // the service that opens the file: after the lookup, if any
};
const LoadCase kLoads[] = {
    {"whole-file load", wholeFileLoad, 2},
    {"one-strip load", oneStripLoad, 1},
};

// The name is gone between the lookup and the open: "File not found", nothing
// loaded, and no file made of it.
TEST_F(StripLoadTest, AFileThatVanishesBeforeTheOpenIsNotFoundAndNotCreated) {
  for (const LoadCase& c : kLoads) {
    writeStrip("in.trv");
    const LoadResult result = load(c.load, [&](int service) {
      if (service == c.openService) fs::remove(dir / "in.trv");
    });
    EXPECT_EQ(result.error, FileError::kFileNotFound) << c.what;
    EXPECT_FALSE(result.loaded) << c.what;
    EXPECT_TRUE(dir.entries().empty()) << c.what;
    EXPECT_EQ(slotPixel(3, 0), 0) << c.what;
  }
}

// Only replacing a read-only file is refused; loading it is fine.
TEST_F(StripLoadTest, AReadOnlyFileLoadsAndStaysAsItWas) {
  constexpr auto kReadOnly = fs::perms::owner_read | fs::perms::group_read;
  for (const LoadCase& c : kLoads) {
    writeStrip("in.trv");
    const std::vector<std::uint8_t> bytes = dir.read("in.trv");
    fs::permissions(dir / "in.trv", kReadOnly);
    program.strips.slots[0].assign(program.strips.slots[0].size(), 0);
    const LoadResult result = load(c.load);
    EXPECT_EQ(result.error, FileError::kNone) << c.what;
    EXPECT_TRUE(result.loaded) << c.what;
    EXPECT_EQ(slotPixel(3, 0), 9) << c.what;
    EXPECT_EQ(slotPixel(3, 1), 10) << c.what;
    EXPECT_EQ(dir.read("in.trv"), bytes) << c.what;
    EXPECT_EQ(fs::status(dir / "in.trv").permissions(), kReadOnly) << c.what;
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"in.trv"}) << c.what;
    fs::remove(dir / "in.trv");
  }
}

// The loads borrow the ScratchBlock for the run words: whatever the file holds,
// even nothing, the album screen must find the album gone afterwards.
TEST_F(StripLoadTest, ALoadLeavesTheScratchBlockNotHoldingTheAlbum) {
  for (const LoadCase& c : kLoads) {
    for (const bool empty : {false, true}) {
      if (empty) {
        dir.write("in.trv", std::string());
      } else {
        writeStrip("in.trv");
      }
      program.buffers.scratch.keepAlbum(machine);
      const LoadResult result = load(c.load);
      EXPECT_TRUE(result.loaded) << c.what << (empty ? ", empty" : "");
      EXPECT_FALSE(program.buffers.scratch.holdsAlbum()) << c.what << (empty ? ", empty" : "");
      fs::remove(dir / "in.trv");
    }
  }
}

}  // namespace
}  // namespace trevola::files

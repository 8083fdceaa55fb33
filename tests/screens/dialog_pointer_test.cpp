// The save/load dialog hides and shows the pointer for itself: whichever way
// it is left, the driver's counter is one hide below where it was when the
// dialog opened (it closes with the pointer hidden), and the editor's return
// brings it back to where it was.

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "screens/save_load_dialog.h"
#include "screens/screen_fixture.h"
#include "support/harness.h"
#include "support/machine_probe.h"
#include "support/resource_limits.h"

namespace trevola::screens {
namespace {

namespace fs = std::filesystem;
using testing::operator+;

enum class Start { kNoFile, kOldFile, kOneStrip, kFiveStrips, kEmptyFile };

enum class Folder { kWritten, kAsItWas };

struct WayOut {
  const char* name;
  FileFormat preset;
  bool pixelDouble;
  const char* entered;
  Start start;
  const char* keys;
  Folder folder;          // what the way out leaves in the folder: it is the one named
  bool diskFull = false;  // no file may grow past 8 bytes
  const char* file = "ab.trv";
};

std::ostream& operator<<(std::ostream& out, const WayOut& w) {
  return out << w.name;
}

constexpr const char* kSave = "key enter\nwait 2000\n";
constexpr const char* kLoad = "click left 120 165\nwait 2000\n";
// An error prompt answered with a key, then the dialog left with ESC. At each
// "|" of a way out the dialog waits for input, with the pointer shown as when
// it opened.
constexpr const char* kFailThenEscape =
    "key enter\nwait 2000\nkey x\nwait 200\n|key esc\nwait 500\n";

void prepare(const testing::TempDir& dir, const WayOut& w) {
  const fs::path data = TREVOLA_TEST_DATA;
  switch (w.start) {
    case Start::kNoFile:
      break;
    case Start::kOldFile:
      dir.write(w.file, std::string("keep"));
      break;
    case Start::kOneStrip:
      fs::copy_file(data / "trv" / "grey_over_white.trv", dir / w.file);
      break;
    case Start::kFiveStrips:
      fs::copy_file(data / "files" / "five_patterns.trv", dir / w.file);
      break;
    case Start::kEmptyFile:
      dir.write(w.file, std::string());
      break;
  }
}

// The keys with a probe at the dialog's opening and at each "|", which notes
// the counter.
std::vector<backends::ScriptStep> withProbes(std::string_view keys, std::vector<int>& counts) {
  std::vector<backends::ScriptStep> steps = testing::script("wait 100\n");
  for (;;) {
    steps.push_back(testing::probe([&counts](machine::Machine& m) {
      counts.push_back(machine::MachineProbe::pointerCounter(m));
    }));
    const std::size_t mark = keys.find('|');
    steps = steps + testing::script(keys.substr(0, mark));
    if (mark == std::string_view::npos) return steps;
    keys.remove_prefix(mark + 1);
  }
}

class DialogPointer : public ::testing::TestWithParam<WayOut> {};

TEST_P(DialogPointer, IsOneHideBelowWhereItWasAndTheEditorsReturnShowsIt) {
  const WayOut& w = GetParam();
  testing::ScreenFixture fixture(3600);
  prepare(fixture.dir, w);
  DialogState state{w.pixelDouble, w.entered};
  int atOpening = 0;
  int atClosing = 0;
  int afterReturn = 0;
  std::optional<testing::FileSizeLimit> noRoom;
  if (w.diskFull) noRoom.emplace(8);
  std::vector<int> waiting;
  const bool returned = fixture.run(withProbes(w.keys, waiting), [&](modes::Context& c) {
    c.showPointer();  // as the editor leaves it
    atOpening = machine::MachineProbe::pointerCounter(c.machine);
    EXPECT_EQ(saveLoadDialog(c, state, w.preset), modes::Next::kEditorReturn);
    atClosing = machine::MachineProbe::pointerCounter(c.machine);
    c.showPointer();  // as the editor's return does
    afterReturn = machine::MachineProbe::pointerCounter(c.machine);
  });
  noRoom.reset();
  ASSERT_TRUE(returned) << "the dialog did not close";
  EXPECT_FALSE(fixture.machine.failed());
  // The way out taken is the one named: a save wrote its file, anything else
  // left the folder as it was.
  if (w.folder == Folder::kWritten) {
    ASSERT_TRUE(fs::exists(fixture.dir / w.file));
    EXPECT_GT(fs::file_size(fixture.dir / w.file), 4u);
  } else if (w.start == Start::kOldFile) {
    EXPECT_EQ(fixture.dir.readText(w.file), "keep");
  } else {
    EXPECT_EQ(fs::exists(fixture.dir / w.file), w.start != Start::kNoFile);
  }
  for (const int count : waiting) EXPECT_EQ(count, atOpening) << "the dialog waits with it shown";
  EXPECT_EQ(atClosing, atOpening - 1);
  EXPECT_EQ(afterReturn, atOpening);
}

INSTANTIATE_TEST_SUITE_P(
    WaysOut, DialogPointer,
    ::testing::Values(WayOut{"SaveOneStrip", FileFormat::kTrv, true, "ab", Start::kNoFile, kSave,
                             Folder::kWritten},
                      WayOut{"SaveFiveStrips", FileFormat::kTrv, false, "ab", Start::kNoFile, kSave,
                             Folder::kWritten},
                      WayOut{"ExportAnsi", FileFormat::kAnsi, true, "ab", Start::kNoFile, kSave,
                             Folder::kWritten, false, "ab.ans"},
                      WayOut{"Overwrite", FileFormat::kTrv, true, "ab", Start::kOldFile,
                             "key enter\nwait 200\nkey o\nwait 2000\n", Folder::kWritten},
                      WayOut{"OverwriteCancelled", FileFormat::kTrv, true, "ab", Start::kOldFile,
                             "key enter\nwait 200\nkey c\nwait 200\n|key esc\nwait 500\n",
                             Folder::kAsItWas},
                      WayOut{"LoadOneStrip", FileFormat::kTrv, true, "ab", Start::kOneStrip, kLoad,
                             Folder::kAsItWas},
                      WayOut{"LoadWholeFile", FileFormat::kTrv, false, "ab", Start::kFiveStrips,
                             kLoad, Folder::kAsItWas},
                      WayOut{"LoadEmptyFile", FileFormat::kTrv, false, "ab", Start::kEmptyFile,
                             kLoad, Folder::kAsItWas},
                      WayOut{"LoadMissingThenClose", FileFormat::kTrv, false, "zz", Start::kNoFile,
                             "click left 120 165\nwait 200\n|click left 190 165\nwait 500\n",
                             Folder::kAsItWas},
                      WayOut{"Escape", FileFormat::kTrv, true, "", Start::kNoFile,
                             "key esc\nwait 500\n", Folder::kAsItWas},
                      WayOut{"DiskFullOneStrip", FileFormat::kTrv, true, "ab", Start::kNoFile,
                             kFailThenEscape, Folder::kAsItWas, true},
                      WayOut{"DiskFullFiveStrips", FileFormat::kTrv, false, "ab", Start::kNoFile,
                             kFailThenEscape, Folder::kAsItWas, true},
                      WayOut{"DiskFullAnsi", FileFormat::kAnsi, false, "ab", Start::kNoFile,
                             kFailThenEscape, Folder::kAsItWas, true, "ab.ans"},
                      WayOut{"BadNameOneStrip", FileFormat::kTrv, true, "sub/x", Start::kNoFile,
                             kFailThenEscape, Folder::kAsItWas},
                      WayOut{"BadNameFiveStrips", FileFormat::kTrv, false, "sub/x", Start::kNoFile,
                             kFailThenEscape, Folder::kAsItWas},
                      WayOut{"BadNameAnsi", FileFormat::kAnsi, true, "sub/x", Start::kNoFile,
                             kFailThenEscape, Folder::kAsItWas},
                      WayOut{"BadNameLoad", FileFormat::kTrv, false, "a*", Start::kOldFile,
                             "click left 120 165\nwait 1000\nkey x\nwait 200\n|key esc\nwait 500\n",
                             Folder::kAsItWas}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace trevola::screens

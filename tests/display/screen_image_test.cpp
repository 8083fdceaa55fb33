// Screen image files: the raw 64000-byte copy of the mode-13h screen.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "display/display_library.h"
#include "machine/machine.h"
#include "support/screen_probe.h"

namespace trevola::display {
namespace {

namespace fs = std::filesystem;
using machine::kScreenBytes;
using machine::kScreenWidth;
using Bytes = std::vector<std::uint8_t>;

// Values wrap at 256: index 320 with seed 5 gives 4160 + 1 + 5 = 4166, stored as 70. Neighbours
// differ by 13 or 14 and pixels one row apart by 65, so an image shifted by a pixel or a row does
// not compare equal. The same size and seed give the same bytes again, which lets tests rebuild an
// image instead of keeping it.
Bytes pattern(std::size_t size, int seed) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<std::uint8_t>(i * 13 + i / 320 + seed);
  return bytes;
}

// Tests put pixels and files in place directly, through showOnScreen and dir.write, so a save or a
// load can be checked without relying on the other.
class ScreenImageTest : public ::testing::Test {
 protected:
  ScreenImageTest() { machine.setMode13h(); }
  // There is no bounds check: the bytes must not outnumber the screen memory they are copied into.
  void showOnScreen(const Bytes& bytes) {
    std::copy(bytes.begin(), bytes.end(), machine.screenForLibrary().begin());
  }
  // Returns a copy, which stays as it was when the screen is painted or loaded again.
  Bytes screen() const { return {machine.screen().begin(), machine.screen().end()}; }

  // Must be declared before the machine: members are built in this order, and the machine's
  // initialiser needs the directory's path.
  testing::TempDir dir;
  machine::Machine machine{dir.path()};
  DisplayLibrary library;
};

TEST_F(ScreenImageTest, SaveThenLoadReproducesTheScreenExactly) {
  const Bytes image = pattern(kScreenBytes, 5);
  showOnScreen(image);
  EXPECT_EQ(screenImageSave(machine, library, "album.pix"), machine::FileError::kNone);
  EXPECT_EQ(fs::file_size(dir / "album.pix"), 64000u);
  EXPECT_EQ(dir.read("album.pix"), image);
  // Wipes the picture so that the comparison below can succeed only if the load brought the pixels
  // back.
  testing::paintScreen(machine, 0);
  EXPECT_EQ(screenImageLoad(machine, library, "album.pix"), machine::FileError::kNone);
  EXPECT_EQ(screen(), image);
}

TEST_F(ScreenImageTest, LoadFindsTheFileWhateverTheCaseOfItsName) {
  const Bytes image = pattern(kScreenBytes, 1);
  dir.write("TREVOLA.PIX", image);
  screenImageLoad(machine, library, "trevola.pix");
  EXPECT_EQ(screen(), image);
}

TEST_F(ScreenImageTest, AShortFileReplacesOnlyTheFirstPixels) {
  const Bytes before = pattern(kScreenBytes, 3);
  showOnScreen(before);
  // Parentheses make this 320 bytes of value 200, exactly one screen row.
  dir.write("row.pix", Bytes(320, 200));
  screenImageLoad(machine, library, "row.pix");
  const Bytes after = screen();
  for (int i = 0; i < kScreenBytes; ++i) {
    ASSERT_EQ(after[static_cast<std::size_t>(i)],
              i < kScreenWidth ? 200 : before[static_cast<std::size_t>(i)])
        << i;
  }
}

TEST_F(ScreenImageTest, ALongerFileLoadsOnlyItsFirst64000Bytes) {
  const Bytes file = pattern(kScreenBytes + 5000, 7);
  dir.write("big.pix", file);
  screenImageLoad(machine, library, "big.pix");
  EXPECT_EQ(screen(), Bytes(file.begin(), file.begin() + kScreenBytes));
  // The bytes after the screen stay zero: a copy running past the last row sees them.
  machine::BlockBuffer block(2 + 40, 0);
  // Rows 200 to 203 lie just below the screen, where the file's extra 5000 bytes would have
  // landed. Ten columns by four rows are 40 pixels, two to a word, so they fill words 2 to 21
  // after the two words for width and height.
  machine.blockCopy(0, 200, 9, 203, block);
  for (int i = 2; i < 22; ++i) EXPECT_EQ(block[static_cast<std::size_t>(i)], 0);
}

TEST_F(ScreenImageTest, LoadingAFileThatCannotBeReadLeavesTheScreenAndSaysSo) {
  const Bytes before = pattern(kScreenBytes, 9);
  showOnScreen(before);
  EXPECT_NE(screenImageLoad(machine, library, "missing.pix"), machine::FileError::kNone);
  // A directory has a name that can be found but no bytes to read, so it fails in another way than
  // the missing file.
  fs::create_directory(dir / "folder.pix");
  EXPECT_NE(screenImageLoad(machine, library, "folder.pix"), machine::FileError::kNone);
  EXPECT_EQ(screen(), before);
}

// The channel says why a file could not be read, and the load passes it on.
TEST_F(ScreenImageTest, AFailedLoadGivesTheReason) {
  using machine::FileError;
  fs::create_directory(dir / "folder.pix");
  const std::pair<const char*, FileError> cases[] = {
      {"missing.pix", FileError::kFileNotFound},
      {"a*.pix", FileError::kBadFileName},
      {"none/a.pix", FileError::kPathNotFound},
      {"folder.pix", FileError::kAccessError},
  };
  for (const auto& [name, error] : cases) {
    EXPECT_EQ(screenImageLoad(machine, library, name), error) << name;
  }
  // The failed loads must not create any of the names they were asked for.
  EXPECT_TRUE(dir.entries() == std::vector<std::string>{"folder.pix"});
}

TEST_F(ScreenImageTest, SavingOverAnExistingFileReplacesIt) {
  dir.write("album.pix", "an old file of another size");
  const Bytes image = pattern(kScreenBytes, 11);
  showOnScreen(image);
  screenImageSave(machine, library, "ALBUM.PIX");  // the same file in DOS terms
  // One entry in its old spelling shows that the save reused the file and did not add a second one
  // in capitals.
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"album.pix"});
  EXPECT_EQ(dir.read("album.pix"), image);
}

// DOS keeps a file name to 8.3 characters, so these names reach 63 characters
// with folder steps "./" in front: only the last characters name the file.
TEST_F(ScreenImageTest, ASixtyThreeCharacterNameIsUsedWhole) {
  std::string name;
  for (int i = 0; i < 29; ++i) name += "./";
  name += "a.pix";
  // Guards the arithmetic of the name: 29 * 2 + 5 = 63, the longest that is used uncut.
  ASSERT_EQ(name.size(), 63u);
  showOnScreen(pattern(kScreenBytes, 2));
  screenImageSave(machine, library, name);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"a.pix"});
  testing::paintScreen(machine, 0);
  screenImageLoad(machine, library, name);
  EXPECT_EQ(screen(), pattern(kScreenBytes, 2));
}

// The name has 58 + 11 = 69 characters. Cutting it after 63 drops "/c.pix" and leaves b.pix as the
// file to create.
TEST_F(ScreenImageTest, ALongerNameIsCutToSixtyThreeCharacters) {
  std::string name;
  for (int i = 0; i < 29; ++i) name += "./";
  name += "b.pix/c.pix";  // whole, it would name a file in a missing folder
  screenImageSave(machine, library, name);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"b.pix"});
}

TEST_F(ScreenImageTest, AnEmptyNameDoesNothing) {
  showOnScreen(pattern(kScreenBytes, 4));
  screenImageSave(machine, library, "");
  screenImageLoad(machine, library, "");
  EXPECT_TRUE(dir.entries().empty());
  EXPECT_EQ(screen(), pattern(kScreenBytes, 4));
}

// Covers a folder that does not exist and a name already taken by a directory. The final listing
// shows that neither save made a file or the missing folder.
TEST_F(ScreenImageTest, ANameThatCannotBeCreatedWritesNothing) {
  EXPECT_NE(screenImageSave(machine, library, "nofolder/a.pix"), machine::FileError::kNone);
  fs::create_directory(dir / "folder.pix");
  EXPECT_NE(screenImageSave(machine, library, "folder.pix"), machine::FileError::kNone);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"folder.pix"});
}

// Builds its own machine because the fixture would set mode 13h. The file holds many non-zero
// bytes, so a screen that is all 0 shows that nothing was loaded, and the listing shows that
// nothing was saved.
TEST(ScreenImageModeTest, NothingHappensBeforeTheGraphicsMode) {
  testing::TempDir dir;
  machine::Machine machine{dir.path()};
  DisplayLibrary library;
  const Bytes image = pattern(kScreenBytes, 6);
  dir.write("album.pix", image);
  screenImageLoad(machine, library, "album.pix");
  EXPECT_EQ(testing::countColour(machine, 0), kScreenBytes);
  screenImageSave(machine, library, "other.pix");
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"album.pix"});
}

}  // namespace
}  // namespace trevola::display

// The file channel: text output, binary access, error results and names.

#include "machine/file_channel.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "support/resource_limits.h"
#include "support/screen_probe.h"

namespace trevola::machine {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Each test gets a fresh folder and a closed channel rooted in it. The folder is declared first
// because the channel is built from its path, and for the same reason it is destroyed last.
class FileChannelTest : public ::testing::Test {
 protected:
  testing::TempDir dir;
  FileChannel channel{dir.path()};
};

TEST_F(FileChannelTest, TextOutputWritesEachLineWithCrLf) {
  ASSERT_EQ(channel.openTextOutput("out.ans"), FileError::kNone);
  EXPECT_EQ(channel.writeLine("AB"), FileError::kNone);
  EXPECT_EQ(channel.writeLine(""), FileError::kNone);
  // 300 characters is longer than any screen row, and the file must still hold them as one line.
  EXPECT_EQ(channel.writeLine(std::string(300, 'x')), FileError::kNone);  // never wrapped
  EXPECT_EQ(channel.closeAll(), FileError::kNone);
  // The empty line contributes a bare CR LF, so it is not skipped.
  EXPECT_EQ(dir.readText("out.ans"), "AB\r\n\r\n" + std::string(300, 'x') + "\r\n");
}

TEST_F(FileChannelTest, TextOutputEmptiesAnExistingFile) {
  dir.write("out.ans", "an old and longer file\r\n");
  ASSERT_EQ(channel.openTextOutput("out.ans"), FileError::kNone);
  // The new content is shorter than the old, so bytes left over from the old file would show up
  // after it.
  channel.writeLine("x");
  channel.closeAll();
  EXPECT_EQ(dir.readText("out.ans"), "x\r\n");
}

TEST_F(FileChannelTest, TextOutputWithNoLinesLeavesAnEmptyFile) {
  dir.write("out.ans", "old");
  ASSERT_EQ(channel.openTextOutput("out.ans"), FileError::kNone);
  // The file is emptied although no line was written: opening for text output is enough to make
  // the close save an empty file.
  channel.closeAll();
  EXPECT_TRUE(fs::exists(dir / "out.ans"));
  EXPECT_EQ(fs::file_size(dir / "out.ans"), 0u);
}

TEST_F(FileChannelTest, NothingReachesTheDiskBeforeCloseAll) {
  dir.write("old.ans", "old");
  ASSERT_EQ(channel.openTextOutput("new.ans"), FileError::kNone);
  channel.writeLine("line");
  EXPECT_FALSE(fs::exists(dir / "new.ans"));
  // Opening a second file first closes the one before, which is the moment new.ans appears on
  // disk.
  ASSERT_EQ(channel.openTextOutput("old.ans"), FileError::kNone);  // closes new.ans
  EXPECT_EQ(dir.readText("new.ans"), "line\r\n");
  channel.writeLine("new");
  // A line is pending for old.ans, yet the disk still has the old text. Whoever reads the file
  // before the close sees the old version complete.
  EXPECT_EQ(dir.readText("old.ans"), "old");
  EXPECT_TRUE(channel.isOpen());
  channel.closeAll();
  EXPECT_FALSE(channel.isOpen());
  EXPECT_EQ(dir.readText("old.ans"), "new\r\n");
}

TEST_F(FileChannelTest, AFailedFinalWriteKeepsTheOldFileIntact) {
  dir.write("keep.ans", "precious");
  // No room for the new file beside the old one: the write at close fails.
  const testing::FileSizeLimit noRoom(4);
  // The open succeeds despite the limit, as nothing is written to disk yet. The 13 bytes of
  // "replacement" with its CR LF exceed the 4 allowed only when the file is closed.
  ASSERT_EQ(channel.openTextOutput("keep.ans"), FileError::kNone);
  channel.writeLine("replacement");
  EXPECT_EQ(channel.closeAll(), FileError::kDiskFull);
  EXPECT_EQ(dir.readText("keep.ans"), "precious");
  // The listing must hold the old file alone: a failed save also has to remove its partly written
  // new file.
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"keep.ans"});
  // A failed close still closes, so the caller cannot retry it and has to open the file again.
  EXPECT_FALSE(channel.isOpen());
}

// A keeper that records what it is given and answers with a set error.
struct RecordingKeeper final : FileKeeper {
  FileError answer = FileError::kNone;
  std::vector<std::pair<fs::path, Bytes>> kept;
  // The span only views the caller's bytes, so they are copied to stay valid for the checks after
  // the call has returned.
  FileError keep(const fs::path& path, std::span<const std::uint8_t> bytes) override {
    kept.emplace_back(path, Bytes(bytes.begin(), bytes.end()));
    return answer;
  }
};

TEST_F(FileChannelTest, TheKeeperHasEachWholeFileBeforeItReplacesTheOldOne) {
  RecordingKeeper keeper;
  // The channel is handed the address of a local object, so it borrows the keeper and must not
  // delete it.
  channel.keepWith(&keeper);
  dir.write("pic.ans", "old");
  ASSERT_EQ(channel.openTextOutput("PIC.ANS"), FileError::kNone);
  channel.writeLine("new");
  EXPECT_TRUE(keeper.kept.empty());  // nothing before the close
  EXPECT_EQ(channel.closeAll(), FileError::kNone);
  ASSERT_EQ(keeper.kept.size(), 1u);
  // The name was given in upper case, but the keeper is told the path of the file that is already
  // there.
  EXPECT_EQ(keeper.kept[0].first, dir / "pic.ans");  // the existing entry, in its case
  EXPECT_EQ(keeper.kept[0].second, (Bytes{'n', 'e', 'w', '\r', '\n'}));
  const Bytes image{1, 2, 3};
  // replace writes a whole file in one call without an open, and must go through the same keeper.
  EXPECT_EQ(channel.replace("shot.pix", image), FileError::kNone);
  ASSERT_EQ(keeper.kept.size(), 2u);
  EXPECT_EQ(keeper.kept[1].second, image);
}

TEST_F(FileChannelTest, AKeeperThatFailsFailsTheWriteAndTheOldFileStays) {
  RecordingKeeper keeper;
  keeper.answer = FileError::kDiskFull;
  channel.keepWith(&keeper);
  dir.write("keep.trv", "precious");
  ASSERT_EQ(channel.openBinary("keep.trv"), FileError::kNone);
  channel.writeWord(7);
  // The keeper's own error comes back as the result of the close, and the old file is not replaced
  // after it.
  EXPECT_EQ(channel.closeAll(), FileError::kDiskFull);
  EXPECT_EQ(channel.replace("new.pix", Bytes{1}), FileError::kDiskFull);
  EXPECT_EQ(dir.readText("keep.trv"), "precious");
  EXPECT_FALSE(fs::exists(dir / "new.pix"));
  // The new content is built under this temporary name beside the target. After a failure neither
  // the changed file nor the brand new one may leave it behind.
  EXPECT_FALSE(fs::exists(dir / "keep.trv.trevola-tmp"));
  EXPECT_FALSE(fs::exists(dir / "new.pix.trevola-tmp"));
}

// A save that runs out of room stays failed with a keeper that takes whatever
// it is given: the keeper is never handed the cut file, and the old file stays.
// The room runs out in the writes themselves, or only at the close, when the
// new file is given the length of the old one, whose end is a hole.
TEST_F(FileChannelTest, ASaveWithNoRoomIsNeitherKeptNorSaved) {
  // 1 MiB, far above the 16 KiB limit below, so merely giving the new file this length runs out of
  // room.
  constexpr std::uintmax_t kOldLength = 1 << 20;
  struct Case {
    const char* where;
    int words;
  };
  // 32768 words are 65536 bytes and pass the 16 KiB limit while being written. One word is 2 bytes
  // and fits, so that save fails only when the rest of the length is added.
  for (const Case& c : {Case{"in the writes", 32'768}, Case{"at the close", 1}}) {
    RecordingKeeper keeper;
    channel.keepWith(&keeper);
    dir.write("keep.trv", "precious");
    // Extends the 8 bytes to the old length with zeros, without writing them out.
    fs::resize_file(dir / "keep.trv", kOldLength);
    {
      // The limit ends with this block. It has to, because the next round writes and resizes the
      // old file again, which the limit would prevent.
      const testing::FileSizeLimit noRoom(16 * 1024);
      ASSERT_EQ(channel.openBinary("keep.trv"), FileError::kNone) << c.where;
      // The results are ignored here: whichever step ran out of room, the close has to report it.
      for (int i = 0; i < c.words; ++i) channel.writeWord(static_cast<std::int16_t>(i));
      EXPECT_EQ(channel.closeAll(), FileError::kDiskFull) << c.where;
    }
    EXPECT_TRUE(keeper.kept.empty()) << c.where;
    EXPECT_EQ(fs::file_size(dir / "keep.trv"), kOldLength) << c.where;
    EXPECT_EQ(dir.readText("keep.trv").substr(0, 8), "precious") << c.where;
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"keep.trv"}) << c.where;
  }
}

// Opening closes the file open before; when that close fails, the open says
// so as a failed write would, and opens nothing.
TEST_F(FileChannelTest, AnOpenReportsTheFailedCloseOfTheFileBefore) {
  dir.write("keep.ans", "precious");
  dir.write("next.trv", "next");
  // Set after both files are written, since the limit would apply to the 8 bytes of "precious" as
  // well.
  const testing::FileSizeLimit noRoom(4);
  using Open = FileError (FileChannel::*)(std::string_view);
  // The three ways to open share one signature, so a pointer to member runs the same steps for
  // each. A round can repeat the one before because its failure leaves both files as they were.
  for (const Open open :
       {&FileChannel::openTextOutput, &FileChannel::openBinary, &FileChannel::openForReading}) {
    ASSERT_EQ(channel.openTextOutput("keep.ans"), FileError::kNone);
    channel.writeLine("replacement");
    EXPECT_EQ((channel.*open)("next.trv"), FileError::kDiskFull);
    // The channel holds neither file now: the old one is closed despite its error, and the new one
    // was not opened.
    EXPECT_FALSE(channel.isOpen());
    EXPECT_EQ(dir.readText("keep.ans"), "precious");
    EXPECT_EQ(dir.readText("next.trv"), "next");
  }
}

TEST_F(FileChannelTest, WordsAreWrittenLowByteFirstAndReadBack) {
  ASSERT_EQ(channel.openBinary("w.trv"), FileError::kNone);
  channel.writeWord(0x1234);
  channel.writeWord(-2);
  channel.writeWord(-32768);
  channel.closeAll();
  // 0x1234 is stored as 34 12. -2 is 0xFFFE in 16 bits and becomes FE FF; -32768 is 0x8000 and
  // becomes 00 80.
  EXPECT_EQ(dir.read("w.trv"), (Bytes{0x34, 0x12, 0xFE, 0xFF, 0x00, 0x80}));
  ASSERT_EQ(channel.openBinary("w.trv"), FileError::kNone);
  EXPECT_EQ(channel.readWord(), 0x1234);
  EXPECT_EQ(channel.readWord(), -2);
  EXPECT_EQ(channel.readWord(), -32768);
  // The end is reported as an empty optional and not as a number, because each 16-bit value, -1
  // and 0 included, may be real data.
  EXPECT_EQ(channel.readWord(), std::nullopt);  // past the end
  EXPECT_EQ(channel.readWord(), std::nullopt);
  channel.closeAll();
  EXPECT_EQ(dir.read("w.trv").size(), 6u);  // reading past the end does not grow it
}

TEST_F(FileChannelTest, BinaryOpenCreatesAMissingFile) {
  ASSERT_EQ(channel.openBinary("new.trv"), FileError::kNone);
  channel.closeAll();
  EXPECT_TRUE(fs::is_regular_file(dir / "new.trv"));
  EXPECT_EQ(fs::file_size(dir / "new.trv"), 0u);
}

TEST_F(FileChannelTest, BinaryOpenStartsAtZeroAndDoesNotShortenTheFile) {
  dir.write("b.trv", Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  ASSERT_EQ(channel.openBinary("b.trv"), FileError::kNone);
  EXPECT_EQ(channel.readWord(), 0x0201);
  // Reads and writes share one position. The read above moved it to 2, so this word replaces bytes
  // 2 and 3, and the six bytes after them must survive.
  channel.writeWord(0x7F7E);
  channel.closeAll();
  EXPECT_EQ(dir.read("b.trv"), (Bytes{1, 2, 0x7E, 0x7F, 5, 6, 7, 8, 9, 10}));
}

TEST_F(FileChannelTest, WritingPastTheEndOfABinaryFileExtendsIt) {
  dir.write("b.trv", Bytes{1, 2});
  ASSERT_EQ(channel.openBinary("b.trv"), FileError::kNone);
  channel.readWord();
  // The first read takes the two bytes there are. This one finds none but still moves the
  // position, from 2 to 4.
  channel.readWord();  // position 4, two bytes past the end
  channel.writeWord(0x0605);
  channel.closeAll();
  // The word goes to offsets 4 and 5, and the skipped offsets 2 and 3 are filled with zeros.
  EXPECT_EQ(dir.read("b.trv"), (Bytes{1, 2, 0, 0, 5, 6}));
}

TEST_F(FileChannelTest, ALineWrittenInsideABinaryFileOverwritesInPlace) {
  dir.write("b.trv", "ABCDEFGHIJ");
  ASSERT_EQ(channel.openBinary("b.trv"), FileError::kNone);
  channel.writeWord(0x3231);
  // Two bytes of "12", three of x with its CR LF and two of "34" cover A to G. A line in a binary
  // file inserts nothing, so HIJ keeps its place.
  channel.writeLine("x");
  channel.writeWord(0x3433);
  channel.closeAll();
  EXPECT_EQ(dir.readText("b.trv"), "12x\r\n34HIJ");
}

TEST_F(FileChannelTest, ServicesOnAClosedChannelDoNothing) {
  EXPECT_EQ(channel.writeWord(1), FileError::kAccessError);
  EXPECT_EQ(channel.writeLine("x"), FileError::kAccessError);
  EXPECT_EQ(channel.readWord(), std::nullopt);
  // Closing with nothing open is no error, so callers may call closeAll without asking isOpen
  // first.
  EXPECT_EQ(channel.closeAll(), FileError::kNone);
  EXPECT_TRUE(dir.entries().empty());
}

TEST_F(FileChannelTest, NamesMatchExistingFilesWhateverTheirCase) {
  dir.write("ABC.TRV", Bytes{0x11, 0x22});
  ASSERT_EQ(channel.openBinary("abc.trv"), FileError::kNone);
  EXPECT_EQ(channel.readWord(), 0x2211);
  channel.closeAll();
  ASSERT_EQ(channel.openTextOutput("abc.TRV"), FileError::kNone);
  channel.writeLine("replaced");
  channel.closeAll();
  // Opening by another case must reuse the entry and keep its spelling. On a file system that
  // tells cases apart, a second file abc.TRV would be listed here.
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"ABC.TRV"});
  EXPECT_EQ(dir.readText("ABC.TRV"), "replaced\r\n");
}

TEST_F(FileChannelTest, NamesInASubfolderAreRelativeToTheDirectory) {
  fs::create_directory(dir / "sub");
  ASSERT_EQ(channel.openTextOutput("sub/x.ans"), FileError::kNone);
  channel.writeLine("in sub");
  channel.closeAll();
  EXPECT_EQ(dir.readText("sub/x.ans"), "in sub\r\n");
}

// A read-only file refuses every write, and stays as it was, bytes and mode,
// whoever runs the program (the kernel lets root write any file).
class ReadOnlyFileTest : public FileChannelTest {
 protected:
  static constexpr auto kReadOnly = fs::perms::owner_read | fs::perms::group_read;
  void SetUp() override {
    dir.write("ro.pix", "old bytes");
    fs::permissions(dir / "ro.pix", kReadOnly);
  }
  // Checks the folder listing too, so that a refused write which left a temporary file behind also
  // fails.
  void expectUnchanged() {
    EXPECT_EQ(dir.readText("ro.pix"), "old bytes");
    EXPECT_EQ(fs::status(dir / "ro.pix").permissions(), kReadOnly);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"ro.pix"});
  }
};

TEST_F(ReadOnlyFileTest, OpeningItGivesTheAccessError) {
  EXPECT_EQ(channel.openTextOutput("ro.pix"), FileError::kAccessError);
  EXPECT_FALSE(channel.isOpen());
  // The upper-case name has to find ro.pix and be refused like it, not create a second file
  // RO.PIX.
  EXPECT_EQ(channel.openBinary("RO.PIX"), FileError::kAccessError);
  EXPECT_FALSE(channel.isOpen());
  EXPECT_EQ(channel.closeAll(), FileError::kNone);
  expectUnchanged();
}

TEST_F(ReadOnlyFileTest, ReplacingItGivesTheAccessError) {
  const Bytes replacement(64000, 7);
  // Replacing a file by renaming another over it needs write permission on the folder, not on the
  // file. The file's own mode therefore has to be checked separately.
  EXPECT_EQ(channel.replace("ro.pix", replacement), FileError::kAccessError);
  expectUnchanged();
}

TEST_F(ReadOnlyFileTest, AFileMadeReadOnlyWhileOpenIsNotReplacedOnClose) {
  // Lifts the protection from SetUp so that the open succeeds; it is put back before the close.
  fs::permissions(dir / "ro.pix", fs::perms::owner_all);
  ASSERT_EQ(channel.openTextOutput("ro.pix"), FileError::kNone);
  channel.writeLine("new");
  fs::permissions(dir / "ro.pix", kReadOnly);
  // The check made at the open is not enough, since the mode may change while the lines are
  // pending. The close has to look again before it replaces the file.
  EXPECT_EQ(channel.closeAll(), FileError::kAccessError);
  expectUnchanged();
}

TEST_F(ReadOnlyFileTest, ItCanStillBeRead) {
  // readPrefix needs no open channel and returns at most the number of bytes asked for.
  EXPECT_EQ(channel.readPrefix("ro.pix", 3).bytes, (Bytes{'o', 'l', 'd'}));
  ASSERT_EQ(channel.openForReading("RO.PIX"), FileError::kNone);
  // The low byte is 'o', 0x6F, and the high byte 'l', 0x6C.
  EXPECT_EQ(channel.readWord(), 0x6C6F);  // "ol"
  EXPECT_EQ(channel.closeAll(), FileError::kNone);
  expectUnchanged();
}

TEST_F(FileChannelTest, AnOpenForReadingNeverCreatesOrWrites) {
  // Each kind of failure has its own result: a missing file, a wildcard in the name, a missing
  // folder and a folder in place of a file.
  EXPECT_EQ(channel.openForReading("none.trv"), FileError::kFileNotFound);
  EXPECT_FALSE(channel.isOpen());
  EXPECT_EQ(channel.openForReading("a*.trv"), FileError::kBadFileName);
  EXPECT_EQ(channel.openForReading("sub/x.trv"), FileError::kPathNotFound);
  fs::create_directory(dir / "dir.trv");
  EXPECT_EQ(channel.openForReading("dir.trv"), FileError::kAccessError);
  dir.write("in.trv", Bytes{1, 2});
  ASSERT_EQ(channel.openForReading("in.trv"), FileError::kNone);
  EXPECT_EQ(channel.writeWord(7), FileError::kAccessError);
  EXPECT_EQ(channel.writeLine("x"), FileError::kAccessError);
  // The two refused writes must not have moved the position, so the first word is still the next
  // one read.
  EXPECT_EQ(channel.readWord(), 0x0201);
  EXPECT_EQ(channel.closeAll(), FileError::kNone);
  EXPECT_EQ(dir.read("in.trv"), (Bytes{1, 2}));
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"dir.trv", "in.trv"}));
}

TEST_F(FileChannelTest, AReplacedFileKeepsItsPermissions) {
  constexpr auto kMode = fs::perms::owner_read | fs::perms::owner_write;
  dir.write("mine.pix", "old");
  fs::permissions(dir / "mine.pix", kMode);
  // The new content arrives as a new file, whose mode would otherwise come from the process
  // defaults. The old mode has to be carried over, or a private file could become readable by
  // others.
  ASSERT_EQ(channel.replace("mine.pix", Bytes{1, 2}), FileError::kNone);
  EXPECT_EQ(dir.read("mine.pix"), (Bytes{1, 2}));
  EXPECT_EQ(fs::status(dir / "mine.pix").permissions(), kMode);
}

// Only root may give a file away; for another user the new file is the
// saver's, as the kernel has it.
TEST_F(FileChannelTest, AReplacedFileKeepsItsOwnerAndGroupWhereTheKernelAllows) {
  // chown to another user fails for an ordinary user, so the setup below could not be made.
  if (::geteuid() != 0) GTEST_SKIP() << "only root can make a file of another owner";
  constexpr uid_t kOwner = 4242;
  constexpr gid_t kGroup = 4343;
  for (const char* name : {"art.ans", "art.trv", "art.pix"}) {
    dir.write(name, "old");
    ASSERT_EQ(::chown((dir / name).c_str(), kOwner, kGroup), 0);
  }
  ASSERT_EQ(channel.openTextOutput("art.ans"), FileError::kNone);
  channel.writeLine("new");
  // This open also closes and saves art.ans, so the single closeAll below finishes the second
  // file.
  ASSERT_EQ(channel.openBinary("art.trv"), FileError::kNone);
  channel.writeWord(1);
  ASSERT_EQ(channel.closeAll(), FileError::kNone);
  ASSERT_EQ(channel.replace("art.pix", Bytes{1}), FileError::kNone);
  for (const char* name : {"art.ans", "art.trv", "art.pix"}) {
    // The word struct is needed because the function stat hides the type of the same name.
    struct stat info {};
    ASSERT_EQ(::stat((dir / name).c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, kOwner) << name;
    EXPECT_EQ(info.st_gid, kGroup) << name;
    // Guards against a false pass: a file that was not written at all would keep its owner too.
    EXPECT_NE(dir.readText(name), "old") << name;
  }
}

// An 8 GiB file that takes no room: a few bytes at its start and at its end,
// holes between. Reading it whole would need 8 GiB of memory.
class HugeFileTest : public FileChannelTest {
 protected:
  // 8589934592 bytes. The 8 is widened before the shift, as the result does not fit in a 32-bit
  // int.
  static constexpr std::uint64_t kSize = std::uint64_t{8} << 30;
  void SetUp() override {
    std::ofstream out(dir / "in.trv", std::ios::binary);
    // The length is passed because the text contains zero bytes, at which a plain C string would
    // end.
    out.write("\x01\x00\x02\x00\x34\x12", 6);
    // Writing after a seek past the end leaves a hole between the two parts, which takes no disk
    // space where the file system supports it and reads as zeros.
    out.seekp(static_cast<std::streamoff>(kSize - 4));
    out.write("TAIL", 4);
  }
  // Reads just the requested bytes. Loading the file whole, as the small tests do, would break the
  // memory limit of this fixture.
  Bytes bytesAt(std::uint64_t at, std::size_t count) const {
    std::ifstream in(dir / "in.trv", std::ios::binary);
    in.seekg(static_cast<std::streamoff>(at));
    Bytes bytes(count);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
    return bytes;
  }
  void expectOldFileWhole() const {
    EXPECT_EQ(fs::file_size(dir / "in.trv"), kSize);
    EXPECT_EQ(bytesAt(0, 6), (Bytes{1, 0, 2, 0, 0x34, 0x12}));
    EXPECT_EQ(bytesAt(kSize - 4, 4), (Bytes{'T', 'A', 'I', 'L'}));
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"in.trv"});
  }
  // Memory for what a reader takes, far from the file's size.
  testing::AddressSpaceLimit limit{std::uint64_t{1} << 30};
};

TEST_F(HugeFileTest, ReadingTakesOnlyWhatIsRead) {
  ASSERT_EQ(channel.openBinary("in.trv"), FileError::kNone);
  // With 1 GiB of address space and an 8 GiB file, an open that loaded the content would fail
  // before this read.
  EXPECT_EQ(channel.readWord(), 1);
  EXPECT_EQ(channel.readWord(), 2);
  EXPECT_EQ(channel.readWord(), 0x1234);
  EXPECT_EQ(channel.readWord(), 0);  // a hole reads as zeros
  EXPECT_EQ(channel.closeAll(), FileError::kNone);
  expectOldFileWhole();
}

TEST_F(HugeFileTest, SavingOverItKeepsItsLengthAndTail) {
  ASSERT_EQ(channel.openBinary("in.trv"), FileError::kNone);
  EXPECT_EQ(channel.writeWord(5), FileError::kNone);
  EXPECT_EQ(channel.writeWord(7), FileError::kNone);
  EXPECT_EQ(channel.closeAll(), FileError::kNone);
  // Only 4 bytes were written, so the length, the third word, the hole and the tail must all come
  // from the old file.
  EXPECT_EQ(fs::file_size(dir / "in.trv"), kSize);
  EXPECT_EQ(bytesAt(0, 6), (Bytes{5, 0, 7, 0, 0x34, 0x12}));
  EXPECT_EQ(bytesAt(kSize / 2, 4), (Bytes{0, 0, 0, 0}));
  EXPECT_EQ(bytesAt(kSize - 4, 4), (Bytes{'T', 'A', 'I', 'L'}));
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"in.trv"});
}

// No room for the new file's copy of the old one's length: the disk is full,
// and the old file stays whole.
TEST_F(HugeFileTest, NoRoomForTheCopyIsDiskFullWithTheOldFileWhole) {
  const testing::FileSizeLimit noRoom(std::uint64_t{1} << 20);
  ASSERT_EQ(channel.openBinary("in.trv"), FileError::kNone);
  // The write itself succeeds, being 2 bytes. The 1 MiB limit is met at the close, when the new
  // file needs the full 8 GiB length.
  EXPECT_EQ(channel.writeWord(5), FileError::kNone);
  EXPECT_EQ(channel.closeAll(), FileError::kDiskFull);
  expectOldFileWhole();
}

TEST_F(FileChannelTest, ABigWriteIsStreamedInPiecesAndReadsBack) {
  // Over three read windows and write runs, with a word written back inside.
  dir.write("b.trv", Bytes(200'001, 0x55));
  ASSERT_EQ(channel.openBinary("b.trv"), FileError::kNone);
  // 80000 words fill 160000 of the 200001 bytes. The cast wraps values above 32767, so 40000 is
  // stored as -25536, and the reads below compare with the same cast.
  for (int i = 0; i < 80'000; ++i) channel.writeWord(static_cast<std::int16_t>(i));
  channel.closeAll();
  ASSERT_EQ(channel.openBinary("b.trv"), FileError::kNone);
  for (int i = 0; i < 70'000; ++i) ASSERT_EQ(channel.readWord(), static_cast<std::int16_t>(i)) << i;
  // After 70000 reads the position is byte 140000. The pending write must land there and not at
  // the end of whatever was read ahead.
  channel.writeWord(-1);  // over word 70000
  for (int i = 70'001; i < 80'000; ++i) ASSERT_EQ(channel.readWord(), static_cast<std::int16_t>(i));
  // Byte 160000 is the first one the words did not cover, so the old 0x55 bytes show up here.
  EXPECT_EQ(channel.readWord(), 0x5555);
  channel.closeAll();
  const Bytes bytes = dir.read("b.trv");
  ASSERT_EQ(bytes.size(), 200'001u);
  EXPECT_EQ(bytes[140'000], 0xFF);
  // The length is odd, so this last byte belongs to no whole word; copying the remainder two bytes
  // at a time would lose it.
  EXPECT_EQ(bytes[200'000], 0x55);
}

TEST(FileErrorTest, DescribeGivesTheDosMessages) {
  // Success has an empty text, so a caller can print the message without a special case.
  const std::pair<FileError, const char*> cases[] = {
      {FileError::kNone, ""},
      {FileError::kBadFileName, "Bad file name"},
      {FileError::kFileNotFound, "File not found"},
      {FileError::kPathNotFound, "Path not found"},
      {FileError::kAccessError, "Path/File access error"},
      {FileError::kPermissionDenied, "Permission denied"},
      {FileError::kTooManyFiles, "Too many files"},
      {FileError::kDiskFull, "Disk full"},
      {FileError::kDiskNotReady, "Disk not ready"},
      {FileError::kDeviceIoError, "Device I/O error"},
  };
  for (const auto& [error, text] : cases) EXPECT_EQ(describe(error), text);
}

// Links in the folder never lead a write or a read anywhere else: not a link
// planted under the name of the new file beside the target, not a link in
// place of the target, not a linked subfolder.
class LinkTest : public FileChannelTest {
 protected:
  // The folder for the linked subfolder tests stays empty, so anything written through a link to
  // it is noticed.
  void SetUp() override {
    fs::create_directory(elsewhere.path() / "folder");
    elsewhere.write("victim.txt", "victim");
  }
  void expectVictimUntouched() {
    EXPECT_FALSE(fs::is_symlink(elsewhere / "victim.txt"));
    EXPECT_EQ(elsewhere.readText("victim.txt"), "victim");
    EXPECT_TRUE(fs::is_empty(elsewhere / "folder"));
  }
  // Each way a file is written: text output, binary access, whole-file replace.
  static std::vector<std::pair<const char*, std::function<FileError(FileChannel&)>>> writes() {
    // Each entry does a complete write of art.trv and returns the first open error, or else the
    // result of the close. The comma operator drops the result of the single write, as a failed
    // save is reported by the close.
    return {{"text output",
             [](FileChannel& c) {
               const FileError opened = c.openTextOutput("art.trv");
               return opened != FileError::kNone ? opened : (c.writeLine("new"), c.closeAll());
             }},
            {"binary",
             [](FileChannel& c) {
               const FileError opened = c.openBinary("art.trv");
               return opened != FileError::kNone ? opened : (c.writeWord(7), c.closeAll());
             }},
            {"replace", [](FileChannel& c) {
               return c.replace("art.trv", Bytes{7, 0});
             }}};
  }
  // A second folder outside the channel's own, which a write or read could reach only by following
  // a link.
  testing::TempDir elsewhere;
};

TEST_F(LinkTest, ALinkPlantedBesideTheTargetIsNotWrittenThrough) {
  for (const bool targetExists : {false, true}) {
    for (const auto& [what, write] : writes()) {
      fs::remove(dir / "art.trv");
      if (targetExists) dir.write("art.trv", "old");
      // Removes the link itself, not the file it points to, so the victim survives the setup of
      // the next round.
      fs::remove(dir / "art.trv.trevola-tmp");
      fs::create_symlink(elsewhere / "victim.txt", dir / "art.trv.trevola-tmp");
      // The occupied name must not make the save fail: it has to succeed without using the link.
      EXPECT_EQ(write(channel), FileError::kNone) << what;
      expectVictimUntouched();
      // symlink_status does not follow links, so this shows that the target is a real file and not
      // the planted link moved into place.
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "art.trv"))) << what;
      EXPECT_NE(dir.readText("art.trv"), "old") << what;
      // The planted link is still there and nothing else is, so the save used some other temporary
      // name and cleaned it up.
      EXPECT_EQ(dir.entries(), (std::vector<std::string>{"art.trv", "art.trv.trevola-tmp"}))
          << what;
    }
  }
}

TEST_F(LinkTest, ALinkInPlaceOfTheTargetIsNeitherWrittenNorRead) {
  fs::create_symlink(elsewhere / "victim.txt", dir / "art.trv");
  for (const auto& [what, write] : writes()) {
    // A write is refused outright. Replacing the link with a regular file would spare the victim
    // as well, but the link has to remain, as the last check shows.
    EXPECT_EQ(write(channel), FileError::kAccessError) << what;
  }
  // For reading, the link counts as if no file were there, so the result differs from the access
  // error of a write.
  EXPECT_EQ(channel.openForReading("art.trv"), FileError::kFileNotFound);
  EXPECT_EQ(channel.readPrefix("art.trv", 100).error, FileError::kFileNotFound);
  expectVictimUntouched();
  EXPECT_TRUE(fs::is_symlink(dir / "art.trv"));
}

TEST_F(LinkTest, ALinkedSubfolderIsNotFound) {
  fs::create_directory_symlink(elsewhere / "folder", dir / "t");
  fs::create_directory_symlink(elsewhere.path(), dir / "up");
  EXPECT_EQ(channel.openTextOutput("t/x.ans"), FileError::kPathNotFound);
  // A backslash separates folders too and case is ignored, so this spelling names the same linked
  // folder and must end the same way.
  EXPECT_EQ(channel.openBinary("T\\X.TRV"), FileError::kPathNotFound);
  EXPECT_EQ(channel.replace("t/x.pix", Bytes{1}), FileError::kPathNotFound);
  // The victim does exist behind this link, so the error comes from the linked folder and not from
  // a missing file.
  EXPECT_EQ(channel.openForReading("up/victim.txt"), FileError::kPathNotFound);
  EXPECT_EQ(channel.readPrefix("up/victim.txt", 100).error, FileError::kPathNotFound);
  channel.closeAll();
  expectVictimUntouched();
}
}  // namespace
}  // namespace trevola::machine

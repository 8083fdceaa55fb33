// The journal file reader: only a regular file is opened, a file that is no
// journal is refused at its first bytes, and a journal is read block by block
// so that no more than a block is held besides the records.

#include "journal/journal_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "journal/format.h"
#include "support/files.h"
#include "support/watchdog.h"

namespace trevola {
namespace {

namespace fs = std::filesystem;

const fs::path kPaintJournal = fs::path(TREVOLA_TEST_DATA) / "journal" / "v1_paint.trvj";

// A source of `size` bytes that starts with `start` and goes on with `fill`,
// made up as it is read; it counts what was read.
class EndlessSource final : public journal::Source {
 public:
  EndlessSource(std::vector<std::uint8_t> start, std::uint8_t fill, std::uint64_t size)
      : start_(std::move(start)), fill_(fill), size_(size) {}
  bool read(std::span<std::uint8_t> into, std::size_t& got, std::string&) override {
    got = static_cast<std::size_t>(std::min<std::uint64_t>(into.size(), size_ - read_));
    for (std::size_t i = 0; i < got; ++i)
      into[i] = read_ + i < start_.size() ? start_[read_ + i] : fill_;
    read_ += got;
    return true;
  }
  std::uint64_t size() const override { return size_; }
  std::uint64_t bytesRead() const { return read_; }

 private:
  std::vector<std::uint8_t> start_;
  std::uint8_t fill_;
  std::uint64_t size_;
  std::uint64_t read_ = 0;
};

constexpr std::uint64_t kGigabyte = 1ULL << 30;

TEST(JournalFile, RefusesWhatIsNoRegularFileWithoutBlocking) {
  const testing::TempDir work;
  const fs::path fifo = work / "session.trvj";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const testing::Watchdog bound{std::chrono::seconds(10)};  // a blocking open never returns
  struct Case {
    fs::path file;
    const char* message;
  };
  for (const Case& c :
       {Case{fifo, "not a regular file"}, Case{"/dev/zero", "not a regular file"},
        Case{work.path(), "is a directory"}, Case{work / "missing.trvj", "cannot read"}}) {
    const journal::ReadResult read = journal::loadJournal(c.file);
    EXPECT_FALSE(read.journal) << c.file;
    EXPECT_NE(read.error.find(c.message), std::string::npos) << read.error;
    std::string error;
    EXPECT_FALSE(journal::readJournalHeader(c.file, error)) << c.file;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST(JournalFile, FollowsALinkToAJournal) {
  const testing::TempDir work;
  fs::create_symlink(fs::absolute(kPaintJournal), work / "link.trvj");
  const journal::ReadResult read = journal::loadJournal(work / "link.trvj");
  ASSERT_TRUE(read.journal) << read.error;
  EXPECT_GT(read.journal->records.size(), 10u);
}

TEST(JournalFile, AGigabyteOfZerosIsRefusedAtItsFirstBytes) {
  EndlessSource zeros({}, 0, kGigabyte);
  const journal::ReadResult read = journal::readJournal(zeros);
  EXPECT_FALSE(read.journal);
  EXPECT_NE(read.error.find("not a TREVOLA"), std::string::npos) << read.error;
  EXPECT_LE(zeros.bytesRead(), 128u * 1024);
  // The same from a file on disk: a sparse file of a gigabyte.
  const testing::TempDir work;
  testing::writeFile(work / "zeros.trvj", std::string_view{});
  fs::resize_file(work / "zeros.trvj", kGigabyte);
  EXPECT_NE(journal::loadJournal(work / "zeros.trvj").error.find("not a TREVOLA"),
            std::string::npos);
}

// After a valid header, a gigabyte of garbage is cut at the first block, of
// which no more than the longest block is read.
TEST(JournalFile, GarbageAfterTheHeaderIsReadNoFurtherThanOneBlock) {
  const auto header = journal::encodeHeader(journal::currentHeader(0, 0));
  struct Case {
    std::vector<std::uint8_t> blockStart;
    std::uint8_t fill;
    const char* why;
  };
  for (const Case& c : {Case{{}, 0x00, "an empty block"}, Case{{}, 0xFF, "a block too long"},
                        Case{{0xFF, 0xFF, 0xFF, 0x00}, 0x55, "checksum"}}) {
    auto start = header;
    start.insert(start.end(), c.blockStart.begin(), c.blockStart.end());
    EndlessSource garbage(start, c.fill, kGigabyte);
    const journal::ReadResult read = journal::readJournal(garbage);
    ASSERT_TRUE(read.journal) << read.error;
    EXPECT_EQ(read.journal->records.size(), 0u);
    EXPECT_NE(read.warning.find("damaged after " + std::to_string(header.size())),
              std::string::npos)
        << read.warning;
    EXPECT_NE(read.warning.find(c.why), std::string::npos) << read.warning;
    EXPECT_LE(garbage.bytesRead(), journal::kMaxBlockBytes + 128u * 1024) << c.why;
  }
}

TEST(JournalFile, TheHeaderAloneIsReadFromTheFirstBytes) {
  auto header = journal::currentHeader(1234.5, 1'714'588'200'250);
  auto bytes = journal::encodeHeader(header);
  EndlessSource source(bytes, 0xFF, kGigabyte);
  std::string error;
  const auto read = journal::readHeader(source, error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->startUnixMs, 1'714'588'200'250);
  EXPECT_EQ(read->seed, 1234.5);
  EXPECT_EQ(read->programVersion, header.programVersion);
  EXPECT_LE(source.bytesRead(), 128u * 1024);

  const auto fromFile = journal::readJournalHeader(kPaintJournal, error);
  ASSERT_TRUE(fromFile) << error;
  EXPECT_EQ(fromFile->formatVersion, 1);
  EXPECT_EQ(fromFile->seed, 3600);
}

}  // namespace
}  // namespace trevola

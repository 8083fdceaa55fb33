// Random sessions through every screen: each one, recorded live, replays to
// the live run's screen at every mark of virtual time and to its end; its
// journal, cut as a kill would cut it, resumes to a screen the live run had
// and goes on live; and the sessions do reach the screens they say they reach.
// tests/tools/random_sessions.cpp (trevola-random-sessions) runs many more, and longer ones.

#include "support/random_session.h"

#include <gtest/gtest.h>

#include <array>

#include "support/files.h"
#include "support/session_replay.h"
#include "support/session_resume.h"

namespace trevola {
namespace {

using testing::RandomSession;
using testing::Screen;
using testing::SessionOutcome;

// 12 is the first seed whose session saves under a name that cannot be written.
constexpr std::array<std::uint64_t, 9> kSeeds{1, 2, 3, 4, 5, 6, 7, 8, 12};
constexpr int kEpisodes = 10;
constexpr int kKillsPerSession = 2;

TEST(RandomSession, TheSameSeedGivesTheSameScript) {
  EXPECT_EQ(testing::randomSession(7, kEpisodes).script(),
            testing::randomSession(7, kEpisodes).script());
  EXPECT_NE(testing::randomSession(7, kEpisodes).script(),
            testing::randomSession(8, kEpisodes).script());
}

class RandomSessions : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (const std::uint64_t seed : kSeeds) {
      const testing::TempDir directory;
      sessions_.push_back(testing::randomSession(seed, kEpisodes));
      outcomes_.push_back(testing::checkSession(sessions_.back(), directory.path()));
    }
  }
  static void TearDownTestSuite() {
    sessions_.clear();
    outcomes_.clear();
  }
  static inline std::vector<RandomSession> sessions_;
  static inline std::vector<SessionOutcome> outcomes_;
};

TEST_F(RandomSessions, ReplayShowsTheLiveScreenAtEveryMark) {
  for (std::size_t i = 0; i < sessions_.size(); ++i) {
    const SessionOutcome& outcome = outcomes_[i];
    EXPECT_EQ(outcome.difference, "") << "seed " << sessions_[i].seed << ":\n"
                                      << sessions_[i].script();
    EXPECT_GT(outcome.marks, 10u) << "seed " << sessions_[i].seed;
  }
}

// The whole journal too: for a session that ended with "q", the resume leaves
// the "q" out and goes on live before it.
TEST_F(RandomSessions, ResumeAfterAKillOrTheFinalQuitGoesLiveOnAScreenTheSessionHad) {
  int beforeQuit = 0;
  for (std::size_t i = 0; i < sessions_.size(); ++i) {
    const SessionOutcome& outcome = outcomes_[i];
    auto cuts = testing::killPoints(outcome.journal, sessions_[i].seed, kKillsPerSession);
    // Killed while it quits: the last block, which holds the program's end, cut short.
    if (sessions_[i].endsWithQuit) cuts.push_back(outcome.journal.size() - 1);
    cuts.push_back(outcome.journal.size());
    const testing::TempDir scratch;
    const auto checks = testing::checkResumes(sessions_[i], outcome, cuts, scratch.path());
    for (const testing::ResumeCheck& check : checks) {
      EXPECT_EQ(check.problem, "")
          << "seed " << sessions_[i].seed << ", journal cut at " << check.bytesKept << " of "
          << outcome.journal.size() << " bytes";
    }
    if (sessions_[i].endsWithQuit) {
      EXPECT_LT(checks.back().wentLive, outcome.end) << "seed " << sessions_[i].seed;
      EXPECT_TRUE(checks.back().tookKey) << "seed " << sessions_[i].seed;
      ++beforeQuit;
    }
  }
  EXPECT_GT(beforeQuit, 0);
}

TEST_F(RandomSessions, ReachTheScreensTheScriptsAimAt) {
  std::array<int, testing::kScreenKinds> reached{};
  for (std::size_t i = 0; i < sessions_.size(); ++i) {
    for (const std::string& miss : outcomes_[i].misses)
      ADD_FAILURE() << "seed " << sessions_[i].seed << ", " << miss;
    for (int s = 0; s < testing::kScreenKinds; ++s)
      reached[static_cast<std::size_t>(s)] += outcomes_[i].reached[static_cast<std::size_t>(s)];
  }
  for (int s = 0; s < testing::kScreenKinds; ++s) {
    EXPECT_GT(reached[static_cast<std::size_t>(s)], 0)
        << "no session reached the " << testing::screenName(static_cast<Screen>(s));
  }
}

TEST_F(RandomSessions, SomeEndWithQAndSomeRunOut) {
  int quits = 0;
  for (std::size_t i = 0; i < sessions_.size(); ++i) {
    quits += sessions_[i].endsWithQuit ? 1 : 0;
    EXPECT_EQ(outcomes_[i].programEnded, sessions_[i].endsWithQuit) << "seed " << sessions_[i].seed;
    EXPECT_EQ(outcomes_[i].exitCode, 0) << "seed " << sessions_[i].seed;
  }
  EXPECT_GT(quits, 0);
  EXPECT_LT(quits, static_cast<int>(sessions_.size()));
}

}  // namespace
}  // namespace trevola

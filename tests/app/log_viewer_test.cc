// The log client with the real TarnLog viewer.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <thread>

#include "app/log.h"
#include "app/log_client.h"
#include "logwire/log_record.h"
#include "log_viewer_test_support.h"
#include "platform/child_process.h"

namespace tarn {
namespace {

using test::LogFileOf;
using test::LogLine;
using test::ReadLogLines;

class LogViewerTest : public ::testing::Test {
 protected:
  // Every test ends its viewer even when an assertion left it running.
  void TearDown() override { StopLogViewer(kLogAbortNormal); }
  bool Start() { return StartLogViewer(home_.path(), test::ProgramDir()); }
  std::vector<LogLine> Lines() { return ReadLogLines(LogFileOf(home_.path())); }

  test::TempDir home_;
};

// Multi-line text becomes one line per piece at the caller's level, a leading newline gives an
// empty line, long text is cut to 5119 units, and the stop itself adds a level-2 "Abort Normal"
// line.
TEST_F(LogViewerTest, WritesStampedLinesAndEndsOnAbortNormal) {
  ASSERT_TRUE(Start());
  EXPECT_TRUE(LogViewerRunning());
  pid_t viewer = test::ListenerPid(home_.path());
  ASSERT_GT(viewer, 0);

  EXPECT_EQ(Log(0, "plain %d\n", 42), kLogReplyTaken);
  EXPECT_EQ(Log(1, "first\nsecond\n"), kLogReplyTaken);
  EXPECT_EQ(Log(0, "\nRegisters:\n"), kLogReplyTaken);
  EXPECT_EQ(Log(0, "%s", std::string(6000, 'w').c_str()), kLogReplyTaken);
  StopLogViewer(kLogAbortNormal);

  EXPECT_FALSE(LogViewerRunning());
  EXPECT_TRUE(test::ProcessGone(viewer));
  // Stopping the viewer also removes its socket file.
  EXPECT_FALSE(std::filesystem::exists(home_.path() + kLogSocketFileName));
  const std::vector<std::pair<int, std::string>> expected = {
      {0, "plain 42"}, {1, "first"}, {1, "second"}, {0, ""}, {0, "Registers:"},
      {0, std::string(5119, 'w')}, {2, "Abort Normal"}};
  auto lines = Lines();
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].level, expected[i].first) << i;
    EXPECT_EQ(lines[i].text, expected[i].second) << i;
  }
}

TEST_F(LogViewerTest, NothingIsSentWithoutAViewerOrAfterItStopped) {
  test::LogCapture capture;
  // Before any start, Log returns 0 and no log file appears, though the capture still sees the
  // text.
  EXPECT_EQ(Log(0, "before start\n"), 0);
  EXPECT_FALSE(std::filesystem::exists(LogFileOf(home_.path())));

  ASSERT_TRUE(Start());
  StopLogViewer(kLogAbortNormal);
  const std::string afterStop = test::ReadFile(LogFileOf(home_.path()));
  EXPECT_EQ(Log(1, "after stop\n"), 0);
  StopLogViewer(kLogAbortNormal);  // a second stop does nothing
  EXPECT_EQ(test::ReadFile(LogFileOf(home_.path())), afterStop);
  EXPECT_EQ(afterStop.find("before start"), std::string::npos);
  EXPECT_TRUE(capture.Contains("before start"));
  EXPECT_TRUE(capture.Contains("after stop"));
}

// Eight threads log 200 records each, with a letter and a padding length tied to the thread and
// record; each line must come back whole, and each thread's records in its own order.
TEST_F(LogViewerTest, ConcurrentCallersWriteWholeLines) {
  ASSERT_TRUE(Start());
  constexpr int kThreads = 8, kRecords = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < kRecords; ++i)
        Log(0, "thread %d record %d %s\n", t, i, std::string(100 + (i % 50), static_cast<char>('a' + t)).c_str());
    });
  for (auto& th : threads) th.join();
  StopLogViewer(kLogAbortNormal);

  std::map<int, int> next;  // per thread, the record expected next
  int count = 0;
  for (const LogLine& line : Lines()) {
    // The level-2 line is the stop's "Abort Normal".
    if (line.level == 2) continue;
    ASSERT_EQ(line.level, 0) << line.text;
    int t = -1, i = -1, used = 0;
    // %n stores how far the prefix reached, so the remainder can be compared with the expected
    // padding.
    ASSERT_EQ(std::sscanf(line.text.c_str(), "thread %d record %d %n", &t, &i, &used), 2) << line.text;
    EXPECT_EQ(line.text.substr(used), std::string(100 + (i % 50), static_cast<char>('a' + t))) << line.text;
    EXPECT_EQ(i, next[t]++) << "thread " << t;
    ++count;
  }
  EXPECT_EQ(count, kThreads * kRecords);
}

// A viewer already listening on this folder's socket must be ended by StartLogViewer and replaced
// by a fresh one.
TEST_F(LogViewerTest, EndsALeftoverViewerFirst) {
  platform::ChildProcess leftover;
  ASSERT_TRUE(leftover.Start(test::ProgramDir() + kLogViewerProgram, {home_.path()}));
  pid_t listener = -1;
  // Polls up to 500 times at 10 ms, about 5 s, until the leftover viewer listens.
  for (int i = 0; i < 500 && listener < 0; ++i) {
    listener = test::ListenerPid(home_.path());
    if (listener < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(listener, leftover.Pid());

  ASSERT_TRUE(Start());
  EXPECT_TRUE(leftover.WaitExit(kLogViewerWaitMs));
  pid_t fresh = test::ListenerPid(home_.path());
  EXPECT_GT(fresh, 0);
  EXPECT_NE(fresh, leftover.Pid());
  EXPECT_EQ(Log(0, "to the new viewer\n"), kLogReplyTaken);
  StopLogViewer(kLogAbortNormal);
  auto lines = Lines();
  // Only the one record and the closing "Abort Normal" line are in the file.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "to the new viewer");
}

TEST_F(LogViewerTest, UsesAnAbstractSocketWhenThePathIsTooLong) {
  // Two 60-character folder names push the socket path past the size of sun_path, which forces the
  // abstract socket name.
  const std::string deep = home_.path() + std::string(60, 'd') + "/" + std::string(60, 'e') + "/";
  ASSERT_GT((deep + kLogSocketFileName).size(), sizeof(sockaddr_un::sun_path));
  ASSERT_TRUE(StartLogViewer(deep, test::ProgramDir()));
  EXPECT_EQ(Log(0, "deep\n"), kLogReplyTaken);
  StopLogViewer(kLogAbortNormal);
  // No socket file is left at the long path.
  EXPECT_FALSE(std::filesystem::exists(deep + kLogSocketFileName));
  auto lines = ReadLogLines(LogFileOf(deep));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "deep");
}

TEST_F(LogViewerTest, RotatesAtTheInjectedLimitKeepingOneOldCopy) {
  ::setenv("TARN_LOG_FILE_LIMIT", "2000", 1);
  // The limit is unset again before any record is logged, so it takes effect from the viewer's
  // start.
  bool started = Start();
  ::unsetenv("TARN_LOG_FILE_LIMIT");
  ASSERT_TRUE(started);
  for (int i = 0; i < 100; ++i) Log(0, "record %03d %s\n", i, std::string(50, 'r').c_str());
  StopLogViewer(kLogAbortNormal);

  const std::string current = LogFileOf(home_.path()), old = current + ".1";
  EXPECT_LE(std::filesystem::file_size(current), 2000u);
  EXPECT_LE(std::filesystem::file_size(old), 2000u);
  EXPECT_FALSE(std::filesystem::exists(current + ".2"));
  auto lines = ReadLogLines(old);
  auto tail = Lines();
  lines.insert(lines.end(), tail.begin(), tail.end());
  // Ensures rotation kept a real tail of records before the order check.
  ASSERT_GE(lines.size(), 10u);
  EXPECT_EQ(lines.back().text, "Abort Normal");
  lines.pop_back();
  // The two files hold the newest records, in order.
  int expected = 100 - static_cast<int>(lines.size());
  for (const LogLine& line : lines) {
    char want[32];
    std::snprintf(want, sizeof want, "record %03d", expected++);
    EXPECT_EQ(line.text.substr(0, 10), want);
  }
}

TEST_F(LogViewerTest, RotatesAtTenMegabytesByDefault) {
  constexpr uint64_t kTenMegabytes = 10ull * 1024 * 1024;
  ASSERT_TRUE(Start());
  const std::string big(5000, 'm');
  const std::string current = LogFileOf(home_.path());
  // Writes 5000-character records until a .1 copy appears, at most 2200 of them, about 11 MB,
  // which is past the 10 MiB limit.
  for (int i = 0; i < 2200 && !std::filesystem::exists(current + ".1"); ++i) Log(0, "%s\n", big.c_str());
  StopLogViewer(kLogAbortNormal);
  ASSERT_TRUE(std::filesystem::exists(current + ".1"));
  uint64_t oldSize = std::filesystem::file_size(current + ".1");
  EXPECT_LE(oldSize, kTenMegabytes);
  // The old copy must be nearly full, within two records of the limit, so rotation happens at the
  // limit and not early.
  EXPECT_GT(oldSize, kTenMegabytes - 2 * big.size());
}

}  // namespace
}  // namespace tarn

// The real tarn-orvane on Qt's offscreen platform: a second start hands
// over to the first and ends, and SIGTERM ends the first as a close does,
// with the settings saved and the log viewer stopped.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "test_support.h"

namespace tarn {
namespace {

pid_t Start(const std::string& home, const std::vector<std::string>& args) {
  return test::StartDesktopProgram(test::ProgramDir() + "tarn-orvane", home, args);
}

using test::WaitExit;

// True once a process holds the instance lock of `home`, read from
// /proc/locks so that looking never takes the lock itself.
bool InstanceLockHeld(const std::string& home) {
  struct stat st {};
  if (::stat((home + "CInstanceChecker_MMF_tarn-orvane.lock").c_str(), &st) != 0) return false;
  const std::string locks = test::ReadFile("/proc/locks");
  char inode[64];
  std::snprintf(inode, sizeof inode, ":%llu ", static_cast<unsigned long long>(st.st_ino));
  for (size_t at = locks.find(inode); at != std::string::npos; at = locks.find(inode, at + 1)) {
    const size_t begin = locks.rfind('\n', at);
    const std::string line = locks.substr(begin == std::string::npos ? 0 : begin + 1, at - begin);
    if (line.find("FLOCK") != std::string::npos) return true;
  }
  return false;
}

TEST(DesktopProgramTest, ASecondStartHandsOverAndSigtermEndsAsACloseDoes) {
  test::TempDir home;
  const pid_t first = Start(home.path(), {});
  ASSERT_GT(first, 0);
  // Whichever start takes the lock is the first: let this one take it.
  for (int i = 0; i < 1000 && !InstanceLockHeld(home.path()); ++i) ::usleep(10000);
  ASSERT_TRUE(InstanceLockHeld(home.path()));
  // The second start waits for the first to listen and to answer.
  EXPECT_EQ(WaitExit(Start(home.path(), {})), 0);
  EXPECT_FALSE(test::FileExistsForTest(home / "Settings.ini"));  // nobody has saved yet

  ASSERT_EQ(::kill(first, SIGTERM), 0);
  EXPECT_EQ(WaitExit(first), 0);
  const std::string settings = test::ReadFile(home / "Settings.ini");
  EXPECT_NE(settings.find("Start Screen=0"), std::string::npos) << settings;
  const std::string log = test::ReadFile(home / "Log/TarnLog.txt");
  // Start screen 0 is the player/recorder window itself, with no stand-in.
  EXPECT_EQ(log.find("opens instead"), std::string::npos) << log;
  EXPECT_NE(log.find("Abort Normal"), std::string::npos) << log;
}

TEST(DesktopProgramTest, AnUnknownOptionIsAUsageError) {
  test::TempDir home;
  EXPECT_EQ(WaitExit(Start(home.path(), {"--bogus"})), 2);
  EXPECT_EQ(WaitExit(Start(home.path(), {"a", "b"})), 2);
}

}  // namespace
}  // namespace tarn

// The update check in the real tarn-orvane (offscreen), run from a copy of
// the program folder whose link.ini names a loopback server: a server that
// accepts and never answers is given up on its own while the program keeps
// answering later starts, and the day counts as checked; an answered check
// keeps configure.ini, and a second start on the same day asks nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>

#include "loopback_http_server.h"
#include "test_support.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;

// The program itself copied (it finds its folder from its own path) and
// everything else of the build's program folder linked, with a link.ini
// of its own.
std::string ProgramCopy(const test::TempDir& folder, const std::string& server) {
  for (const fs::directory_entry& entry : fs::directory_iterator(test::ProgramDir())) {
    const std::string name = entry.path().filename().string();
    if (name == "link.ini") continue;
    if (name == "tarn-orvane")
      fs::copy_file(entry.path(), folder / name);
    else
      fs::create_symlink(entry.path(), folder / name);
  }
  test::WriteFile(folder / "link.ini", "[Link]\nTitle=Tarn Orvane 1.0.0\nVersion=1.0.0\nUpdate Server=" + server + "\n");
  return folder / "tarn-orvane";
}

bool WaitFor(const std::function<bool()>& done, int seconds) {
  for (int i = 0; i < seconds * 20 && !done(); ++i) ::usleep(50000);
  return done();
}

int64_t SavedCheckDate(const std::string& home) {
  const std::string settings = test::ReadFile(home + "Settings.ini");
  const std::string key = "Auto Update Last Check Date=";
  const size_t at = settings.find(key);
  return at == std::string::npos ? -1 : std::stoll(settings.substr(at + key.size()));
}

class UpdateProgramTest : public ::testing::Test {
 protected:
  void SetUp() override { test::WriteFile(home / "Settings.ini", "[General Setting]\nStart Screen=1\n"); }

  test::TempDir folder, home;
};

TEST_F(UpdateProgramTest, ASilentServerIsGivenUpWhileTheProgramKeepsAnswering) {
  test::LoopbackHttpServer server({200, "", true});
  const std::string program = ProgramCopy(folder, server.Address());
  const int64_t started = std::time(nullptr);
  const int first = test::StartDesktopProgram(program, home.path(), {});
  ASSERT_GT(first, 0);
  ASSERT_TRUE(WaitFor([&] { return server.Requests().size() == 1; }, 60));
  // While the check waits for its answer the program answers a later start.
  EXPECT_EQ(test::WaitExit(test::StartDesktopProgram(program, home.path(), {})), 0);
  ASSERT_TRUE(WaitFor([&] { return server.ClosedByClient() == 1; }, 60));
  EXPECT_EQ(::kill(first, 0), 0) << "the program ended with the check";
  EXPECT_EQ(test::WaitExit(test::StartDesktopProgram(program, home.path(), {})), 0);
  ASSERT_EQ(::kill(first, SIGTERM), 0);
  EXPECT_EQ(test::WaitExit(first), 0);
  EXPECT_GE(SavedCheckDate(home.path()), started);
  EXPECT_FALSE(test::FileExistsForTest(home / "configure.ini"));
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(UpdateProgramTest, AnAnsweredCheckKeepsTheFileAndTheSameDayAsksNothing) {
  const std::string announced = "[UpdateInfo]\nVersion=1.0.1\n";
  test::LoopbackHttpServer server({200, announced});
  const std::string program = ProgramCopy(folder, server.Address());
  const int64_t started = std::time(nullptr);
  int pid = test::StartDesktopProgram(program, home.path(), {});
  ASSERT_TRUE(WaitFor([&] { return test::ReadFile(home / "configure.ini") == announced; }, 60));
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  EXPECT_EQ(test::WaitExit(pid), 0);
  const int64_t checked = SavedCheckDate(home.path());
  EXPECT_GE(checked, started);

  pid = test::StartDesktopProgram(program, home.path(), {});
  // Past the check's start-up delay of 2.5 s: no second request.
  ::sleep(5);
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  EXPECT_EQ(test::WaitExit(pid), 0);
  EXPECT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(SavedCheckDate(home.path()), checked);
}

}  // namespace
}  // namespace tarn

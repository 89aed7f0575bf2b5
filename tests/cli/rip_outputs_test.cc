// "rip" run as real processes against what could lose or half-write an
// output: two runs into one folder at once, a run killed, hung up or writing
// into a closed pipe, a full disk, and a small but valid output.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <thread>

#include "media_fixture.h"
#include "test_paths.h"
#include "test_support.h"

namespace tarn {
namespace {

const std::string kDiscs = TARN_TEST_DISCS_DIR;

std::string Command(const test::TempDir& home, const std::string& args) {
  return "TARN_ORVANE_HOME='" + home.path() + "' " + test::ProgramDir() + "tarn-orvane-cli rip " + args;
}

std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename());
  return names;
}

// Every file under a final name plays to its end; no dot-file is left.
void ExpectOnlyPlayableOutputs(const std::string& folder) {
  for (const std::string& name : Names(folder)) {
    SCOPED_TRACE(name);
    EXPECT_NE(name[0], '.');
    EXPECT_GT(std::stod(test::Probe(folder + name, "")["duration"]), 1.0);
  }
}

// Starts a rip in the background; returns its pid.
pid_t Start(const std::string& command, const std::string& outFile, const std::string& errFile = "/dev/null") {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setpgid(0, 0);
    ::execl("/bin/sh", "sh", "-c", ("exec env " + command + " >" + outFile + " 2>" + errFile).c_str(), nullptr);
    ::_exit(127);
  }
  return pid;
}

// Waits until a temporary movie of the folder holds some data (the encode is
// under way), or the process ended. With `progress`, first until the run
// has said it converts (it has claimed its name by then).
void WaitForPartialOutput(const std::string& folder, pid_t pid, const std::string& progress = "") {
  for (int i = 0; i < 600 && !progress.empty() && test::ReadFile(progress).find("Converting") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  for (int i = 0; i < 600; ++i) {
    for (const std::string& name : Names(folder))
      if (name.find(".tarn-movie.part") != std::string::npos && std::filesystem::file_size(folder + name) > 65536)
        return;
    if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

TEST(RipOutputs, TwoRunsStartedTogetherWriteTwoPlayableFiles) {
  test::TempDir home, out;
  const std::string cmd = Command(home, kDiscs + "short --title 1 --end 8 --yes --output-folder " + out.path());
  const pid_t a = Start(cmd, out.path() + "../a.txt"), b = Start(cmd, out.path() + "../b.txt");
  int sa = 0, sb = 0;
  ::waitpid(a, &sa, 0);
  ::waitpid(b, &sb, 0);
  EXPECT_EQ(WEXITSTATUS(sa), 0);
  EXPECT_EQ(WEXITSTATUS(sb), 0);
  EXPECT_EQ(Names(out.path()), (std::set<std::string>{"short[1].mp4", "short[1]_0.mp4"}));
  ExpectOnlyPlayableOutputs(out.path());
  std::remove((out.path() + "../a.txt").c_str());
  std::remove((out.path() + "../b.txt").c_str());
}

TEST(RipOutputs, KilledRunLeavesOnlyTemporaryFilesAndTheNextRunClearsThem) {
  test::TempDir home, out;
  test::WriteFile(out / ".unrelated.part", "not ours");
  const std::string cmd = Command(home, kDiscs + "feature --title 1 --yes --output-folder " + out.path());
  const pid_t pid = Start(cmd, "/dev/null");
  WaitForPartialOutput(out.path(), pid);
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  for (const std::string& name : Names(out.path())) EXPECT_EQ(name[0], '.') << name;

  // A hang-up stops the next run as Ctrl-C does; it first removes what the
  // killed run left, and its own partial output goes too.
  const std::string progress = home / "progress.txt";
  const pid_t next = Start(cmd, "/dev/null", progress);
  WaitForPartialOutput(out.path(), next, progress);
  ::kill(next, SIGHUP);
  int status = 0;
  ::waitpid(next, &status, 0);
  EXPECT_NE(WIFEXITED(status) ? WEXITSTATUS(status) : 0, 0);
  EXPECT_EQ(Names(out.path()), std::set<std::string>{".unrelated.part"});
}

TEST(RipOutputs, AClosedPipeLeavesNoBrokenFile) {
  test::TempDir home, out;
  const std::string cmd =
      Command(home, kDiscs + "short --title 1 --title 2 --end 6 --yes --output-folder " + out.path()) + " | head -1";
  ASSERT_NE(std::system(("(" + cmd + ") >/dev/null 2>&1").c_str()), -1);
  ExpectOnlyPlayableOutputs(out.path());
  EXPECT_FALSE(Names(out.path()).empty());
}

TEST(RipOutputs, AFullDiskNamesTheFolder) {
  test::TempDir home, out;
  if (::mount("tmpfs", out.path().c_str(), "tmpfs", 0, "size=2m") != 0)
    GTEST_SKIP() << "cannot mount a small tmpfs here (needs root and mount rights): " << std::strerror(errno);
  const std::string cmd = Command(home, kDiscs + "short --title 1 --yes --output-folder " + out.path());
  const std::string result = out.path() + "../full.txt";
  const int raw = std::system((cmd + " >" + result + " 2>/dev/null").c_str());
  const std::string printed = test::ReadFile(result);
  std::remove(result.c_str());
  const std::set<std::string> left = Names(out.path());
  ::umount(out.path().c_str());
  EXPECT_EQ(WEXITSTATUS(raw), 1);
  EXPECT_EQ(printed, "Failed 1 not enough space on " + out.path() + "\n");
  EXPECT_TRUE(left.empty());
}

TEST(RipOutputs, ASmallValidOutputIsCompleted) {
  test::TempDir home, out;
  // 3GP, H.263 128x96 at a low bit rate: ten seconds stay far below 100 KB.
  const std::string cmd =
      Command(home, kDiscs + "short --title 1 --end 10 --profile 20 --yes --output-folder " + out.path());
  const std::string result = out.path() + "../small.txt";
  const int raw = std::system((cmd + " >" + result + " 2>/dev/null").c_str());
  const std::string printed = test::ReadFile(result);
  std::remove(result.c_str());
  ASSERT_EQ(WEXITSTATUS(raw), 0) << printed;
  ASSERT_EQ(Names(out.path()).size(), 1u);
  const std::string file = out.path() + *Names(out.path()).begin();
  EXPECT_LT(std::filesystem::file_size(file), 100u * 1024);
  EXPECT_NEAR(std::stod(test::Probe(file, "")["duration"]), 10.0, 0.5);
}

}  // namespace
}  // namespace tarn

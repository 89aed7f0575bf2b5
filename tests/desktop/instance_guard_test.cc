// The single-instance guard between real guards of one settings folder:
// the first claims, a later one hands its disc over, and the claim is free
// again once the first has gone.
#include "ui/app/instance_guard.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <thread>

#include "test_support.h"

namespace tarn {
namespace {

// Waits up to ten seconds for the listening descriptor to become readable. It returns nullopt on a
// timeout or a poll error, and otherwise the request the guard reads.
std::optional<std::string> WaitForRequest(InstanceGuard& guard) {
  pollfd p{guard.ListenFd(), POLLIN, 0};
  if (::poll(&p, 1, 10000) != 1) return std::nullopt;
  return guard.TakeRequest();
}

// A fresh second guard per disc must claim kSecond. HandOver runs on its own thread so that the
// first guard can read the request here at the same time. The empty disc has to arrive as empty.
TEST(InstanceGuardTest, ASecondStartHandsItsDiscToTheFirst) {
  test::TempDir home;
  std::string error;
  InstanceGuard first(home.path(), "tarn-orvane");
  ASSERT_EQ(first.Claim(&error), InstanceGuard::Role::kFirst) << error;

  for (const char* disc : {"/media/disc/VIDEO_TS", ""}) {
    InstanceGuard second(home.path(), "tarn-orvane");
    ASSERT_EQ(second.Claim(&error), InstanceGuard::Role::kSecond);
    bool handed = false;
    std::thread knock([&] { handed = second.HandOver(disc, &error); });
    const auto request = WaitForRequest(first);
    knock.join();
    EXPECT_TRUE(handed) << error;
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(*request, disc);
  }
}

// Leaving the inner block destroys the first guard, after which a new guard of the same folder
// claims kFirst again.
TEST(InstanceGuardTest, TheClaimIsFreeAgainWhenTheFirstEnds) {
  test::TempDir home;
  std::string error;
  {
    InstanceGuard first(home.path(), "tarn-orvane");
    ASSERT_EQ(first.Claim(&error), InstanceGuard::Role::kFirst);
  }
  InstanceGuard next(home.path(), "tarn-orvane");
  EXPECT_EQ(next.Claim(&error), InstanceGuard::Role::kFirst) << error;
  // Another settings folder is another instance.
  test::TempDir other;
  // A guard of another folder claims kFirst even while `next` holds its own claim.
  InstanceGuard elsewhere(other.path(), "tarn-orvane");
  EXPECT_EQ(elsewhere.Claim(&error), InstanceGuard::Role::kFirst) << error;
}

// The folder path runs through a regular file, so it cannot exist; Claim must fail, and the error
// must name the path.
TEST(InstanceGuardTest, AnUnreadableSettingsFolderFailsWithItsCause) {
  test::TempDir home;
  test::WriteFile(home / "file", "x");
  std::string error;
  InstanceGuard guard(home / "file/inside", "tarn-orvane");
  EXPECT_EQ(guard.Claim(&error), InstanceGuard::Role::kFailed);
  EXPECT_NE(error.find("file/inside"), std::string::npos) << error;
}

// Relative paths are joined to the working directory and normalised, so "./a/../VIDEO_TS" becomes
// cwd plus "/VIDEO_TS". Absolute paths and the empty string stay as they are.
TEST(InstanceGuardTest, RelativeDiscsAreMadeAbsolute) {
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(AbsoluteDiscPath("movie.iso"), std::string(cwd) + "/movie.iso");
  EXPECT_EQ(AbsoluteDiscPath("./a/../VIDEO_TS"), std::string(cwd) + "/VIDEO_TS");
  EXPECT_EQ(AbsoluteDiscPath("/dev/sr0"), "/dev/sr0");
  EXPECT_EQ(AbsoluteDiscPath(""), "");
}

}  // namespace
}  // namespace tarn

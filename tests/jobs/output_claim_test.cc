// The claim of a job's output name: exclusive between jobs, never taking a
// name whose file or side file exists, removing only the leftovers of a
// claim nobody holds, and moving finished files in without replacing any.
#include "jobs/output_claim.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <set>

#include "test_support.h"

namespace tarn {
namespace {

using test::TempDir;
using test::WriteFile;

std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename());
  return names;
}

TEST(OutputClaim, TwoJobsNeverGetTheSameNameAndTheTakenNamesAreSkipped) {
  TempDir d;
  WriteFile(d / "Film.mp4", "the user's film");
  OutputClaim first, second, third;
  ASSERT_TRUE(first.Claim(d / "Film.mp4", nullptr, nullptr));
  ASSERT_TRUE(second.Claim(d / "Film.mp4", nullptr, nullptr));
  EXPECT_EQ(first.path(), d / "Film_0.mp4");
  EXPECT_EQ(second.path(), d / "Film_1.mp4");
  // A side file that exists makes its movie name taken too.
  WriteFile(d / "Film_2.html", "a page");
  ASSERT_TRUE(third.Claim(d / "Film.mp4", [](const std::string& c) {
    return std::vector<std::string>{c.substr(0, c.rfind('.')) + ".html"};
  }, nullptr));
  EXPECT_EQ(third.path(), d / "Film_3.mp4");
  // Only dot-files mark the claims; nothing is written under a final name.
  EXPECT_EQ(Names(d.path()), (std::set<std::string>{"Film.mp4", "Film_2.html", ".Film_0.mp4.tarn.part",
                                              ".Film_1.mp4.tarn.part", ".Film_3.mp4.tarn.part"}));
  WriteFile(first.TempPath("movie"), "part");
  first.Release();
  second.Release();
  third.Release();
  EXPECT_EQ(Names(d.path()), (std::set<std::string>{"Film.mp4", "Film_2.html"}));
  EXPECT_EQ(test::ReadFile(d / "Film.mp4"), "the user's film");
}

TEST(OutputClaim, LeftoversOfAnEndedRunGoButALiveClaimAndForeignFilesStay) {
  TempDir d;
  // An ended run: its claim file is not locked by anyone.
  WriteFile(d / ".Film.mp4.tarn.part", "");
  WriteFile(d / ".Film.mp4.tarn-movie.part", "half a movie");
  WriteFile(d / ".Film.mp4.tarn-remux.part1234_0.part", "half a remux");
  WriteFile(d / ".Film.mp4.part", "somebody else's download");
  WriteFile(d / "Film.mp4.tarn-movie", "not a temporary name of ours");
  // A live run in another process holds its claim file locked.
  WriteFile(d / ".Film_0.mp4.tarn.part", "");
  WriteFile(d / ".Film_0.mp4.tarn-movie.part", "a movie being written");
  const int live = ::open((d / ".Film_0.mp4.tarn.part").c_str(), O_RDONLY);
  ASSERT_GE(live, 0);
  ASSERT_EQ(::flock(live, LOCK_EX), 0);

  OutputClaim a, b;
  ASSERT_TRUE(a.Claim(d / "Film.mp4", nullptr, nullptr));
  EXPECT_EQ(a.path(), d / "Film.mp4");
  ASSERT_TRUE(b.Claim(d / "Film.mp4", nullptr, nullptr));
  EXPECT_EQ(b.path(), d / "Film_1.mp4");
  a.Release();
  b.Release();
  EXPECT_EQ(Names(d.path()), (std::set<std::string>{".Film.mp4.part", "Film.mp4.tarn-movie", ".Film_0.mp4.tarn.part",
                                              ".Film_0.mp4.tarn-movie.part"}));
  ::close(live);
}

TEST(OutputClaim, MoveIntoPlaceNeverReplacesAFile) {
  TempDir d;
  WriteFile(d / "done.part", "new");
  WriteFile(d / "Film.mp4", "old");
  EXPECT_FALSE(MoveIntoPlace(d / "done.part", d / "Film.mp4"));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(test::ReadFile(d / "Film.mp4"), "old");
  EXPECT_TRUE(MoveIntoPlace(d / "done.part", d / "Film_0.mp4"));
  EXPECT_EQ(test::ReadFile(d / "Film_0.mp4"), "new");
  EXPECT_FALSE(std::filesystem::exists(d / "done.part"));
}

}  // namespace
}  // namespace tarn

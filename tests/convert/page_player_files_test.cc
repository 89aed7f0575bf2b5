// The player movie and the Ruffle folder copied beside a web page: a new
// copy, an unchanged one, an earlier copy of ours that is replaced, and
// someone else's file or folder of that name that is kept.
#include "convert/page_player_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "test_support.h"

namespace tarn {
namespace {

std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

const char* Describe(PlacedFile p) {
  switch (p) {
    case PlacedFile::kCopied: return "copied";
    case PlacedFile::kCurrent: return "current";
    case PlacedFile::kForeignKept: return "foreign kept";
    case PlacedFile::kFailed: return "failed";
  }
  return "?";
}

TEST(PagePlayerFiles, OnlyAnEarlierPlayerMovieOfOursIsReplaced) {
  const std::string program = test::ProgramDir();
  const std::string ours = test::ReadFile(program + "flv_player.swf");
  ASSERT_EQ(ours.substr(0, 3), "FWS");
  ASSERT_NE(ours.find(kPlayerMovieMarker), std::string::npos);

  struct Case {
    const char* name;
    std::string before;  // "" nothing there; "<dir>" a folder; "<link>" a link to a file of the user's
    PlacedFile expected;
    bool endsAsOurs;
  };
  const Case cases[] = {
      {"nothing there", "", PlacedFile::kCopied, true},
      {"the same copy", ours, PlacedFile::kCurrent, true},
      {"an earlier copy of ours", std::string("FWS\x08 an earlier ") + kPlayerMovieMarker, PlacedFile::kCopied, true},
      {"someone else's player", "FWS\x08 another maker's FLV player", PlacedFile::kForeignKept, false},
      {"our marker in a file that is no movie", std::string("notes: ") + kPlayerMovieMarker, PlacedFile::kForeignKept,
       false},
      {"a folder of that name", "<dir>", PlacedFile::kForeignKept, false},
      {"a link of that name", "<link>", PlacedFile::kForeignKept, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir out;
    const std::string target = out / "flv_player.swf";
    if (c.before == "<dir>") {
      std::filesystem::create_directory(target);
    } else if (c.before == "<link>") {
      test::WriteFile(out / "mine.swf", std::string("FWS ") + kPlayerMovieMarker);
      ASSERT_EQ(::symlink("mine.swf", target.c_str()), 0);
    } else if (!c.before.empty()) {
      test::WriteFile(target, c.before);
    }
    EXPECT_STREQ(Describe(PlacePlayerMovie(program, out.path(), "flv_player.swf")), Describe(c.expected));
    if (c.endsAsOurs) {
      EXPECT_EQ(test::ReadFile(target), ours);
    } else if (c.before[0] != '<') {
      EXPECT_EQ(test::ReadFile(target), c.before);
    }
    if (c.before == "<link>") {
      EXPECT_TRUE(std::filesystem::is_symlink(target));
    }
    // No temporary copy is left behind.
    for (const std::string& name : Names(out.path())) EXPECT_EQ(name.find(".part"), std::string::npos) << name;
  }
}

class RuffleFolder : public ::testing::Test {
 protected:
  // A program folder with a small stand-in for Ruffle's files and its list.
  void SetUp() override {
    std::filesystem::create_directory(program / "ruffle");
    test::WriteFile(program / "ruffle/ruffle.js", "loader 2");
    test::WriteFile(program / "ruffle/core.b.js", "core 2");
    test::WriteFile(program / "ruffle/b.wasm", "module 2");
    list = "# The Ruffle 2 files\nb.wasm\ncore.b.js\nruffle.js\n";
    test::WriteFile(program / "ruffle/tarn-orvane-files.txt", list);
  }

  void ExpectCurrentCopy() const {
    EXPECT_EQ(Names(out / "ruffle"), (std::set<std::string>{"b.wasm", "core.b.js", "ruffle.js", kRuffleListFile}));
    for (const char* name : {"b.wasm", "core.b.js", "ruffle.js", kRuffleListFile})
      EXPECT_EQ(test::ReadFile(out / "ruffle/" + name), test::ReadFile(program / "ruffle/" + name)) << name;
  }

  test::TempDir program, out;
  std::string list;
};

TEST_F(RuffleFolder, IsCopiedOnceAndAnEarlierCopyOfOursIsBroughtUpToDate) {
  EXPECT_EQ(PlaceRuffle(program.path(), out.path()), PlacedFile::kCopied);
  ExpectCurrentCopy();
  EXPECT_EQ(PlaceRuffle(program.path(), out.path()), PlacedFile::kCurrent);

  // An earlier release of ours: other file names, one of them shared.
  std::filesystem::remove_all(out / "ruffle");
  std::filesystem::create_directory(out / "ruffle");
  test::WriteFile(out / "ruffle/ruffle.js", "loader 1");
  test::WriteFile(out / "ruffle/core.a.js", "core 1");
  test::WriteFile(out / "ruffle/a.wasm", "module 1");
  test::WriteFile(out / "ruffle/tarn-orvane-files.txt", "# The Ruffle 1 files\na.wasm\ncore.a.js\nruffle.js\n");
  EXPECT_EQ(PlaceRuffle(program.path(), out.path()), PlacedFile::kCopied);
  ExpectCurrentCopy();

  // A damaged copy of ours (a file cut short) is mended.
  test::WriteFile(out / "ruffle/b.wasm", "mod");
  EXPECT_EQ(PlaceRuffle(program.path(), out.path()), PlacedFile::kCopied);
  ExpectCurrentCopy();

  // An empty folder holds nothing to lose and is taken.
  std::filesystem::remove_all(out / "ruffle");
  std::filesystem::create_directory(out / "ruffle");
  EXPECT_EQ(PlaceRuffle(program.path(), out.path()), PlacedFile::kCopied);
  ExpectCurrentCopy();
}

TEST_F(RuffleFolder, SomeoneElsesRuffleIsKeptAndTheKeptFileIsLogged) {
  // The user's own Ruffle folder, and a file named ruffle.
  std::filesystem::create_directory(out / "ruffle");
  test::WriteFile(out / "ruffle/ruffle.js", "the user's Ruffle");
  test::LogCapture log;
  PlacePagePlayerFiles(program.path(), out.path(), "no_player.swf");
  EXPECT_EQ(Names(out / "ruffle"), std::set<std::string>{"ruffle.js"});
  EXPECT_EQ(test::ReadFile(out / "ruffle/ruffle.js"), "the user's Ruffle");
  EXPECT_TRUE(log.Contains("ruffle/ is not a Ruffle folder of ours and is kept"));
  EXPECT_TRUE(log.Contains("no_player.swf is missing"));

  std::filesystem::remove_all(out / "ruffle");
  test::WriteFile(out / "ruffle", "a file of the user's");
  EXPECT_EQ(PlaceRuffle(program.path(), out.path()), PlacedFile::kForeignKept);
  EXPECT_EQ(test::ReadFile(out / "ruffle"), "a file of the user's");
}

TEST_F(RuffleFolder, AListNeverLeadsOutsideTheFolder) {
  // A list of ours naming files elsewhere removes nothing outside it.
  std::filesystem::create_directory(out / "ruffle");
  test::WriteFile(out / "keep.txt", "the user's");
  test::WriteFile(out / "ruffle/tarn-orvane-files.txt", "# old\n../keep.txt\n..\n/etc/hostname\n");
  EXPECT_EQ(PlaceRuffle(program.path(), out.path()), PlacedFile::kCopied);
  ExpectCurrentCopy();
  EXPECT_EQ(test::ReadFile(out / "keep.txt"), "the user's");
}

TEST_F(RuffleFolder, AProgramFolderWithoutRuffleIsReported) {
  test::TempDir bare;
  test::LogCapture log;
  EXPECT_EQ(PlaceRuffle(bare.path(), out.path()), PlacedFile::kFailed);
  EXPECT_TRUE(log.Contains("Ruffle's files are missing"));
  EXPECT_TRUE(Names(out.path()).empty());
}

}  // namespace
}  // namespace tarn

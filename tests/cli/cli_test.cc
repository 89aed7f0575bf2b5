// The command-line front end, run as a separate process.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/ini_file.h"
#include "test_paths.h"
#include "test_support.h"

namespace tarn {
namespace {

// Paths are built by appending names directly to this folder, so it must end with a separator.
const std::string kDiscs = TARN_TEST_DISCS_DIR;

struct CliRun {
  int status = -1;
  std::string out, err;
};

// Wraps a string in single quotes for the shell and turns each ' into '\'' (close, escaped quote,
// reopen). For example, o'k becomes 'o'\''k'.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs the front end of `programFolder` (the build's unless given).
CliRun Cli(const test::TempDir& home, const std::string& args, const std::string& programFolder = test::ProgramDir()) {
  test::TempDir io;
  // TARN_ORVANE_HOME and XDG_VIDEOS_DIR point into home, and stdout and stderr go to files in a
  // fresh temporary folder. args are pasted in unquoted, so callers quote any paths themselves.
  const std::string cmd = "TARN_ORVANE_HOME=" + Quote(home.path()) + " XDG_VIDEOS_DIR=" + Quote(home / "videos") +
                          " " + programFolder + "tarn-orvane-cli " + args + " >" + io / "out" + " 2>" + io / "err";
  CliRun r;
  int raw = std::system(cmd.c_str());
  // A process that did not exit normally, such as one ended by a signal, reports status -1.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = test::ReadFile(io / "out");
  r.err = test::ReadFile(io / "err");
  return r;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Each usage error writes nothing to stdout and exactly one line to stderr, with status 2. This
// includes list with no disc and --home with no folder. --help and --version succeed with status
// 0.
TEST(Cli, UsageErrorsGiveOneLineAndStatusTwo) {
  test::TempDir home;
  for (const char* args : {"", "frobnicate", "profiles --bogus", "list", "profiles extra", "--home"}) {
    CliRun r = Cli(home, args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_TRUE(r.out.empty()) << args;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
  }
  CliRun help = Cli(home, "--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(Has(help.out, "list DISC"));
  CliRun version = Cli(home, "--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "1.0.0\n");
}

// The JSON holds the initial values, with the output folder under XDG_VIDEOS_DIR and the log file
// under home.
TEST(Cli, SettingsOfAnEmptyHomeAreTheDefaults) {
  test::TempDir home;
  CliRun r = Cli(home, "settings --json");
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* field : {"\"encoderThreads\":2", "\"displayVideoWhenConvert\":2", "\"startScreen\":0",
                            "\"updateDue\":1", "\"genreIndex\":13", "\"author\":\"Tarn Software\"", "\"year\":\"2009\""})
    EXPECT_TRUE(Has(r.out, field)) << field;
  EXPECT_TRUE(Has(r.out, "\"outputFolder\":\"" + home.path() + "videos/TarnOrvane/\""));
  EXPECT_TRUE(Has(r.out, "\"logFilePath\":\"" + home.path() + "Log/TarnLog.txt\""));
  EXPECT_FALSE(test::FileExistsForTest(home / "Settings.ini"));  // only --save writes
}

// EncodrThreads 9 is saved as 2 and Start Screen 5 is kept. Shutdown Computer shows as 7 in the
// JSON but is written as the flag 1. Foreign keys and sections are kept, and missing keys such as
// Track are added with their initial values.
TEST(Cli, SettingsSaveWritesBackAsTheProgramDoes) {
  test::TempDir home;
  test::WriteFile(home / "Settings.ini",
                  "[General Setting]\r\nEncodrThreads=9\r\nStart Screen=5\r\nShutdown Computer=7\r\n"
                  "Mine=kept\r\n[Elsewhere]\r\nk=v\r\n");
  CliRun r = Cli(home, "settings --json --save");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "\"encoderThreads\":2"));
  EXPECT_TRUE(Has(r.out, "\"startScreen\":5"));
  EXPECT_TRUE(Has(r.out, "\"shutdownComputer\":7"));
  const std::string ini = home / "Settings.ini";
  EXPECT_EQ(platform::ReadIniValue(ini, "General Setting", "EncodrThreads"), "2");
  EXPECT_EQ(platform::ReadIniValue(ini, "General Setting", "Start Screen"), "5");
  EXPECT_EQ(platform::ReadIniValue(ini, "General Setting", "Shutdown Computer"), "1");
  EXPECT_EQ(platform::ReadIniValue(ini, "General Setting", "Mine"), "kept");
  EXPECT_EQ(platform::ReadIniValue(ini, "Elsewhere", "k"), "v");
  EXPECT_EQ(platform::ReadIniValue(ini, "ID3", "Track"), "8");
}

// The check covers only whether the listed JSON parts appear, not their values.
TEST(Cli, ProfilesJsonShowsTheShippedCatalogue) {
  test::TempDir home;
  CliRun r = Cli(home, "profiles --json");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.front(), '{');
  for (const char* part : {"\"categories\":[", "\"profiles\":[", "\"current\":", "\"quickSettings\":[",
                           "\"lists\":{", "\"styles\":{", "\"videoCodec\":", "\"aspect\":", "\"id\":302"})
    EXPECT_TRUE(Has(r.out, part)) << part;
  CliRun text = Cli(home, "profiles");
  EXPECT_EQ(text.status, 0);
  EXPECT_TRUE(Has(text.out, "Profiles:"));
}

// For the feature disc the JSON lists titles with chapters and length, audio streams, angles, the
// checked state, and a destination under the default output folder. Title 4 must not appear in it.
TEST(Cli, ListShowsTheCatalogueOfADisc) {
  test::TempDir home;
  CliRun r = Cli(home, "list " + Quote(kDiscs + "feature") + " --json");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "\"disc\":\"" + kDiscs + "feature/\""));
  EXPECT_TRUE(Has(r.out, "\"title\":1,\"chapters\":5,\"seconds\":72"));
  EXPECT_TRUE(Has(r.out, "\"label\":\"Title02(6Chapters) 16:9\""));
  EXPECT_TRUE(Has(r.out, "\"aspect\":\"4:3\""));
  EXPECT_TRUE(Has(r.out, "\"movieTitle\":\"feature\""));
  EXPECT_TRUE(Has(r.out, "{\"stream\":2,\"name\":\"Deutsch LPCM 2ch\"}"));
  EXPECT_TRUE(Has(r.out, "\"angles\":1,\"checked\":true"));
  EXPECT_TRUE(Has(r.out, "\"destination\":\"" + home.path() + "videos/TarnOrvane/feature[2]."));
  EXPECT_FALSE(Has(r.out, "\"title\":4"));
  CliRun text = Cli(home, "list " + Quote(kDiscs + "feature"));
  EXPECT_EQ(text.status, 0);
  EXPECT_TRUE(Has(text.out, "[x]  Title02(6Chapters) 16:9"));
}

// An empty image, random bytes and a missing path each give one stderr line and status 2, and no
// settings file is written.
TEST(Cli, ListOfSomethingThatIsNotADiscFailsWithStatusTwo) {
  test::TempDir home;
  for (const std::string& source : {kDiscs + "damaged/empty", kDiscs + "damaged/random", home / "nothing-here"}) {
    CliRun r = Cli(home, "list " + Quote(source) + " --json");
    EXPECT_EQ(r.status, 2) << source;
    EXPECT_TRUE(r.out.empty()) << source;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(Has(r.err, "not a valid DVD source"));
  }
  EXPECT_FALSE(test::FileExistsForTest(home / "Settings.ini"));
}

// A program folder whose installed profile files were damaged: the damaged
// ones are named on stderr, and every other profile, with the identifier the
// settings store, stays.
TEST(Cli, DamagedProfileFilesAreNamedAndTheSavedProfileStays) {
  // Each entry is a separate install: one with two profile files damaged, one with
  // ProfileConfig.xml damaged.
  const std::vector<std::string> cases[] = {
      {"3gp/3gp_h263_128x96_amr.xml", "mp4/mp4_original_size.xml"},
      {"ProfileConfig.xml"},
  };
  for (const auto& damaged : cases) {
    SCOPED_TRACE(damaged.front());
    test::TempDir home, program;
    // The binary and its profile folder are copied into a fresh program folder, so the damaged
    // files never touch the build's own.
    std::filesystem::copy_file(test::ProgramDir() + "tarn-orvane-cli", program / "tarn-orvane-cli");
    std::filesystem::copy(test::ProgramDir() + "profile", program / "profile", std::filesystem::copy_options::recursive);
    for (const std::string& file : damaged) {
      const std::string path = program / ("profile/" + file);
      const std::string whole = test::ReadFile(path);
      // Keeping only the first half of each file is what damages it here.
      test::WriteFile(path, whole.substr(0, whole.size() / 2));
    }
    test::WriteFile(home / "Settings.ini", "[Output Setting]\r\nProfiles Index=61\r\n");
    CliRun r = Cli(home, "settings --json --save", program.path());
    ASSERT_EQ(r.status, 0) << r.err;
    for (const std::string& file : damaged)
      EXPECT_TRUE(Has(r.err, "tarn-orvane-cli: " + program / ("profile/" + file) + " was skipped: ")) << r.err;
    // stderr holds exactly one line per damaged file and nothing else. The saved index 61 survives
    // both in the JSON and in the rewritten file.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), static_cast<long>(damaged.size())) << r.err;
    EXPECT_TRUE(Has(r.out, "\"profilesIndex\":61"));
    EXPECT_EQ(platform::ReadIniValue(home / "Settings.ini", "Output Setting", "Profiles Index"), "61");
  }

  // When the saved profile's own file is the damaged one, the profile that
  // stands in for it is named.
  test::TempDir home, program;
  std::filesystem::copy_file(test::ProgramDir() + "tarn-orvane-cli", program / "tarn-orvane-cli");
  std::filesystem::copy(test::ProgramDir() + "profile", program / "profile", std::filesystem::copy_options::recursive);
  // The file is reduced to a bare opening tag. A plain settings run, without --save, still exits
  // 0. It names the file and reports that profile 61 is not in the catalogue, followed by the
  // profile used in its place.
  test::WriteFile(program / "profile/mp4/mp4_phone_h264_320x240.xml", "<output_profile>");
  test::WriteFile(home / "Settings.ini", "[Output Setting]\r\nProfiles Index=61\r\n");
  CliRun r = Cli(home, "settings", program.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.err, "mp4_phone_h264_320x240.xml was skipped: ")) << r.err;
  EXPECT_TRUE(Has(r.err, "tarn-orvane-cli: the saved profile 61 is not in the catalogue; profile ")) << r.err;
}

}  // namespace
}  // namespace tarn

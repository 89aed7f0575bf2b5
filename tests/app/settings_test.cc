/*
 * Tests loading and saving of Settings.ini against a temporary home folder and a two-profile
 * catalogue written into a temporary program folder. SetUp writes the catalogue before each test.
 * Load runs LoadSettings with the fixture's catalogue, so each test can check the returned fields
 * and the catalogue's selected profile together. Saves are checked either as the whole file or key
 * by key through ReadIniValue. Between them the tests cover the spelling of key names, the
 * clamping of values on load, flags written as 0 or 1, keys the program does not own, and damaged
 * or unusable files.
 */
#include "app/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "platform/ini_file.h"
#include "profile_fixture.h"
#include "profiles/profile_catalogue.h"
#include "test_support.h"

namespace tarn {
namespace {

using test::TempDir;

class SettingsTest : public ::testing::Test {
 protected:
  // Both profiles are in category C1, with list indexes 4 and 9, so a saved Profiles Index can
  // select either of them; when nothing is saved the first one, index 4, is selected.
  void SetUp() override {
    ::setenv("TARN_ORVANE_HOME", home.path().c_str(), 1);
    test::ProfileSpec a, b;
    a.file = "a.xml";
    a.listIndex = 4;
    a.category = "C1";
    a.ext = "mp4";
    b.file = "b.xml";
    b.listIndex = 9;
    b.category = "C1";
    b.ext = "3gp";
    test::WriteCatalogue(program.path(), test::StandardCategoryNames(), {a, b});
  }
  void WriteSettings(const std::string& text) { test::WriteFile(home / "Settings.ini", text); }
  // The clock is a parameter so a test can place now against a stored last-check time; by default
  // it is the wall clock. Each call returns a fresh AppSettings but reuses the fixture's
  // catalogue, so CurrentProfile reflects the most recent load.
  AppSettings Load(int64_t now = static_cast<int64_t>(std::time(nullptr))) {
    AppSettings s;
    LoadSettings(s, catalogue, program.path(), home.path(), now);
    return s;
  }
  // Reads one key back from the saved file, so a check does not depend on key order or line
  // endings.
  std::string Saved(const std::string& section, const std::string& key) {
    return platform::ReadIniValue(home / "Settings.ini", section, key);
  }

  // home receives Settings.ini, and program holds the catalogue written in SetUp.
  TempDir home, program;
  ProfileCatalogue catalogue;
};

// With no Settings.ini every checked field has its initial value. The output folder is compared
// only by its last 12 characters, "/TarnOrvane/", because the folder above it depends on the
// environment.
TEST_F(SettingsTest, FreshInstallHasTheInitialValues) {
  AppSettings s = Load();
  EXPECT_EQ(s.encoderThreads, 2);
  EXPECT_EQ(s.displayVideoWhenConvert, 2);
  EXPECT_EQ(s.startScreen, 0);
  EXPECT_EQ(s.updateDue, 1);
  EXPECT_EQ(s.fastForwardToMainMovie, 1);
  EXPECT_EQ(s.disableScreenSaver, 1);
  EXPECT_EQ(s.displayOutputSetting, 1);
  EXPECT_EQ(s.genreIndex, 13);
  EXPECT_EQ(s.author, "Tarn Software");
  EXPECT_EQ(s.genre, "Pop");
  EXPECT_EQ(s.year, "2009");
  EXPECT_EQ(s.track, "8");
  EXPECT_EQ(s.album, kMakerDomain);
  EXPECT_EQ(s.comment, std::string("From ") + kMakerAddress);
  EXPECT_EQ(s.logFilePath, home.path() + "Log/TarnLog.txt");
  EXPECT_EQ(s.outputFolder.substr(s.outputFolder.size() - 12), "/TarnOrvane/");
  EXPECT_EQ(catalogue.CurrentProfile()->listIndex, 4);  // no saved profile: the first
}

// Every key of the file, spelt as the program has always written them, with a
// value that differs from the initial one: a misspelt key name in the program
// leaves its field at the initial value or writes a second key.
constexpr const char* kEveryKey =
    "[General Setting]\r\n"
    "Shutdown Computer=1\r\n"
    "Output Folder=/srv/films/\r\n"
    "Load DVD On Starting=1\r\n"
    "Fast Forward to Main Movie=0\r\n"
    "Disalbe Screen Saver=0\r\n"
    "Start Screen=1\r\n"
    "Display_Output_Setting=0\r\n"
    "EncodrThreads=6\r\n"
    "DisplayVideoWhenConvert=1\r\n"
    "Auto Update Last Check Date=1262304000\r\n"
    "[Output Setting]\r\n"
    "Profiles Index=9\r\n"
    "Split Option=3\r\n"
    "Video Aspect option=1\r\n"
    "[ID3]\r\n"
    "Author=A. Writer\r\n"
    "Album=Road Songs\r\n"
    "Genre=Jazz\r\n"
    "GenreIndex=8\r\n"
    "Year=1987\r\n"
    "Comment=ripped at home\r\n"
    "Track=12\r\n";

// The save must reproduce the input byte for byte: the CRLF endings, the key order and any leading
// mark. This shows that each key is read into its field and written back under the same name.
TEST_F(SettingsTest, EveryKeyLoadsIntoItsFieldAndSavesBackUnchanged) {
  // Also with the byte-order mark some editors put first, which must not hide
  // the first section or make the save add a second one.
  for (const std::string mark : {"", "\xEF\xBB\xBF"}) {
    const std::string text = mark + kEveryKey;
    WriteSettings(text);
    const AppSettings s = Load();
    EXPECT_EQ(s.shutdownComputer, 1);
    EXPECT_EQ(s.outputFolder, "/srv/films/");
    EXPECT_EQ(s.loadDvdOnStarting, 1);
    EXPECT_EQ(s.fastForwardToMainMovie, 0);
    EXPECT_EQ(s.disableScreenSaver, 0);
    EXPECT_EQ(s.startScreen, 1);
    EXPECT_EQ(s.displayOutputSetting, 0);
    EXPECT_EQ(s.encoderThreads, 6);
    EXPECT_EQ(s.displayVideoWhenConvert, 1);
    EXPECT_EQ(s.lastUpdateCheck, 1262304000);
    // The stored check time is more than a day before the current time Load() passes, so the check
    // is due.
    EXPECT_EQ(s.updateDue, 1);
    EXPECT_EQ(s.profilesIndex, 9);
    // Loading Profiles Index=9 also selects profile b in the catalogue.
    EXPECT_EQ(catalogue.CurrentProfile()->listIndex, 9);
    EXPECT_EQ(s.splitOption, 3);
    EXPECT_EQ(s.videoAspectOption, 1);
    EXPECT_EQ(s.author, "A. Writer");
    EXPECT_EQ(s.album, "Road Songs");
    EXPECT_EQ(s.genre, "Jazz");
    EXPECT_EQ(s.genreIndex, 8);
    EXPECT_EQ(s.year, "1987");
    EXPECT_EQ(s.comment, "ripped at home");
    EXPECT_EQ(s.track, "12");

    // s is const, so the save works on a copy.
    AppSettings copy = s;
    ASSERT_TRUE(SaveSettings(copy, catalogue, home.path()));
    // The mark's size, 0 or 3, tells which pass failed.
    EXPECT_EQ(test::ReadFile(home / "Settings.ini"), text) << "mark: " << mark.size();
  }
}

// Values 1 to 8 load as stored. 0, 9, negative numbers and text that is not a number all load as
// the initial value 2.
TEST_F(SettingsTest, EncoderThreadsOutsideOneToEightLoadAsTwo) {
  for (auto [stored, loaded] : {std::pair{"0", 2}, {"9", 2}, {"8", 8}, {"1", 1}, {"-1", 2}, {"x", 2}}) {
    WriteSettings(std::string("[General Setting]\nEncodrThreads=") + stored + "\n");
    EXPECT_EQ(Load().encoderThreads, loaded) << stored;
  }
}

// Load clamps EncodrThreads 9 to 2 but keeps Start Screen 5 and Shutdown Computer 7 as stored.
// Save then writes Shutdown Computer as the flag 1 and keeps Start Screen at 5. Keys missing from
// the input, such as Disalbe Screen Saver and Author, are added with their initial values. Unknown
// keys and sections stay in place.
TEST_F(SettingsTest, SaveWritesFlagsAsZeroOrOneAndKeepsOtherKeys) {
  WriteSettings(
      "[General Setting]\nEncodrThreads=9\nStart Screen=5\nShutdown Computer=7\nDisplayVideoWhenConvert=0\n"
      "Someone Else=keep\n[Output Setting]\nProfiles Index=9\n[Foreign]\nx=y\n");
  AppSettings s = Load();
  EXPECT_EQ(s.encoderThreads, 2);
  EXPECT_EQ(s.startScreen, 5);
  EXPECT_EQ(s.shutdownComputer, 7);
  EXPECT_EQ(s.displayVideoWhenConvert, 0);
  EXPECT_EQ(catalogue.CurrentProfile()->listIndex, 9);
  ASSERT_TRUE(SaveSettings(s, catalogue, home.path()));
  EXPECT_EQ(Saved("General Setting", "EncodrThreads"), "2");
  EXPECT_EQ(Saved("General Setting", "Start Screen"), "5");
  EXPECT_EQ(Saved("General Setting", "Shutdown Computer"), "1");
  EXPECT_EQ(Saved("General Setting", "Disalbe Screen Saver"), "1");
  EXPECT_EQ(Saved("General Setting", "Someone Else"), "keep");
  EXPECT_EQ(Saved("Foreign", "x"), "y");
  EXPECT_EQ(Saved("Output Setting", "Profiles Index"), "9");
  EXPECT_EQ(Saved("ID3", "Author"), "Tarn Software");
}

// The saved index is the listIndex of the catalogue's current profile, not the loaded
// profilesIndex. After 777 selects position 0, selecting identifier 9 makes the save write 9. An
// out-of-range position such as 99 makes it write 0.
TEST_F(SettingsTest, SavedProfileIndexComesFromTheCurrentProfile) {
  WriteSettings("[Output Setting]\nProfiles Index=777\n");
  AppSettings s = Load();
  EXPECT_EQ(catalogue.currentProfile, 0);  // unknown identifier selects the first profile
  catalogue.SelectProfileById(9);
  ASSERT_TRUE(SaveSettings(s, catalogue, home.path()));
  EXPECT_EQ(Saved("Output Setting", "Profiles Index"), "9");
  catalogue.currentProfile = 99;  // no valid position: 0 is saved
  ASSERT_TRUE(SaveSettings(s, catalogue, home.path()));
  EXPECT_EQ(Saved("Output Setting", "Profiles Index"), "0");
}

// Builds 00:00:01 local time today with mktime, so the stored check falls on the same calendar day
// as now however late the test runs.
TEST_F(SettingsTest, LastCheckEarlierTodayMeansNoCheckThisRun) {
  const int64_t now = static_cast<int64_t>(std::time(nullptr));
  std::time_t t = static_cast<std::time_t>(now);
  std::tm local{};
  ::localtime_r(&t, &local);
  local.tm_hour = 0;
  local.tm_min = 0;
  local.tm_sec = 1;
  const int64_t earlierToday = static_cast<int64_t>(std::mktime(&local));
  WriteSettings("[General Setting]\nAuto Update Last Check Date=" + std::to_string(earlierToday) + "\n");
  AppSettings s = Load(now);
  EXPECT_EQ(s.updateDue, 0);
  EXPECT_EQ(s.lastUpdateCheck, earlierToday);
  ASSERT_TRUE(SaveSettings(s, catalogue, home.path()));
  // A check that is not due leaves the stored date as it was loaded.
  EXPECT_EQ(Saved("General Setting", "Auto Update Last Check Date"), std::to_string(earlierToday));

  // One day (86400 seconds) earlier, the check is due again.
  WriteSettings("[General Setting]\nAuto Update Last Check Date=" + std::to_string(earlierToday - 86400) + "\n");
  EXPECT_EQ(Load(now).updateDue, 1);
}

// The file starts with three raw bytes and text outside any section. It then has a header without
// its closing bracket, a 10000-character value, a line with no "=", a line with an empty key and a
// key with an empty value. The loader keeps every part it can read and leaves the rest at
// defaults.
TEST_F(SettingsTest, DamagedFileLoadsWhatCanBeReadAndKeepsDefaults) {
  const std::string longFolder(10000, 'x');
  WriteSettings(std::string("\x00\x01\xff", 3) + " garbage\n[General Setting\nStart Screen=1\n" +
                "[General Setting]\nOutput Folder=/" + longFolder + "/\n[ID3]\nYear\n=nokey\nTrack=\n");
  AppSettings s = Load();
  EXPECT_EQ(s.outputFolder, "/" + longFolder + "/");
  EXPECT_EQ(s.startScreen, 0);   // the key sits under a broken section header
  EXPECT_EQ(s.year, "2009");     // a line without "=" is not a key
  EXPECT_EQ(s.track, "8");       // an empty value counts as absent
  EXPECT_EQ(s.displayVideoWhenConvert, 2);
  ASSERT_TRUE(SaveSettings(s, catalogue, home.path()));
  EXPECT_EQ(Saved("General Setting", "Output Folder"), "/" + longFolder + "/");
}

// A new file cannot be created under /proc/no-such/, so SaveSettings returns false.
TEST_F(SettingsTest, SaveToUnwritableFolderFailsWithoutTouchingAnything) {
  AppSettings s = Load();
  EXPECT_FALSE(SaveSettings(s, catalogue, "/proc/no-such/"));
}

// A directory named Settings.ini makes the load fall back to defaults. The save must fail rather
// than remove or replace the directory, which the intact inner file confirms.
TEST_F(SettingsTest, AFolderInPlaceOfTheFileLoadsDefaultsAndIsNeverReplaced) {
  test::WriteFile(home / "Settings.ini/inside", "user data");
  AppSettings s = Load();
  EXPECT_EQ(s.encoderThreads, 2);
  EXPECT_EQ(s.displayVideoWhenConvert, 2);
  EXPECT_FALSE(SaveSettings(s, catalogue, home.path()));
  EXPECT_EQ(test::ReadFile(home / "Settings.ini/inside"), "user data");
}

}  // namespace
}  // namespace tarn

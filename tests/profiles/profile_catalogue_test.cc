/*
 * Exercises ProfileCatalogue on catalogues written into a temporary folder. Each test writes a
 * category list and profile XML through the fixture helpers, calls Load on the folder, and then
 * checks several things: the sorted profiles, which categories are visible, the recent list,
 * selection by identifier, and the edits made through quick settings and value positions. Damaged
 * profile files, a short or missing category list and a missing program folder show how Load
 * skips, records and logs each problem while keeping what it can read. Every test builds its own
 * TempDir and catalogue, so no test depends on another.
 */
#include "profiles/profile_catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "profile_fixture.h"
#include "test_support.h"

namespace tarn {
namespace {

using test::ProfileSpec;
using test::TempDir;
using test::WriteCatalogue;

// An empty name falls back to the file name, which is why the damage test below expects short
// names such as "one0.xml".
ProfileSpec Spec(const std::string& file, int listIndex, const std::string& category, const std::string& name = "") {
  ProfileSpec s;
  s.file = file;
  s.listIndex = listIndex;
  s.category = category;
  s.name = name.empty() ? file : name;
  return s;
}

// Turns profile pointers into their descShort texts in the same order, so list expectations
// compare readable names.
std::vector<std::string> Names(const std::vector<AVOutputProfile*>& list) {
  std::vector<std::string> names;
  for (auto* p : list) names.push_back(p->descShort);
  return names;
}

TEST(ProfileCatalogue, LoadsLinksAndSortsByIdentifier) {
  TempDir dir;
  // C1 starts at 100, C2 at 300.
  std::vector<int> starts(18, 0);
  // The vector has one start per category (18); every category except C1 and C2 keeps start 0.
  starts[1] = 100;
  starts[2] = 300;
  WriteCatalogue(dir.path(), test::StandardCategoryNames(),
                 {Spec("b.xml", 5, "C2", "B"), Spec("a.XML", 2, "C1", "A"), Spec("c.xml", 1, "C1", "C")}, starts);
  // The extension here is ".bak", not ".xml"; the size check of three below shows that this file
  // is not read as a profile.
  test::WriteFile(dir / "profile/video/skip.xml.bak", "not a profile");
  ProfileCatalogue c;
  ASSERT_TRUE(c.Load(dir.path()));
  ASSERT_EQ(c.profiles.size(), 3u);
  EXPECT_EQ(Names({c.profiles[0].get(), c.profiles[1].get(), c.profiles[2].get()}),
            (std::vector<std::string>{"C", "A", "B"}));
  // 101 is C1's start of 100 plus c.xml's list index 1, and 305 is C2's start of 300 plus 5; the
  // category field holds the position 2 of C2.
  EXPECT_EQ(c.profiles[0]->listIndex, 101);
  EXPECT_EQ(c.profiles[2]->listIndex, 305);
  EXPECT_EQ(c.profiles[2]->category, 2);
  EXPECT_FLOAT_EQ(c.profiles[0]->volume, 100.0f);

  // Visibility: recent always, 17 never, empty categories hidden.
  EXPECT_EQ(c.categories[0]->hasProfiles, 1);
  EXPECT_EQ(c.categories[1]->hasProfiles, 1);
  EXPECT_EQ(c.categories[3]->hasProfiles, 0);
  EXPECT_EQ(c.categories[17]->hasProfiles, 0);

  // Value items as read.
  const AVOutputProfile& p = *c.profiles[0];
  // These values pin what the fixture XML writes: three video bit rates, with "512" at default
  // position 1, and two quick settings of which "Low" is current after loading.
  EXPECT_EQ(p.videoBitrate.value, "512");
  EXPECT_EQ(p.videoBitrate.defaultListIndex, 1);
  ASSERT_EQ(p.videoBitrate.valueList.size(), 3u);
  EXPECT_EQ(p.videoBitrate.valueList[2]->index, 2);
  EXPECT_EQ(p.tvMode.style, 1);
  EXPECT_EQ(p.aspectRate.value, "Keep original aspect rate");
  ASSERT_EQ(p.quickSettings.size(), 2u);
  EXPECT_EQ(p.currentQuickSetting.name, "Low");
}

// Both profiles get identifier 7; y.xml sits in the subfolder "zz", which is read after the first
// one. The sort keeps load order between equal identifiers, and SelectProfileById takes the first
// match.
TEST(ProfileCatalogue, EqualIdentifiersKeepLoadOrderAndSelectPicksTheFirst) {
  TempDir dir;
  WriteCatalogue(dir.path(), test::StandardCategoryNames(), {Spec("x.xml", 7, "C1", "X")});
  // A second subfolder read later: same identifier.
  test::WriteFile(dir / "profile/zz/y.xml", test::ProfileXml(Spec("y.xml", 7, "C1", "Y")));
  ProfileCatalogue c;
  ASSERT_TRUE(c.Load(dir.path()));
  ASSERT_EQ(c.profiles.size(), 2u);
  const std::string first = c.profiles[0]->descShort;
  c.SelectProfileById(7);
  EXPECT_EQ(c.CurrentProfile()->descShort, first);
  // An identifier that matches no profile leaves currentProfile at 0.
  c.SelectProfileById(12345);
  EXPECT_EQ(c.currentProfile, 0);
}

// The recent list is newest first. Adding 1, 2 and then 1 again gives P2, P1, so a repeat does not
// move the profile to the front. Adding 3..10 then fills ten places, and adding 0 pushes out the
// oldest, P1.
TEST(ProfileCatalogue, RecentListMovesNothingOnRepeatAndDropsTheOldest) {
  TempDir dir;
  std::vector<ProfileSpec> specs;
  for (int i = 0; i < 11; ++i) specs.push_back(Spec("p" + std::to_string(i) + ".xml", i, "C1", "P" + std::to_string(i)));
  WriteCatalogue(dir.path(), test::StandardCategoryNames(), specs);
  ProfileCatalogue c;
  ASSERT_TRUE(c.Load(dir.path()));
  c.AddRecentProfile(1);
  c.AddRecentProfile(2);
  c.AddRecentProfile(1);
  EXPECT_EQ(Names(c.ListCategoryProfiles(0)), (std::vector<std::string>{"P2", "P1"}));
  for (int i = 3; i <= 10; ++i) c.AddRecentProfile(i);
  c.AddRecentProfile(0);  // the eleventh distinct one
  auto recent = c.ListCategoryProfiles(0);
  ASSERT_EQ(recent.size(), 10u);
  EXPECT_EQ(recent.front()->descShort, "P0");
  EXPECT_EQ(recent.back()->descShort, "P2");  // P1 dropped
  // After an identifier with no profile, the listed count falls from ten to nine even though
  // nothing new is shown.
  c.AddRecentProfile(999);  // matches no profile: adds nothing to the list
  EXPECT_EQ(c.ListCategoryProfiles(0).size(), 9u);
}

// ListCategoryProfiles and LocateCurrentProfile count only visible categories. Here position 1 is
// C2 and position 2 is C5, not their category ids. LocateCurrentProfile gives (2, 1) because
// profile C is the second entry of C5's list.
TEST(ProfileCatalogue, CategoryListsAndLocatingTheCurrentProfile) {
  TempDir dir;
  auto names = test::StandardCategoryNames();
  WriteCatalogue(dir.path(), names, {Spec("a.xml", 1, "C2", "A"), Spec("b.xml", 2, "C5", "B"),
                                      Spec("c.xml", 3, "C5", "C")});
  ProfileCatalogue c;
  ASSERT_TRUE(c.Load(dir.path()));
  // Visible: 0 Recent, 1 C2, 2 C5.
  EXPECT_EQ(Names(c.ListCategoryProfiles(1)), (std::vector<std::string>{"A"}));
  EXPECT_EQ(Names(c.ListCategoryProfiles(2)), (std::vector<std::string>{"B", "C"}));
  // A position past the last visible category falls back to the recent list, which is empty
  // because nothing was added.
  EXPECT_TRUE(c.ListCategoryProfiles(7).empty());  // no such visible category: the (empty) recent list
  c.SelectProfileById(3);
  EXPECT_EQ(c.LocateCurrentProfile(), std::make_pair(2, 1));
}

// Category 17 stays hidden after loading even though profile B names it. Once it is marked visible
// it becomes visible position 2, after Recent and C2, and its list holds both A and B.
TEST(ProfileCatalogue, AllProfilesCategoryListsEveryProfileWhenShown) {
  TempDir dir;
  auto names = test::StandardCategoryNames();
  WriteCatalogue(dir.path(), names, {Spec("a.xml", 1, "C2", "A"), Spec("b.xml", 2, "All", "B")});
  ProfileCatalogue c;
  ASSERT_TRUE(c.Load(dir.path()));
  EXPECT_EQ(c.categories[17]->hasProfiles, 0);
  c.categories[17]->hasProfiles = 1;  // as a menu that shows it would
  EXPECT_EQ(Names(c.ListCategoryProfiles(2)), (std::vector<std::string>{"A", "B"}));
}

// The setters work on the current profile by position. Video bit rate position 2 reads "768", and
// audio position 5 lies outside its list, so the value stays "128".
TEST(ProfileCatalogue, ChoicesQuickSettingsAndBitratePositions) {
  TempDir dir;
  WriteCatalogue(dir.path(), test::StandardCategoryNames(), {Spec("a.xml", 1, "C1")});
  ProfileCatalogue c;
  ASSERT_TRUE(c.Load(dir.path()));
  c.SetCurrentQuickSetting(1);
  EXPECT_EQ(c.CurrentProfile()->currentQuickSetting.name, "High");
  c.SetVideoBitratePosition(2);
  EXPECT_EQ(c.CurrentProfile()->videoBitrate.value, "768");
  c.SetAudioBitratePosition(5);  // outside: unchanged
  EXPECT_EQ(c.CurrentProfile()->audioBitrate.value, "128");

  AVOutputProfile& p = *c.CurrentProfile();
  // The vector holds one position per value item. The last entry, 9, lies outside the aspect list
  // and is ignored. The volume is taken from the third argument as given.
  ProfileCatalogue::ApplyProfileChoices(p, {1, 1, 0, 0, 0, 0, 0, 1, 0, 9}, 150.0f);
  EXPECT_EQ(p.videoCodec.value, "h264");
  EXPECT_EQ(p.videoSize.value, "640x480");
  EXPECT_EQ(p.videoBitrate.value, "256");
  EXPECT_EQ(p.frameRate.value, "25");
  EXPECT_EQ(p.sampleRate.value, "48000");
  EXPECT_EQ(p.channels.value, "1");
  EXPECT_EQ(p.aspectRate.value, "Keep original aspect rate");  // position 9 outside
  EXPECT_FLOAT_EQ(p.volume, 150.0f);

  // A catalogue that was never loaded has no current profile, so the setters do nothing and
  // CurrentProfile returns nullptr.
  ProfileCatalogue empty;
  empty.SetVideoBitratePosition(0);  // no current profile: nothing happens
  EXPECT_EQ(empty.CurrentProfile(), nullptr);
}

// ChooseQuickSetting moves both bit rates to the quick setting's vb and ab positions ("High": 2
// gives "768", 1 gives "128") and sets the volume back to 100.
TEST(ProfileCatalogue, ChoosingAQuickSettingMovesBothBitratesAndResetsTheVolume) {
  TempDir dir;
  WriteCatalogue(dir.path(), test::StandardCategoryNames(), {Spec("a.xml", 1, "C1")});
  ProfileCatalogue c;
  ASSERT_TRUE(c.Load(dir.path()));
  AVOutputProfile& p = *c.CurrentProfile();
  p.volume = 150.0f;
  ASSERT_TRUE(c.ChooseQuickSetting(1));  // "High": vb 2, ab 1
  EXPECT_EQ(p.currentQuickSetting.name, "High");
  EXPECT_EQ(p.videoBitrate.value, "768");
  EXPECT_EQ(p.audioBitrate.value, "128");
  EXPECT_FLOAT_EQ(p.volume, 100.0f);

  p.volume = 50.0f;
  // With only two quick settings, -1, 2 and 99 are all refused, and nothing is changed; an empty
  // catalogue refuses position 0 as well.
  for (int outside : {-1, 2, 99}) EXPECT_FALSE(c.ChooseQuickSetting(outside)) << outside;
  EXPECT_EQ(p.currentQuickSetting.name, "High");
  EXPECT_FLOAT_EQ(p.volume, 50.0f);  // a refused choice changes nothing
  EXPECT_FALSE(ProfileCatalogue().ChooseQuickSetting(0));
}

TEST(ProfileCatalogue, ShortValueListAndDefaultQuickSettingOutsideItsList) {
  TempDir dir;
  ProfileSpec s = Spec("a.xml", 1, "C1");
  s.quickDefault = 9;
  // The replaced span is 20 characters, the length of value_list_count="3", so only the claimed
  // count changes, from three to five.
  std::string xml = test::ProfileXml(s);
  // Claim five bit rates where three are listed.
  xml.replace(xml.find("value_list_count=\"3\""), 20, "value_list_count=\"5\"");
  // With no specs, WriteCatalogue writes only the category list; the edited XML is then written by
  // hand as video/a.xml.
  WriteCatalogue(dir.path(), test::StandardCategoryNames(), {});
  test::WriteFile(dir / "profile/video/a.xml", xml);
  test::LogCapture log;
  ProfileCatalogue c;
  ASSERT_TRUE(c.Load(dir.path()));
  ASSERT_EQ(c.profiles.size(), 1u);
  // The claimed count of five is kept as read, while the list holds only the three entries
  // present. The default quick setting 9 falls back to "Low" and is logged.
  EXPECT_EQ(c.profiles[0]->videoBitrate.valueListCount, 5);
  EXPECT_EQ(c.profiles[0]->videoBitrate.valueList.size(), 3u);
  EXPECT_EQ(c.profiles[0]->currentQuickSetting.name, "Low");
  EXPECT_TRUE(log.Contains("default quick setting 9"));
}

// Six profiles are written across subfolders "one" and "two", and three of them are then damaged
// in different ways. Each damaged file is skipped on its own, with its own reason text and a log
// line, while the rest still load.
TEST(ProfileCatalogue, EachDamagedProfileFileIsSkippedAloneWithItsReason) {
  TempDir dir;
  std::vector<ProfileSpec> specs;
  for (const char* sub : {"one", "two"})
    for (int i = 0; i < 3; ++i) {
      ProfileSpec s = Spec(std::string(sub) + std::to_string(i) + ".xml", i, "C1");
      s.subfolder = sub;
      specs.push_back(s);
    }
  WriteCatalogue(dir.path(), test::StandardCategoryNames(), specs);
  struct Damage {
    std::string file;
    std::string says;
  } damages[] = {
      {"one/one1.xml", "its XML is damaged (End of tag not found)"},
      {"two/two0.xml", "it has no element <audio>"},
      {"two/two2.xml", "it holds binary data, not text"},
  };
  // This cut-off XML ends inside a tag, which gives the parser's "End of tag not found".
  test::WriteFile(dir / "profile/one/one1.xml", "<output_profile><format");
  std::string noAudio = test::ReadFile(dir / "profile/two/two0.xml");
  // 7 and 8 are the lengths of "<audio>" and "</audio>". Both tags become audix, so the file stays
  // well-formed XML but lacks the audio element.
  noAudio.replace(noAudio.find("<audio>"), 7, "<audix>");
  noAudio.replace(noAudio.find("</audio>"), 8, "</audix>");
  test::WriteFile(dir / "profile/two/two0.xml", noAudio);
  // 200 NUL bytes give the "binary data" reason.
  test::WriteFile(dir / "profile/two/two2.xml", std::string(200, '\0'));

  test::LogCapture log;
  ProfileCatalogue c;
  ASSERT_TRUE(c.Load(dir.path()));
  std::vector<std::string> loaded;
  for (const auto& p : c.profiles) loaded.push_back(p->descShort);
  std::sort(loaded.begin(), loaded.end());
  EXPECT_EQ(loaded, (std::vector<std::string>{"one0.xml", "one2.xml", "two1.xml"}));
  ASSERT_EQ(c.Skipped().size(), 3u);
  for (const Damage& d : damages) {
    const auto it = std::find_if(c.Skipped().begin(), c.Skipped().end(),
                                 [&](const SkippedProfileFile& s) { return s.path == dir / ("profile/" + d.file); });
    ASSERT_NE(it, c.Skipped().end()) << d.file;
    EXPECT_EQ(it->reason, d.says);
    // Message joins the full path and the reason with " was skipped: ".
    EXPECT_EQ(it->Message(), dir / ("profile/" + d.file) + " was skipped: " + d.says);
    EXPECT_TRUE(log.Contains(d.file)) << d.file;
  }

  // Loading again starts a fresh list.
  test::WriteFile(dir / "profile/one/one1.xml", test::ProfileXml(specs[1]));
  // With one1.xml repaired, two skips remain rather than five, so each Load rebuilds the skipped
  // list instead of appending to it.
  ASSERT_TRUE(c.Load(dir.path()));
  EXPECT_EQ(c.Skipped().size(), 2u);
}

// A category list with only two names still loads, keeps those two categories and logs that 18 are
// expected.
TEST(ProfileCatalogue, MissingOrShortConfigKeepsProfilesAndSaysWhy) {
  TempDir dir;
  WriteCatalogue(dir.path(), {"Recent", "C1"}, {Spec("a.xml", 1, "C1")});
  test::LogCapture log;
  ProfileCatalogue shortList;
  EXPECT_TRUE(shortList.Load(dir.path()));
  EXPECT_EQ(shortList.categories.size(), 2u);
  EXPECT_EQ(shortList.categories[1]->hasProfiles, 1);
  EXPECT_TRUE(log.Contains("18 are expected"));

  // Without the file the installed category list stands in; the profile's
  // category is not in it, so it stays unlisted.
  std::remove((dir / "profile/ProfileConfig.xml").c_str());
  ProfileCatalogue none;
  EXPECT_TRUE(none.Load(dir.path()));
  EXPECT_EQ(none.profiles.size(), 1u);
  EXPECT_EQ(none.categories.size(), size_t(ProfileCatalogue::kExpectedCategories));
  ASSERT_EQ(none.Skipped().size(), 1u);
  EXPECT_EQ(none.Skipped()[0].path, dir / "profile/ProfileConfig.xml");
  EXPECT_EQ(none.Skipped()[0].reason,
            "it cannot be opened or read; the category list built into the program is used instead");
  EXPECT_TRUE(none.ListCategoryProfiles(0).empty());
  EXPECT_EQ(none.LocateCurrentProfile(), std::make_pair(0, -1));

  ProfileCatalogue nothing;
  // A folder with no profile data makes Load fail, sets a LoadProblem text and leaves no current
  // profile.
  EXPECT_FALSE(nothing.Load(dir / "no-such-program-folder/"));
  EXPECT_FALSE(nothing.LoadProblem().empty());
  EXPECT_EQ(nothing.CurrentProfile(), nullptr);
}

// An id of -4, a start of -9 and an icon of 18 all read as 0, while icon 17 is kept. Load still
// returns false because there are no profile files, but the categories are read anyway.
TEST(ProfileCatalogue, OutOfRangeCategoryValuesBecomeZero) {
  TempDir dir;
  test::WriteFile(dir / "profile/ProfileConfig.xml",
                  "<profile_config><profile_item id=\"-4\" name=\"R\" profileIDStart=\"-9\" profileIconIndex=\"18\"/>"
                  "<profile_item id=\"1\" name=\"V\" profileIDStart=\"5\" profileIconIndex=\"17\"/></profile_config>");
  ProfileCatalogue c;
  EXPECT_FALSE(c.Load(dir.path()));  // no profile files
  ASSERT_EQ(c.categories.size(), 2u);
  EXPECT_EQ(c.categories[0]->id, 0);
  EXPECT_EQ(c.categories[0]->profileIDStart, 0);
  EXPECT_EQ(c.categories[0]->profileIconIndex, 0);
  EXPECT_EQ(c.categories[1]->profileIconIndex, 17);
}

}  // namespace
}  // namespace tarn

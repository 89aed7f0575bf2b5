// The customisation dialog's rules without a display, on the shipped
// profiles: layout per profile, styles, TV standard, quick settings,
// "Default", volume, metadata and what OK and Cancel leave behind.
#include "ui/profile_menu/customize_settings_logic.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "app/settings.h"
#include "profiles/profile_catalogue.h"
#include "test_support.h"

namespace tarn {
namespace {

// Tests the customisation dialog's logic against a fake view that only records what the logic
// pushes to it: list items, selections, enabled flags, layout, volume, texts and how the dialog
// ended. The fixture loads the shipped profile catalogue, selects a profile by id and only then
// calls Init, so the view is filled from that profile. Tests drive the logic through ListChosen,
// VolumeChanged, DefaultClicked, Ok and Cancel, then check the view, the selected AVOutputProfile
// or AppSettings. A second logic object on the same catalogue and settings shows what a previous
// Ok or Cancel left behind.
struct FakeSettingsView : CustomizeSettingsView {
  std::map<int, std::vector<std::string>> items;
  std::map<int, int> selected;
  std::map<int, bool> enabled;
  std::map<int, std::string> texts;
  SettingsLayout layout;
  int volume = -1;
  std::string volumeText;
  int ended = -1;
  void SetListItems(int id, const std::vector<std::string>& v) override { items[id] = v; }
  void SelectListItem(int id, int position) override { selected[id] = position; }
  void EnableControl(int id, bool enable) override { enabled[id] = enable; }
  void ApplyLayout(const SettingsLayout& l) override { layout = l; }
  void SetVolume(int position, const std::string& text) override {
    volume = position;
    volumeText = text;
  }
  void SetText(int id, const std::string& text) override { texts[id] = text; }
  // Uses count and at rather than operator[] so that reading an id that was never set returns an
  // empty string without adding it to the map.
  std::string Text(int id) const override { return texts.count(id) ? texts.at(id) : ""; }
  // ended stays -1 until the dialog ends; then 1 means OK and 0 means Cancel.
  void EndDialog(bool ok) override { ended = ok ? 1 : 0; }
};

class CustomizeSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(catalogue_.Load(test::SourceDir() + "data/")); }
  // Returns a reference into the catalogue, so a test can inspect the same profile after Ok has
  // written to it.
  AVOutputProfile& Open(int id) {
    catalogue_.SelectProfileById(id);
    EXPECT_EQ(catalogue_.CurrentProfile()->listIndex, id);
    dialog_.Init();
    return *catalogue_.CurrentProfile();
  }
  ProfileCatalogue catalogue_;
  AppSettings settings_;
  FakeSettingsView view_;
  // Members are built in declaration order, so catalogue_, settings_ and view_ already exist when
  // the logic takes them.
  CustomizeSettingsLogic dialog_{catalogue_, settings_, view_};
};

TEST(CustomizeSettingsLayout, RowsShownPerProfile) {
  const std::set<int> video = {kIdSettingsVideoCodec, kIdSettingsVideoQuality, kIdSettingsVideoSize,
                               kIdSettingsFrameRate};
  const std::set<int> audio = {kIdSettingsAudioCodec, kIdSettingsAudioQuality, kIdSettingsFrequency,
                               kIdSettingsChannel};
  const std::set<int> metadata = {kIdSettingsAuthor, kIdSettingsAlbum,   kIdSettingsGenre,
                                  kIdSettingsYear,   kIdSettingsComment, kIdSettingsTrack};
  struct Case {
    int profile;
    bool video, aspect, tv, metadata, taller;
  } cases[] = {
      {0, true, false, false, false, false},    {10, true, true, true, false, true},
      {111, true, true, false, false, false},   {299, true, false, false, false, false},
      {300, false, false, false, false, false}, {302, false, false, false, true, true},
      {308, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    const SettingsLayout l = SettingsLayoutFor(c.profile);
    EXPECT_EQ(l.taller, c.taller) << c.profile;
    // Each row starts as shown unless it is the output-format row, and each set or id check below
    // can override that. For example, profile 302 shows audio and metadata but hides video, aspect
    // and TV rows, and is taller.
    for (const SettingsRow& row : kSettingsRows) {
      bool expected = row.id != kIdSettingsOutputFormat;  // quick settings and volume always
      if (video.count(row.id)) expected = c.video;
      if (audio.count(row.id)) expected = true;
      if (metadata.count(row.id)) expected = c.metadata;
      if (row.id == kIdSettingsAspect) expected = c.aspect;
      if (row.id == kIdSettingsTvMode) expected = c.tv;
      EXPECT_EQ(SettingsRowShown(l, row.id), expected) << c.profile << " " << row.label;
    }
  }
}

TEST(CustomizeSettingsGenres, TheId3ListFromBluesToSynthpop) {
  EXPECT_STREQ(kGenreNames[0], "Blues");
  EXPECT_STREQ(kGenreNames[13], "Pop");
  EXPECT_STREQ(kGenreNames[79], "Hard Rock");
  EXPECT_STREQ(kGenreNames[80], "Folk");
  EXPECT_STREQ(kGenreNames[147], "Synthpop");
  // 148 distinct names means the list has no duplicates, so indexes 0 to 147 each name one genre.
  EXPECT_EQ(std::set<std::string>(kGenreNames.begin(), kGenreNames.end()).size(), 148u);
}

TEST_F(CustomizeSettingsTest, FillsTheListsWithUnitsStylesAndTheTvProfilesFixedSizeAndRate) {
  AVOutputProfile& p = Open(10);
  // Each quality list item is the profile's bitrate value with " KBPS" appended, in list order.
  EXPECT_EQ(view_.items[kIdSettingsVideoQuality].front(), p.videoBitrate.valueList.front()->value + " KBPS");
  EXPECT_EQ(view_.items[kIdSettingsAudioQuality].back(), p.audioBitrate.valueList.back()->value + " KBPS");
  EXPECT_EQ(view_.items[kIdSettingsFrequency].front(), "44100 HZ");
  EXPECT_EQ(view_.items[kIdSettingsTvMode], (std::vector<std::string>{"NTSC", "PAL"}));
  // The output-format list holds one entry per loaded profile.
  EXPECT_EQ(view_.items[kIdSettingsOutputFormat].size(), catalogue_.profiles.size());
  EXPECT_EQ(view_.items[kIdSettingsGenre].size(), 148u);
  EXPECT_EQ(view_.selected[kIdSettingsVideoQuality], p.videoBitrate.listIndex);
  EXPECT_EQ(view_.selected[kIdSettingsQuick], p.currentQuickSetting.id);
  EXPECT_FALSE(view_.enabled[kIdSettingsVideoSize]);
  EXPECT_FALSE(view_.enabled[kIdSettingsFrameRate]);
  EXPECT_TRUE(view_.enabled[kIdSettingsTvMode]);
  EXPECT_FALSE(view_.enabled[kIdSettingsAudioCodec]);  // style 1
  EXPECT_TRUE(view_.layout.tvModeRow);
  EXPECT_EQ(view_.volume, 100);
  EXPECT_EQ(view_.volumeText, "100%");
  EXPECT_EQ(view_.texts[kIdSettingsAuthor], settings_.author);
}

TEST_F(CustomizeSettingsTest, TvStandardSetsSizeAndFrameRateAndOkConvertsWithThem) {
  AVOutputProfile& p = Open(10);
  // PAL selects frame-rate position 0 and size position 1, which Ok stores as "25" and "720x576".
  dialog_.ListChosen(kIdSettingsTvMode, 1);  // PAL
  EXPECT_EQ(view_.selected[kIdSettingsFrameRate], 0);
  EXPECT_EQ(view_.selected[kIdSettingsVideoSize], 1);
  dialog_.ListChosen(kIdSettingsVideoCodec, 1);
  dialog_.VolumeChanged(150);
  EXPECT_EQ(view_.volumeText, "150%");
  dialog_.Ok();
  EXPECT_EQ(view_.ended, 1);
  EXPECT_EQ(p.tvMode.value, "PAL");
  EXPECT_EQ(p.videoSize.value, "720x576");
  EXPECT_EQ(p.frameRate.value, "25");
  EXPECT_EQ(p.videoCodec.value, "h264");
  EXPECT_FLOAT_EQ(p.volume, 150.0f);

  // A new logic object on the same catalogue reads volume 150, so Ok wrote the volume into the
  // profile and not only into the view.
  FakeSettingsView again;
  CustomizeSettingsLogic second(catalogue_, settings_, again);
  second.Init();
  EXPECT_EQ(again.volume, 150);
  second.ListChosen(kIdSettingsTvMode, 0);  // NTSC
  EXPECT_EQ(again.selected[kIdSettingsFrameRate], 1);
  EXPECT_EQ(again.selected[kIdSettingsVideoSize], 0);
  second.Ok();
  EXPECT_EQ(p.videoSize.value, "720x480");
  EXPECT_EQ(p.frameRate.value, "29.97");
}

TEST_F(CustomizeSettingsTest, QuickSettingMovesBothQualitiesAndDefaultRestoresEverything) {
  AVOutputProfile& p = Open(10);
  dialog_.VolumeChanged(40);
  dialog_.ListChosen(kIdSettingsQuick, 3);  // "Best Quality": vb 4, ab 3
  EXPECT_EQ(view_.selected[kIdSettingsVideoQuality], 4);
  EXPECT_EQ(view_.selected[kIdSettingsAudioQuality], 3);
  // Choosing a quick setting also puts the volume back to 100%.
  EXPECT_EQ(view_.volumeText, "100%");
  dialog_.ListChosen(kIdSettingsQuick, 9);  // outside: ignored
  // The position stays at 3 after the ignored choice.
  EXPECT_EQ(dialog_.QuickPosition(), 3);
  dialog_.ListChosen(kIdSettingsChannel, 0);
  dialog_.Ok();
  EXPECT_EQ(p.videoBitrate.value, "3000");
  EXPECT_EQ(p.audioBitrate.value, "192");
  EXPECT_EQ(p.channels.value, "1");
  EXPECT_EQ(p.currentQuickSetting.name, "Best Quality");

  FakeSettingsView view;
  CustomizeSettingsLogic d(catalogue_, settings_, view);
  d.Init();
  d.VolumeChanged(70);
  // Default also puts the volume back to 100%, so Ok below stores 100 and not 70.
  d.DefaultClicked();
  EXPECT_EQ(view.volumeText, "100%");
  EXPECT_EQ(view.selected[kIdSettingsQuick], p.defaultQuickSetting.id);
  d.Ok();
  // Walks every value item through its pointer to member; after Default and Ok, each value must
  // equal its default list entry.
  for (const ValueItemField& f : kProfileValueItems) {
    const ProfileValueItem& item = p.*f.member;
    EXPECT_EQ(item.value, item.valueList[item.defaultListIndex]->value) << f.jsonName;
  }
  EXPECT_FLOAT_EQ(p.volume, 100.0f);
  EXPECT_EQ(p.currentQuickSetting.id, p.defaultQuickSetting.id);
}

TEST_F(CustomizeSettingsTest, CancelChangesNothingAndOkStoresTheMetadata) {
  AVOutputProfile& p = Open(302);
  EXPECT_TRUE(view_.layout.metadataRows);
  const std::string rate = p.audioBitrate.value;
  dialog_.ListChosen(kIdSettingsAudioQuality, 0);
  dialog_.VolumeChanged(20);
  // Cancel discards the audio-quality choice and the volume of 20 made in this dialog.
  dialog_.Cancel();
  EXPECT_EQ(view_.ended, 0);
  EXPECT_EQ(p.audioBitrate.value, rate);
  EXPECT_FLOAT_EQ(p.volume, 100.0f);

  settings_.genreIndex = 500;  // outside the list: "Pop"
  FakeSettingsView view;
  CustomizeSettingsLogic d(catalogue_, settings_, view);
  d.Init();
  // An out-of-range stored index of 500 falls back to position 13, which is "Pop" in the genre
  // table.
  EXPECT_EQ(view.selected[kIdSettingsGenre], 13);
  // Writing straight into the fake view's texts stands for typed input, because Ok reads the
  // metadata back through Text().
  view.texts[kIdSettingsAuthor] = "An Author";
  view.texts[kIdSettingsTrack] = "3";
  d.ListChosen(kIdSettingsGenre, 147);
  d.ListChosen(kIdSettingsGenre, 148);  // outside: ignored
  d.Ok();
  EXPECT_EQ(settings_.author, "An Author");
  EXPECT_EQ(settings_.track, "3");
  EXPECT_EQ(settings_.genreIndex, 147);
  // Ok stores both the index and the genre name taken from the table at that index.
  EXPECT_EQ(settings_.genre, "Synthpop");
}

TEST_F(CustomizeSettingsTest, TheOpenerKeepsTheChosenBitratesWhenRefillingItsQuickList) {
  AVOutputProfile& p = Open(10);
  dialog_.ListChosen(kIdSettingsQuick, 0);       // "Low Quality" ...
  dialog_.ListChosen(kIdSettingsVideoQuality, 3);  // ... then a video rate of the user's own
  dialog_.Ok();
  // The refreshed quick list keeps four names with "Low Quality" selected. The hand-chosen video
  // rate (position 3, "2500") survives instead of being reset to the quick setting's rate.
  const QuickSettingList list = RefreshAfterCustomize(catalogue_);
  EXPECT_EQ(list.names.size(), 4u);
  EXPECT_EQ(list.selected, 0);
  EXPECT_EQ(list.enable, 1);
  EXPECT_EQ(p.videoBitrate.value, "2500");
  EXPECT_EQ(p.audioBitrate.value, "96");
}

}  // namespace
}  // namespace tarn

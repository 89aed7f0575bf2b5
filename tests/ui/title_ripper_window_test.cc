// The title ripper window's logic without a display: its controls filled
// from the settings, a real authored disc loaded into the grid through the
// DVD information library, the stream choices of the selected row, the
// menus, the preview commands, the slider, the output folder and the
// switch, with a recording view that answers for the user.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>

#include "app/settings.h"
#include "batch_test_support.h"
#include "dvd/dvd_reader_library.h"
#include "playback/crop_overlay.h"
#include "playback/safe_search.h"
#include "profiles/profile_catalogue.h"
#include "ui/movie_editor/movie_editor_dlg.h"
#include "test_support.h"
#include "ui/ripper_commands.h"
#include "ui/title_ripper/dialog_src_list.h"
#include "ui/title_ripper/title_ripper_menus.h"
#include "test_paths.h"

namespace tarn {
namespace {

const std::string kDiscs = TARN_TEST_DISCS_DIR;

class WindowView : public TitleRipperView {
 public:
  int Ask(PromptIcon, std::string_view text, std::string_view, PromptButtons) override {
    messages.emplace_back(text);
    return kPromptOk;
  }
  void OpenProgress(const std::string&) override {}
  void CloseProgress() override {}
  bool ProgressOpen() const override { return false; }
  void SetProgress(int, const std::string&) override {}
  void SetRemuxProgress(int) override {}
  void OpenLoading() override { ++loadings; }
  void CloseLoading() override {}
  void SetTimeText(const std::string& text) override { timeText = text; }
  void SetPlaying(bool on) override { playing = on; }
  void SetPosition(int position, int length) override { slider = {position, length}; }
  void ShowVideoPane(bool shown) override { pane = shown; }
  void BringToForeground() override {}
  void OpenFolder(const std::string&) override {}
  void CreateScreenSaverBlocker() override {}
  void DeleteScreenSaverBlocker() override {}

  void SetProfileButton(const std::string& text, int icon) override { profile = text, profileIcon = icon; }
  void SetQuickSettings(const std::vector<std::string>& names, int selected, int enable) override {
    quick = names, quickSelected = selected, quickEnable = enable;
  }
  void SetList(int id, const std::vector<std::string>& items, int selected) override {
    lists[id] = items, selection[id] = selected;
  }
  void SetShutdownChecked(bool checked) override { shutdown = checked; }
  void SetOutputFolderText(const std::string& folder) override { folderField = folder; }
  std::string OutputFolderText() const override { return folderField; }
  int ShowMenu(const std::vector<MenuItem>& items, MenuAnchor anchor) override {
    menus.push_back(items), anchors.push_back(anchor);
    return menuAnswer;
  }
  std::string PickFolder(const std::string& title, const std::string&) override {
    pickerTitles.push_back(title);
    return pickAnswer;
  }
  bool OpenOutputFolder(const std::string& folder) override { return opened.push_back(folder), true; }
  void ShowAbout() override { ++abouts; }
  // The customisation dialog: `customize` plays the user's choices.
  bool RunCustomizeDialog() override {
    ++customizations;
    return customize ? customize() : false;
  }
  std::function<bool()> customize;
  int customizations = 0;
  // The movie editor and the movie title dialog answer what the user chose
  // (none: cancelled) and note what they were opened with.
  bool EditRange(const MovieEditorRange& range, double* start, double* end) override {
    editorRanges.push_back(range);
    if (!rangeAnswer) return false;
    *start = rangeAnswer->first, *end = rangeAnswer->second;
    return true;
  }
  bool AskMovieTitle(const std::string& current, std::string* title) override {
    titlesAsked.push_back(current);
    if (!titleAnswer) return false;
    *title = *titleAnswer;
    return true;
  }
  // The crop editor likewise.
  bool EditCrop(const CropRect& crop, const std::string& folder, int title, CropRect* result) override {
    cropsAsked.push_back({crop, folder, title});
    if (!cropAnswer) return false;
    *result = *cropAnswer;
    return true;
  }
  struct CropAsked {
    CropRect crop;
    std::string folder;
    int title;
  };
  std::vector<CropAsked> cropsAsked;
  std::optional<CropRect> cropAnswer;
  std::vector<MovieEditorRange> editorRanges;
  std::optional<std::pair<double, double>> rangeAnswer;
  std::vector<std::string> titlesAsked;
  std::optional<std::string> titleAnswer;
  void OpenHelp(const std::string& page) override { help = page; }
  void OpenWebPage(const std::string& address) override { web = address; }
  void EndWindow() override { ended = true; }

  std::vector<std::string> messages, pickerTitles, opened, quick;
  std::map<int, std::vector<std::string>> lists;
  std::map<int, int> selection;
  std::vector<std::vector<MenuItem>> menus;
  std::vector<MenuAnchor> anchors;
  std::pair<int, int> slider{-1, -1};
  std::string timeText, profile, folderField, help, web, pickAnswer;
  int profileIcon = -1, quickSelected = -2, quickEnable = -2, loadings = 0, abouts = 0, menuAnswer = 0;
  bool playing = false, pane = false, shutdown = false, ended = false;
};

// The batch's stand-in playback with the navigator's menu operations.
class MenuPlayback : public test::StandInPlayback {
 public:
  DiscMenuState MenuState() const override { return disc; }
  bool NextChapter() override { return calls.push_back("next chapter"), true; }
  bool PrevChapter() override { return calls.push_back("previous chapter"), true; }
  bool PlayTitle(int n) override { return calls.push_back("title " + std::to_string(n)), true; }
  bool PlayChapter(int n) override { return calls.push_back("chapter " + std::to_string(n)), true; }
  bool ToggleMenu(int id) override { return calls.push_back("menu " + std::to_string(id)), true; }
  bool ShowSubtitle(bool on) override { return calls.push_back(on ? "subtitle on" : "subtitle off"), true; }
  bool SelectAudioStream(int s) override { return calls.push_back("audio " + std::to_string(s)), true; }
  bool SelectSubtitleStream(int s) override { return calls.push_back("subtitle " + std::to_string(s)), true; }
  bool Pause() override { return state = kCorePaused, true; }

  DiscMenuState disc;
  std::vector<std::string> calls;
};

class TitleRipperWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Conversion().recording = 0;
    Conversion().batch = 0;
    settings.outputFolder = dir / "out/";
    settings.encoderThreads = 3;
    settings.videoAspectOption = 1;
    settings.shutdownComputer = 1;
    auto profile = std::make_unique<AVOutputProfile>();
    profile->format = profile->ext = "mp4";
    profile->descShort = "MP4 Movie";
    profile->profileIcon = 21;
    profile->quickSettingStyle = 5;
    for (const char* name : {"Low", "Normal", "High"}) {
      auto q = std::make_unique<struQuickSettingItem>();
      q->id = static_cast<int>(profile->quickSettings.size());
      q->name = name;
      profile->quickSettings.push_back(std::move(q));
    }
    profile->currentQuickSetting = *profile->quickSettings[1];
    profile->videoBitrate.valueListCount = 1;
    profile->videoBitrate.value = "800";
    profile->audioBitrate.valueListCount = 1;
    profile->audioBitrate.value = "224";
    catalogue.profiles.push_back(std::move(profile));
    catalogue.currentProfile = 0;
    ASSERT_TRUE(library.Load(TARN_TEST_PROGRAM_DIR));
    playback.batch = &window.Batch();
    driver.batch = &window.Batch();
    window.Open();
  }

  TitleRipperParts Parts() {
    TitleRipperParts p;
    p.settings = &settings;
    p.catalogue = &catalogue;
    p.programFolder = TARN_TEST_PROGRAM_DIR;
    p.library = &library;
    p.listDrives = [this] { return drives; };
    p.requestSwitch = [this] { return ++switches, true; };
    p.requestQuit = [this] { return ++quits, true; };
    return p;
  }

  void LoadFeature() {
    window.OpenSource(kDiscs + "feature");
    window.WaitForLoad();
    Pump();
  }
  void Pump() {
    while (platform::PumpMessages() > 0) {
    }
  }
  std::vector<std::string> Cells(int row) {
    const SourceRow& r = *window.Rows().Row(row);
    return {r.firstColumn, r.subItems[0], r.subItems[1], r.subItems[2], r.subItems[3]};
  }

  test::TempDir dir;
  AppSettings settings;
  ProfileCatalogue catalogue;
  DvdReaderLibrary library;
  std::vector<platform::OpticalDrive> drives;
  int switches = 0, quits = 0;
  WindowView view;
  MenuPlayback playback;
  test::StandInDriver driver;
  CDialogSrcList window{view, playback, driver, Parts()};
};

TEST_F(TitleRipperWindowTest, OpeningFillsTheControlsFromTheSettingsAndTheProfile) {
  EXPECT_EQ(view.lists[kIdAspect], (std::vector<std::string>{"Keep Original Asepct", "Zoom To Full Screen"}));
  EXPECT_EQ(view.selection[kIdAspect], 1);
  EXPECT_EQ(view.lists[kIdSubtitle], std::vector<std::string>{"None"});
  EXPECT_EQ(view.selection[kIdSubtitle], 0);
  EXPECT_TRUE(view.lists[kIdAudio].empty());
  EXPECT_TRUE(view.lists[kIdAngle].empty());
  EXPECT_EQ(view.lists[kIdThreads], (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8"}));
  EXPECT_EQ(view.selection[kIdThreads], 2);
  EXPECT_TRUE(view.shutdown);
  EXPECT_EQ(view.folderField, settings.outputFolder);
  // An icon index past the 18 icons shows icon 0.
  EXPECT_EQ(view.profile, "MP4 Movie");
  EXPECT_EQ(view.profileIcon, 0);
  EXPECT_EQ(view.quick, (std::vector<std::string>{"Low", "Normal", "High"}));
  EXPECT_EQ(view.quickSelected, 1);
  EXPECT_EQ(view.quickEnable, 1);
  EXPECT_EQ(view.timeText, "00:00:00 / 00:00:00");
  EXPECT_FALSE(view.pane);

  // The lists store their choices; a thread count outside the list is not stored.
  window.ListChanged(kIdThreads, 7);
  window.ListChanged(kIdAspect, 0);
  window.ShutdownToggled(false);
  EXPECT_EQ(settings.encoderThreads, 8);
  EXPECT_EQ(settings.videoAspectOption, 0);
  EXPECT_EQ(settings.shutdownComputer, 0);
  window.ListChanged(kIdThreads, -1);
  EXPECT_EQ(settings.encoderThreads, 8);
}

TEST_F(TitleRipperWindowTest, ADiscFillsTheGridAndTheSelectedRowsStreams) {
  LoadFeature();
  EXPECT_EQ(window.SourceFolder(), kDiscs + "feature/");
  // Title 4 lasts 20 s and gets no row; titles 2 and 3 tie on six
  // chapters and the first of them is the main movie.
  ASSERT_EQ(window.Rows().Count(), 3);
  EXPECT_EQ(Cells(0), (std::vector<std::string>{"Title01(5Chapters) 16:9", "00:01:12", "00:00:00 <-> 00:01:12",
                                                 "feature[1].mp4", "Ready"}));
  EXPECT_EQ(Cells(2)[0], "Title03(6Chapters) 4:3");
  EXPECT_FALSE(window.Rows().Row(0)->job->checked);
  EXPECT_TRUE(window.Rows().Row(1)->job->checked);
  EXPECT_FALSE(window.Rows().Row(2)->job->checked);
  EXPECT_EQ(window.Rows().Selected(), 1);
  EXPECT_GE(view.loadings, 1);

  EXPECT_EQ(view.lists[kIdSubtitle], (std::vector<std::string>{"None", "English"}));
  EXPECT_EQ(view.lists[kIdAudio].size(), 3u);
  EXPECT_EQ(view.lists[kIdAngle], std::vector<std::string>{"1"});
  EXPECT_EQ(view.selection[kIdAngle], 0);

  // "None" stores -1; selecting the row again selects "None" again.
  window.ListChanged(kIdSubtitle, 0);
  window.ListChanged(kIdAudio, 2);
  EXPECT_EQ(window.Rows().Row(1)->job->title->selectedSubtitle, -1);
  EXPECT_EQ(window.Rows().Row(1)->job->title->selectedAudio, 2);
  window.GridRowSelected(0);
  EXPECT_EQ(view.lists[kIdSubtitle], (std::vector<std::string>{"None", "English", "Français"}));
  window.GridRowSelected(1);
  EXPECT_EQ(view.selection[kIdSubtitle], 0);
  EXPECT_EQ(view.selection[kIdAudio], 2);
}

TEST_F(TitleRipperWindowTest, GridChecksByMouseSpaceAndMenu) {
  LoadFeature();
  window.GridCheckToggled(1, false);
  EXPECT_FALSE(window.Rows().Row(1)->job->checked);
  window.GridRowSelected(2);
  window.GridSpace();
  EXPECT_TRUE(window.Rows().Row(2)->job->checked);

  view.menuAnswer = kCmdCheckAll;
  window.GridContextMenu(false);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(window.Rows().Row(i)->job->checked);
  view.menuAnswer = kCmdUncheckAll;
  window.GridContextMenu(true);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(window.Rows().Row(i)->job->checked);
  EXPECT_EQ(view.anchors, (std::vector<MenuAnchor>{MenuAnchor::kCursor, MenuAnchor::kGridCorner}));
  std::vector<std::string> texts;
  for (const MenuItem& item : view.menus[0]) texts.push_back(item.separator ? "-" : item.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"Edit Start&&End Position", "Set Movie Title...", "-", "Check All",
                                             "Uncheck All"}));

  // With no checked row "Start now" starts nothing.
  window.Command(kCmdStartNow);
  EXPECT_TRUE(playback.opened.empty());
}

TEST_F(TitleRipperWindowTest, SourceMenuListsTheDrivesAndOpensTheChoice) {
  window.Command(kIdSourceMenu);
  ASSERT_EQ(view.menus.size(), 1u);
  ASSERT_EQ(view.menus[0].size(), 1u);
  EXPECT_EQ(view.menus[0][0].text, "Open From Hard Disk...");
  EXPECT_EQ(view.anchors[0], MenuAnchor::kSourceButton);

  drives = {{"/dev/sr0", "MOVIE"}, {"/dev/sr1", ""}};
  window.Command(kIdSourceMenu);
  ASSERT_EQ(view.menus[1].size(), 3u);
  EXPECT_EQ(view.menus[1][1].id, 1302);
  EXPECT_EQ(view.menus[1][2].text, "/dev/sr1 [No Disc]");

  // A cancelled folder picker changes nothing; a picked one is loaded.
  view.menuAnswer = kCmdOpenFromHardDisk;
  window.Command(kIdSourceMenu);
  Pump();
  EXPECT_EQ(view.pickerTitles, std::vector<std::string>{"Open DVD Directory ..."});
  EXPECT_EQ(window.SourceFolder(), "");
  view.pickAnswer = kDiscs + "ntsc";
  window.Command(kCmdOpenFromHardDisk);
  window.WaitForLoad();
  Pump();
  EXPECT_EQ(window.SourceFolder(), kDiscs + "ntsc/");
  EXPECT_EQ(window.Rows().Count(), 2);
}

TEST(TitleRipperMenus, DvdMenuListsTheDiscsStreamsTitlesAndChapters) {
  DiscMenuState disc;
  disc.audioNames = {"English", "Français"};
  disc.currentAudio = 1;
  disc.subtitleNames = {"English"};
  disc.currentSubtitle = 0;
  disc.subtitlesShown = true;
  disc.titleCount = 3;
  disc.currentTitle = 2;
  disc.chapterCount = 6;
  disc.currentChapter = 4;
  auto find = [](const std::vector<MenuItem>& items, const std::string& text) -> const MenuItem& {
    for (const MenuItem& item : items)
      if (item.text == text) return item;
    ADD_FAILURE() << text;
    static MenuItem none;
    return none;
  };
  const std::vector<MenuItem> menu = DvdMenu(disc, kTitleDomain);
  EXPECT_EQ(find(menu, "Play/Pause").id, 32783);
  EXPECT_EQ(find(menu, "Stop").id, 32773);
  const MenuItem& audio = find(menu, "Audio Language");
  ASSERT_EQ(audio.children.size(), 2u);
  EXPECT_EQ(audio.children[1].id, 32902);
  EXPECT_TRUE(audio.children[1].checked);
  const MenuItem& subtitles = find(menu, "Subtitle Language");
  EXPECT_EQ(subtitles.children[0].id, 32789);
  EXPECT_TRUE(subtitles.children[0].checked);
  EXPECT_EQ(subtitles.children[1].id, 32801);
  const MenuItem& go = find(find(menu, "Navigation").children, "Go to");
  const MenuItem& titles = find(go.children, "Title...");
  ASSERT_EQ(titles.children.size(), 3u);
  EXPECT_EQ(titles.children[1].text, "title 2");
  EXPECT_EQ(titles.children[1].id, 1202);
  EXPECT_TRUE(titles.children[1].checked);
  const MenuItem& chapters = find(go.children, "Chapter...");
  ASSERT_EQ(chapters.children.size(), 6u);
  EXPECT_EQ(chapters.children[3].text, "charpter 4");
  EXPECT_EQ(chapters.children[3].id, 1103);
  EXPECT_TRUE(chapters.children[3].checked);
  const std::vector<MenuItem>& nav = find(menu, "Navigation").children;
  EXPECT_EQ(find(nav, "Root Menu").id, 32778);
  EXPECT_EQ(find(nav, "Chapter Menu").id, 32782);

  // Outside the title domain, and without streams, the placeholders stay.
  const std::vector<MenuItem> menuInMenu = DvdMenu(DiscMenuState{}, 2);
  const MenuItem& go2 = find(find(menuInMenu, "Navigation").children, "Go to");
  EXPECT_EQ(find(go2.children, "Chapter...").children[0].text, "No Charpter");
  EXPECT_FALSE(find(go2.children, "Chapter...").children[0].enabled);
  EXPECT_EQ(find(go2.children, "Title...").children[0].text, "No Title");
  EXPECT_EQ(find(menuInMenu, "Audio Language").children[0].text, "No Audio");
  EXPECT_EQ(find(menuInMenu, "Subtitle Language").children[1].text, "No Subtitle");
}

TEST_F(TitleRipperWindowTest, PreviewPlaysTheSelectedTitleAndTheDvdMenuDrivesIt) {
  // Without a disc the DVD menu does not open.
  window.OnContextMenu();
  EXPECT_TRUE(view.menus.empty());

  LoadFeature();
  window.Command(kIdPlay);
  Pump();
  EXPECT_EQ(playback.opened, std::vector<std::string>{kDiscs + "feature/"});
  EXPECT_EQ(playback.seeks, std::vector<int>{2});
  EXPECT_TRUE(view.pane);
  EXPECT_TRUE(view.playing);
  // Starting a job is the batch's alone: the seek's arrival outside a batch starts nothing.
  EXPECT_TRUE(driver.started.empty());

  // Play/pause.
  window.Command(kIdPlay);
  EXPECT_EQ(playback.state, kCorePaused);
  EXPECT_FALSE(view.playing);
  window.Command(kCmdPlayPauseItem);
  EXPECT_EQ(playback.state, kCorePlaying);
  EXPECT_TRUE(view.playing);

  // The DVD menu's commands reach the navigator.
  playback.disc.subtitlesShown = true;
  for (int id : {1203, 1102, 32778, 32789, 32902, 32801, 32774}) {
    view.menuAnswer = id;
    window.OnContextMenu();
  }
  EXPECT_EQ(playback.calls, (std::vector<std::string>{"title 3", "chapter 3", "menu 3", "subtitle off", "audio 1",
                                                      "subtitle 0", "next chapter"}));
  EXPECT_EQ(view.anchors.back(), MenuAnchor::kCursor);

  // Switching is refused while the disc is open; the stop closes it.
  window.Command(kIdSwitch);
  EXPECT_EQ(view.messages, std::vector<std::string>{"DVD Player is running, please close it first."});
  EXPECT_EQ(switches, 0);
  EXPECT_FALSE(view.ended);
  window.Command(kCmdPreviewStop);
  EXPECT_FALSE(playback.open);
  EXPECT_FALSE(view.pane);
  EXPECT_EQ(view.timeText, "00:00:00 / 00:00:00");
  window.Command(kIdSwitch);
  EXPECT_EQ(switches, 1);
  EXPECT_TRUE(view.ended);
}

TEST_F(TitleRipperWindowTest, SliderDragHoldsTimeUpdatesAndItsReleaseSeeks) {
  LoadFeature();
  window.Command(kIdPlay);
  Pump();
  playback.now = {0, 0, 30, 5};
  window.Batch().OnTimeUpdate();
  EXPECT_EQ(view.slider, std::make_pair(30, 72));
  EXPECT_EQ(view.timeText, "[00:00:30 / 00:01:12]");

  window.SliderMoved(3725);
  playback.now = {0, 0, 31, 5};
  window.Batch().OnTimeUpdate();
  EXPECT_EQ(view.slider, std::make_pair(30, 72));
  EXPECT_EQ(view.timeText, "[00:00:30 / 00:01:12]");

  window.SliderReleased(3725);
  Pump();
  ASSERT_FALSE(playback.playedAt.empty());
  const DVD_HMSF_TIMECODE t = playback.playedAt.back();
  EXPECT_EQ((std::vector<int>{t.bHours, t.bMinutes, t.bSeconds, t.bFrames}), (std::vector<int>{1, 2, 5, 1}));
  window.Batch().OnTimeUpdate();
  EXPECT_EQ(view.timeText, "[00:00:31 / 00:01:12]");
}

TEST(TitleRipperSeekRule, FastModeEndsWhenTheCorePlaysTheTarget) {
  struct Case {
    int mode;
    bool pending;
    int state;
    uint32_t title;
    bool over;
  } cases[] = {
      {1, true, kCorePlaying, 2, true},   {0, true, kCorePlaying, 2, false}, {1, false, kCorePlaying, 2, false},
      {1, true, kCorePaused, 2, false},   {1, true, kCorePlaying, 3, false},
  };
  for (const Case& c : cases) EXPECT_EQ(TitleSeekArrived(c.mode, c.pending, c.state, c.title, 2), c.over);
}

// Steps 13 and 14: the movie editor opens for the selected row with its
// untrimmed and trimmed range; a range moved by more than 0.1 s is stored
// and shown, and the movie title renames the row's outputs.
TEST_F(TitleRipperWindowTest, TheEditorsRangeIsStoredAndANewMovieTitleRenamesTheOutputs) {
  window.Command(kIdEditRange);  // no rows: nothing opens
  EXPECT_TRUE(view.editorRanges.empty());
  LoadFeature();
  window.GridRowSelected(0);
  RipJob& job = *window.Rows().Row(0)->job;
  job.fullEnd = job.trimmedEnd = 72.4;  // the title's exact length

  window.Command(kIdEditRange);  // cancelled
  ASSERT_EQ(view.editorRanges.size(), 1u);
  const MovieEditorRange& asked = view.editorRanges[0];
  EXPECT_EQ(asked.sourceFolder, kDiscs + "feature/");
  EXPECT_EQ(asked.title, 1);
  EXPECT_EQ(asked.originalStart, 0.0);
  EXPECT_DOUBLE_EQ(asked.originalEnd, 72.4);
  EXPECT_DOUBLE_EQ(asked.end, 72.4);
  EXPECT_EQ(job.trimmed, 0);

  // OK with the range unchanged (within 0.1 s) stores nothing.
  view.rangeAnswer = {0.05, 72.4};
  window.Command(kIdEditRange);
  EXPECT_EQ(job.trimmedStart, 0.0);
  EXPECT_EQ(job.trimmed, 0);

  view.rangeAnswer = {12.5, 40.0};
  window.Command(kCmdEditRangeMenu);
  EXPECT_EQ(job.trimmedStart, 12.5);
  EXPECT_EQ(job.trimmedEnd, 40.0);
  EXPECT_EQ(job.trimmed, 1);
  EXPECT_DOUBLE_EQ(job.estimatedMB, 27.5 * (800 + 224) / 1024 / 8);
  EXPECT_EQ(Cells(0)[1], "00:01:12");
  EXPECT_EQ(Cells(0)[2], "00:00:12 <-> 00:00:40");
  // Back to the whole title: no longer trimmed.
  view.rangeAnswer = {0.0, 72.4};
  window.Command(kIdEditRange);
  EXPECT_EQ(job.trimmed, 0);
  EXPECT_EQ(Cells(0)[2], "00:00:00 <-> 00:01:12");

  // Refused while a disc is open for the preview or a job records.
  playback.open = true;
  window.Command(kIdEditRange);
  playback.open = false;
  Conversion().recording = 1;
  window.Command(kIdEditRange);
  view.titleAnswer = "Other";
  window.Command(kCmdMovieTitle);
  Conversion().recording = 0;
  EXPECT_EQ(view.editorRanges.size(), 4u);
  EXPECT_TRUE(view.titlesAsked.empty());

  // The movie title: cancelled, then renamed; the name is cleaned so it
  // names one file in the output folder, and only this row changes.
  view.titleAnswer.reset();
  window.Command(kCmdMovieTitle);
  EXPECT_EQ(view.titlesAsked, std::vector<std::string>{"feature"});
  view.titleAnswer = "../Holiday: Part 1";
  window.Command(kCmdMovieTitle);
  EXPECT_EQ(job.title->movieTitle, ".._Holiday_ Part 1");
  EXPECT_EQ(job.destination, settings.outputFolder + ".._Holiday_ Part 1[1].mp4");
  EXPECT_EQ(Cells(0)[3], ".._Holiday_ Part 1[1].mp4");
  EXPECT_EQ(Cells(1)[3], "feature[2].mp4");
  view.titleAnswer = "   ";  // refused: the name stays
  window.Command(kCmdMovieTitle);
  EXPECT_EQ(job.title->movieTitle, ".._Holiday_ Part 1");
}

TEST_F(TitleRipperWindowTest, TheCropEditorsRectangleIsStoredInTheRow) {
  window.Command(kIdCrop);  // no rows: nothing opens
  EXPECT_TRUE(view.cropsAsked.empty());
  LoadFeature();
  window.GridRowSelected(2);
  RipJob& job = *window.Rows().Row(2)->job;

  window.Command(kIdCrop);  // cancelled: the row keeps no crop
  ASSERT_EQ(view.cropsAsked.size(), 1u);
  EXPECT_EQ(view.cropsAsked[0].crop, (CropRect{}));
  EXPECT_EQ(view.cropsAsked[0].folder, kDiscs + "feature/");
  EXPECT_EQ(view.cropsAsked[0].title, 3);
  EXPECT_EQ(job.cropOn, 0);

  // OK: the rectangle as left, top, right and bottom edges.
  view.cropAnswer = CropRect{56, 0, 248, 192};
  window.Command(kIdCrop);
  EXPECT_EQ(job.cropLeft, 56);
  EXPECT_EQ(job.cropTop, 0);
  EXPECT_EQ(job.cropRight, 304);
  EXPECT_EQ(job.cropBottom, 192);
  EXPECT_EQ(job.cropOn, 1);
  // The editor opens again on the row's rectangle.
  window.Command(kIdCrop);
  EXPECT_EQ(view.cropsAsked.back().crop, (CropRect{56, 0, 248, 192}));

  // Refused while a disc is open for the preview or a job records.
  playback.open = true;
  window.Command(kIdCrop);
  playback.open = false;
  Conversion().recording = 1;
  window.Command(kIdCrop);
  Conversion().recording = 0;
  EXPECT_EQ(view.cropsAsked.size(), 3u);
}

TEST_F(TitleRipperWindowTest, OutputFolderAndProfileChangesRenameTheRows) {
  LoadFeature();
  // A typed folder without its "/" gets one, and every row is named in it.
  view.folderField = dir / "films";
  window.OutputFolderEdited();
  Pump();
  EXPECT_EQ(settings.outputFolder, dir / "films/");
  EXPECT_EQ(window.Rows().Row(0)->job->destination, dir / "films/feature[1].mp4");

  // A cancelled picker leaves the folder; a picked one is taken.
  window.BrowseOutputFolder();
  Pump();
  EXPECT_EQ(settings.outputFolder, dir / "films/");
  view.pickAnswer = dir / "picked";
  window.BrowseOutputFolder();
  Pump();
  EXPECT_EQ(view.folderField, dir / "picked/");
  EXPECT_EQ(Cells(2)[3], "feature[3].mp4");
  EXPECT_EQ(window.Rows().Row(2)->job->destination, dir / "picked/feature[3].mp4");

  // A profile change names the rows with its extension and sizes them at its rates.
  AVOutputProfile& p = *catalogue.profiles[0];
  p.ext = "mkv";
  p.videoBitrate.value = "1024";
  p.audioBitrate.value = "0";
  window.Queue().Send(UM_PROFILE_CHANGED, 0, 0);
  EXPECT_EQ(Cells(0)[3], "feature[1].mkv");
  EXPECT_DOUBLE_EQ(window.Rows().Row(0)->job->estimatedMB, 72.0 * 1024 / 1024 / 8);

  window.Command(kIdOpenOutputFolder);
  EXPECT_EQ(view.opened, std::vector<std::string>{dir / "picked/"});
}

// Steps 2, 10 and 12: the quick-setting list sets both bit rates, the
// customisation dialog's OK keeps its bit rates and refreshes the list and
// the sizes, and choosing profile 10 opens the dialog at once.
TEST_F(TitleRipperWindowTest, QuickSettingsAndCustomisationRefreshTheProfileControlsAndSizes) {
  AVOutputProfile& p = *catalogue.profiles[0];
  auto fill = [](ProfileValueItem& item, std::initializer_list<const char*> values) {
    for (const char* v : values) {
      auto entry = std::make_unique<struValueListItem>();
      entry->index = static_cast<int32_t>(item.valueList.size());
      entry->value = v;
      item.valueList.push_back(std::move(entry));
    }
  };
  fill(p.videoBitrate, {"400", "800", "1600"});
  fill(p.audioBitrate, {"64", "128", "224"});
  for (int i = 0; i < 3; ++i) p.quickSettings[static_cast<size_t>(i)]->vb = p.quickSettings[static_cast<size_t>(i)]->ab = i;
  LoadFeature();
  const double seconds = 72.0;  // row 0: title 1

  window.ListChanged(kIdQuickSettings, 2);  // "High": 1600 + 224 kbit/s
  EXPECT_EQ(p.currentQuickSetting.name, "High");
  EXPECT_EQ(p.videoBitrate.value, "1600");
  EXPECT_DOUBLE_EQ(window.Rows().Row(0)->job->estimatedMB, seconds * (1600 + 224) / 1024 / 8);
  window.ListChanged(kIdQuickSettings, 3);  // outside the list: nothing
  EXPECT_EQ(p.currentQuickSetting.name, "High");

  // Cancel changes nothing; OK shows the dialog's quick setting and keeps
  // the bit rates it chose even where they differ from that quick setting.
  window.Command(kIdCustomize);
  EXPECT_EQ(view.customizations, 1);
  view.quickSelected = -2;
  view.customize = [&] {
    p.currentQuickSetting = *p.quickSettings[0];
    p.videoBitrate.Choose(1);
    p.audioBitrate.Choose(2);
    return true;
  };
  window.Command(kIdCustomize);
  EXPECT_EQ(view.quickSelected, 0);
  EXPECT_EQ(view.quick, (std::vector<std::string>{"Low", "Normal", "High"}));
  EXPECT_EQ(p.videoBitrate.value, "800");
  EXPECT_EQ(p.audioBitrate.value, "224");
  EXPECT_DOUBLE_EQ(window.Rows().Row(0)->job->estimatedMB, seconds * (800 + 224) / 1024 / 8);

  // A profile change to profile 10 opens the dialog; another one does not.
  view.customize = nullptr;
  window.Queue().Send(UM_PROFILE_CHANGED, 0, 0);
  EXPECT_EQ(view.customizations, 2);
  p.listIndex = 10;
  window.Queue().Send(UM_PROFILE_CHANGED, 0, 0);
  EXPECT_EQ(view.customizations, 3);
}

TEST_F(TitleRipperWindowTest, HelpButtonsAndClose) {
  window.Command(kIdAbout);
  window.Command(kIdHelp);
  window.Command(kIdHome);
  EXPECT_EQ(view.abouts, 1);
  EXPECT_EQ(view.help, std::string(TARN_TEST_PROGRAM_DIR) + "help/overview.htm");
  EXPECT_EQ(view.web, "http://www.tarnsoftware.example/");
  window.Close();
  EXPECT_EQ(quits, 1);
}

}  // namespace
}  // namespace tarn

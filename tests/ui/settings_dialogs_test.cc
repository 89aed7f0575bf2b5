// The general and output settings dialogs without a toolkit: what each
// shows at its start, the start-screen pair, Save/OK writing the record
// (and Cancel not), the folder picker, the file-name stem rule, the
// profile's quick settings and customisation, and opening the folder.
#include <gtest/gtest.h>

#include <map>
#include <functional>
#include <optional>

#include "app/settings.h"
#include "app/user_messages.h"
#include "platform/paths.h"
#include "profiles/profile_catalogue.h"
#include "test_support.h"
#include "ui/profile_menu/customize_settings_logic.h"
#include "ui/settings/general_settings_logic.h"
#include "ui/settings/output_settings_logic.h"

namespace tarn {
namespace {

// Holds the widgets' state the way the dialogs would and answers for the
// user: the folder picker's choice, the customisation dialog's result.
class FakeView : public OutputSettingsView {
 public:
  // Fields live in maps keyed by control id. Text gives an empty string for an id never set, just
  // as Checked gives false and ListSelection gives -1.
  void SetText(int id, const std::string& text) override { texts[id] = text; }
  std::string Text(int id) const override { return texts.count(id) ? texts.at(id) : std::string(); }
  void SetChecked(int id, bool checked) override { checks[id] = checked; }
  bool Checked(int id) const override { return checks.count(id) && checks.at(id); }
  // A selection outside the items is stored as -1, e.g. selecting 8 in the eight-entry thread list
  // reads back as no selection.
  void SetList(int id, const std::vector<std::string>& items, int selected) override {
    lists[id] = items;
    selection[id] = selected >= 0 && selected < static_cast<int>(items.size()) ? selected : -1;
  }
  int ListSelection(int id) const override { return selection.count(id) ? selection.at(id) : -1; }
  // Each call records its title and returns `picked`. An empty `picked` plays the user cancelling
  // the picker.
  std::string PickFolder(const std::string& title) override {
    pickerTitles.push_back(title);
    return picked;
  }
  // ended stays -1 until the logic ends the dialog, then holds 1 for OK or 0 for Cancel.
  void EndDialog(bool ok) override { ended = ok ? 1 : 0; }
  // The face joins text and icon as "text #icon", so a test compares it with a profile's descShort
  // and category.
  void SetProfileFace(const std::string& text, int icon) override { face = text + " #" + std::to_string(icon); }
  void SetQuickSettings(const QuickSettingList& list) override {
    quick = list;
    // Counting fills lets a test tell whether the quick setting list was sent again.
    ++quickFills;
  }
  void ShowBeforeRecordingBox(bool show) override { boxShown = show; }
  // Every open is counted. When customizeOk is set, onCustomize runs first to play the changes
  // made inside the customisation dialog, then OK is reported.
  bool OpenCustomization() override {
    ++customizations;
    if (customizeOk) onCustomize();
    return customizeOk;
  }
  // The folder is recorded and the open always reports 1, the value the logic is expected to log.
  int OpenFolder(const std::string& folder) override {
    opened.push_back(folder);
    return 1;
  }

  std::map<int, std::string> texts;
  std::map<int, bool> checks;
  std::map<int, std::vector<std::string>> lists;
  std::map<int, int> selection;
  std::vector<std::string> pickerTitles;
  std::string picked;
  int ended = -1;
  std::string face;
  QuickSettingList quick;
  int quickFills = 0;
  // Empty until the logic says whether the box shows, so "never told" differs from "told to hide".
  std::optional<bool> boxShown;
  bool customizeOk = false;
  // Defaults to doing nothing, so OpenCustomization can call it whether or not a test set it.
  std::function<void()> onCustomize = [] {};
  int customizations = 0;
  std::vector<std::string> opened;
};

class GeneralSettingsTest : public ::testing::Test {
 protected:
  GeneralSettingsTest() { settings.outputFolder = "/home/u/Videos/TarnOrvane/"; }
  AppSettings settings;
  FakeView view;
  // Declared after settings and view, so both exist before the logic is constructed with them.
  GeneralSettingsLogic logic{settings, view};
};

TEST_F(GeneralSettingsTest, InitShowsEveryField) {
  // DVD Player is expected only for start screen 0; any other value picks List Dialog. Preview is
  // ticked for any nonzero value, and the thread list selects threads minus one, e.g. 8 threads
  // selects index 7.
  struct Case {
    int startScreen, threads, preview, fastForward, shutdown;
    bool dvdPlayer, previewTicked;
  } cases[] = {
      {0, 2, 0, 1, 0, true, false},
      {1, 8, 2, 0, 7, false, true},  // 2: a fresh install's preview value
      {5, 1, 1, 1, 1, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.startScreen);
    settings.startScreen = c.startScreen;
    settings.encoderThreads = c.threads;
    settings.displayVideoWhenConvert = c.preview;
    settings.fastForwardToMainMovie = c.fastForward;
    settings.shutdownComputer = c.shutdown;
    // Init runs again for each case on the same view, so every field must be rewritten, not only
    // those that differ from the previous case.
    logic.Init();
    EXPECT_EQ(view.Text(kIdGeneralOutputFolder), "/home/u/Videos/TarnOrvane/");
    EXPECT_EQ(view.lists[kIdGeneralThreads], (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8"}));
    EXPECT_EQ(view.ListSelection(kIdGeneralThreads), c.threads - 1);
    EXPECT_EQ(view.Checked(kIdGeneralDvdPlayer), c.dvdPlayer);
    EXPECT_EQ(view.Checked(kIdGeneralListDialog), !c.dvdPlayer);
    EXPECT_EQ(view.Checked(kIdGeneralPreview), c.previewTicked);
    EXPECT_EQ(view.Checked(kIdGeneralFastForward), c.fastForward != 0);
    EXPECT_EQ(view.Checked(kIdGeneralShutdown), c.shutdown != 0);
  }
}

TEST_F(GeneralSettingsTest, SaveWritesTheFieldsAndTheStartScreenPairExcludesItself) {
  settings.startScreen = 5;
  settings.displayVideoWhenConvert = 2;
  logic.Init();
  // The fake view does not make the radio buttons exclusive, so clearing the other button here is
  // the logic's own work.
  logic.Clicked(kIdGeneralDvdPlayer);
  EXPECT_TRUE(view.Checked(kIdGeneralDvdPlayer));
  EXPECT_FALSE(view.Checked(kIdGeneralListDialog));
  logic.Clicked(kIdGeneralListDialog);
  EXPECT_FALSE(view.Checked(kIdGeneralDvdPlayer));
  view.SetText(kIdGeneralOutputFolder, "/srv/films");
  view.SetChecked(kIdGeneralFastForward, false);
  view.SetChecked(kIdGeneralShutdown, true);
  // Index 5 of the list "1" to "8" is the entry "6", hence six threads after Save.
  view.selection[kIdGeneralThreads] = 5;
  // Save writes normalised values. Start screen 5 becomes 1, the preview value 2 becomes 1 because
  // the box stays ticked, and the folder gains a closing slash.
  logic.Clicked(kIdSettingsDialogOk);
  EXPECT_EQ(view.ended, 1);
  EXPECT_EQ(settings.startScreen, 1);  // "List Dialog": the title ripper window next time
  EXPECT_EQ(settings.outputFolder, "/srv/films/");
  EXPECT_EQ(settings.fastForwardToMainMovie, 0);
  EXPECT_EQ(settings.shutdownComputer, 1);
  EXPECT_EQ(settings.encoderThreads, 6);
  EXPECT_EQ(settings.displayVideoWhenConvert, 1);

  // A second Save through the same logic object still works and swaps the start screen back to 0.
  logic.Clicked(kIdGeneralDvdPlayer);
  view.SetText(kIdGeneralOutputFolder, "");  // an emptied field keeps the folder
  logic.Clicked(kIdSettingsDialogOk);
  EXPECT_EQ(settings.startScreen, 0);
  EXPECT_EQ(settings.outputFolder, "/srv/films/");
}

// Cancel must end the dialog with 0 and leave the record as it was, even with the start screen,
// folder and shutdown box changed in the view.
TEST_F(GeneralSettingsTest, CancelChangesNothing) {
  const AppSettings before = settings;
  logic.Init();
  logic.Clicked(kIdGeneralListDialog);
  view.SetText(kIdGeneralOutputFolder, "/elsewhere/");
  view.SetChecked(kIdGeneralShutdown, true);
  logic.Clicked(kIdSettingsDialogCancel);
  EXPECT_EQ(view.ended, 0);
  EXPECT_EQ(settings.startScreen, before.startScreen);
  EXPECT_EQ(settings.outputFolder, before.outputFolder);
  EXPECT_EQ(settings.shutdownComputer, before.shutdownComputer);
}

TEST_F(GeneralSettingsTest, TheFolderPickerFillsTheFieldWithOneClosingSlash) {
  logic.Init();
  // One slash is added only when the pick lacks one, so "/" stays "/".
  struct Case {
    const char* picked;
    const char* shown;
  } cases[] = {{"/media/disk/films", "/media/disk/films/"}, {"/media/disk/", "/media/disk/"}, {"/", "/"}};
  for (const Case& c : cases) {
    view.picked = c.picked;
    logic.Clicked(kIdGeneralBrowse);
    EXPECT_EQ(view.Text(kIdGeneralOutputFolder), c.shown);
  }
  view.picked.clear();  // Cancel
  logic.Clicked(kIdGeneralBrowse);
  EXPECT_EQ(view.Text(kIdGeneralOutputFolder), "/");
  // Four clicks, each asking with the same title, including the cancelled one.
  EXPECT_EQ(view.pickerTitles, std::vector<std::string>(4, "Select output folder"));
  EXPECT_EQ(settings.outputFolder, "/home/u/Videos/TarnOrvane/");  // only Save takes it
}

// The text is trimmed first, then cut at its first dot, and forbidden characters become '_'. So "x
// y .mp4" keeps the space before the dot and "my.film.mp4" gives "my". An empty part before a dot
// gives "Unknow", while text with no dot that trims to nothing stays empty.
TEST(OutputStemTest, TheFileNameGivesTheStem) {
  struct Case {
    const char* text;
    const char* stem;
  } cases[] = {
      {".hidden.mp4", "Unknow"},  {".", "Unknow"},           {"clip.mp4", "clip"},
      {"my.film.mp4", "my"},      {"a:b?c", "a_b_c"},        {"  spaced name  ", "spaced name"},
      {"x y .mp4", "x y "},       {"a\"b\\c*d<e>f|g/h", "a_b_c_d_e_f_g_h"},
      {"dir/x.mp4", "dir_x"},     {"   ", ""},               {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(OutputStemFromFileName(c.text), c.stem) << c.text;
}

class OutputSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The catalogue comes from the source tree's data folder. Profile 0 is made current, and its
    // pointer, owned by the catalogue, is what the tests compare against.
    ASSERT_TRUE(catalogue.Load(test::SourceDir() + "data/"));
    settings.outputFolder = out.path();
    catalogue.SelectProfileById(0);
    profile = catalogue.CurrentProfile();
    ASSERT_NE(profile, nullptr);
  }

  test::TempDir out;
  ProfileCatalogue catalogue;
  AppSettings settings;
  AVOutputProfile* profile = nullptr;
  FakeView view;
};

TEST_F(OutputSettingsTest, InitShowsTheProfileTheNameAndTheBoxOnlyBeforeARecording) {
  for (bool before : {true, false}) {
    SCOPED_TRACE(before);
    // The name is cleared on each pass because Init writes the default name "Unknow" and its path
    // into the record at once, not only on OK.
    settings.outputName.clear();
    settings.videoAspectOption = 1;
    settings.displayOutputSetting = 0;
    OutputSettingsLogic logic(settings, catalogue, view, before);
    logic.Init();
    EXPECT_EQ(view.face, profile->descShort + " #" + std::to_string(profile->category));
    EXPECT_EQ(view.Text(kIdOutputFileName), "Unknow." + profile->ext);
    EXPECT_EQ(settings.outputName, "Unknow");
    EXPECT_EQ(settings.outputPath, out.path() + "Unknow." + profile->ext);
    EXPECT_EQ(view.Text(kIdOutputFolder), out.path());
    EXPECT_EQ(view.lists[kIdOutputAspect], (std::vector<std::string>{"Keep Original Aspect", "Zoom To Full Screen"}));
    // Aspect option 1 selects "Zoom To Full Screen", index 1 of the two entries.
    EXPECT_EQ(view.ListSelection(kIdOutputAspect), 1);
    EXPECT_FALSE(view.Checked(kIdOutputBeforeRecording));
    // The box is shown only when the dialog opens before a recording. With displayOutputSetting 0
    // it starts unticked either way.
    EXPECT_EQ(view.boxShown, before);
    EXPECT_EQ(view.quick.names.size(), profile->quickSettings.size());
    EXPECT_EQ(view.quick.selected, profile->currentQuickSetting.id);
  }
  // A stored name is shown with the current profile's extension.
  settings.outputName = "clip";
  OutputSettingsLogic logic(settings, catalogue, view, true);
  logic.Init();
  EXPECT_EQ(view.Text(kIdOutputFileName), "clip." + profile->ext);
}

TEST_F(OutputSettingsTest, OkTakesTheFieldsAndCancelLeavesThemButKeepsTheQuickSetting) {
  // The before-recording box starts ticked here, so unticking it before OK must write 0.
  settings.displayOutputSetting = 1;
  {
    // This first logic lives only inside its block, so the second one below starts from the record
    // Cancel left.
    OutputSettingsLogic logic(settings, catalogue, view, true);
    logic.Init();
    // The last quick setting, which gives a change the test can see in the profile.
    const int quick = static_cast<int>(profile->quickSettings.size()) - 1;
    logic.QuickSettingChosen(quick);
    view.SetText(kIdOutputFileName, "holiday.avi");
    view.SetText(kIdOutputFolder, out.path() + "sub");
    view.selection[kIdOutputAspect] = 1;
    // Cancel leaves the name, folder and aspect option as they were, despite the edited fields.
    logic.Clicked(kIdSettingsDialogCancel);
    EXPECT_EQ(view.ended, 0);
    EXPECT_EQ(settings.outputName, "Unknow");
    EXPECT_EQ(settings.outputFolder, out.path());
    EXPECT_EQ(settings.videoAspectOption, 0);
    // The quick setting acted on the catalogue at once.
    EXPECT_EQ(profile->currentQuickSetting.id, quick);
  }
  OutputSettingsLogic logic(settings, catalogue, view, true);
  logic.Init();
  view.SetText(kIdOutputFileName, "holiday.avi");
  view.SetText(kIdOutputFolder, out.path() + "sub");
  view.selection[kIdOutputAspect] = 1;
  view.SetChecked(kIdOutputBeforeRecording, false);
  // The target name is already taken, so OK chooses "holiday_0" instead. The typed ".avi" gives
  // way to the profile's extension, and the folder gains a closing slash.
  test::WriteFile(out / "sub/holiday." + profile->ext, "taken");
  logic.Clicked(kIdSettingsDialogOk);
  EXPECT_EQ(view.ended, 1);
  EXPECT_EQ(settings.outputName, "holiday");
  EXPECT_EQ(settings.outputFolder, out.path() + "sub/");
  EXPECT_EQ(settings.outputPath, out.path() + "sub/holiday_0." + profile->ext);
  EXPECT_EQ(settings.videoAspectOption, 1);
  EXPECT_EQ(settings.displayOutputSetting, 0);
}

TEST_F(OutputSettingsTest, AChangedProfileRefillsTheQuickSettingsAndTheTvProfileOpensTheCustomisation) {
  OutputSettingsLogic logic(settings, catalogue, view, false);
  logic.Init();
  const int fills = view.quickFills;
  // Profile 10 is expected to open the customisation by itself; profile 0 is not, as the second
  // post shows.
  catalogue.SelectProfileById(10);
  ASSERT_EQ(catalogue.CurrentProfile()->listIndex, 10);
  // The change reaches the logic only through its message queue, so the message must be pumped
  // before anything is checked.
  logic.Queue().Post(UM_PROFILE_CHANGED);
  platform::PumpMessages();
  EXPECT_EQ(view.quickFills, fills + 1);
  EXPECT_EQ(view.customizations, 1);
  EXPECT_EQ(view.quick.names.size(), catalogue.CurrentProfile()->quickSettings.size());

  catalogue.SelectProfileById(0);
  logic.Queue().Post(UM_PROFILE_CHANGED);
  platform::PumpMessages();
  EXPECT_EQ(view.customizations, 1);
}

// After OK in the customisation the bit rates it chose stay, even though
// the quick setting list is shown again.
TEST_F(OutputSettingsTest, CustomisationOkKeepsItsBitRates) {
  OutputSettingsLogic logic(settings, catalogue, view, false);
  logic.Init();
  // The last entry of the video bit rate list.
  const int vb = profile->videoBitrate.valueListCount - 1;
  view.onCustomize = [&] {
    // Every value item's current position is copied first, so ApplyProfileChoices changes only
    // item 2, which the check below reads back as the video bit rate.
    std::array<int, 10> positions{};
    for (size_t i = 0; i < kProfileValueItems.size(); ++i)
      positions[i] = ((*profile).*kProfileValueItems[i].member).listIndex;
    positions[2] = vb;
    ProfileCatalogue::ApplyProfileChoices(*profile, positions, 100.0f);
  };
  view.customizeOk = true;
  const int fills = view.quickFills;
  logic.Clicked(kIdOutputCustomize);
  // OK in the customisation refills the quick setting list once, yet the chosen bit rate survives
  // the refill.
  EXPECT_EQ(view.quickFills, fills + 1);
  EXPECT_EQ(profile->videoBitrate.listIndex, vb);
  view.customizeOk = false;
  // A cancelled customisation is still counted but sends no new quick setting list.
  logic.Clicked(kIdOutputCustomize);
  EXPECT_EQ(view.quickFills, fills + 1);
  EXPECT_EQ(view.customizations, 2);
}

TEST_F(OutputSettingsTest, BrowseTellsTheDialogAndOpenFolderMakesTheFolderAndLogsTheResult) {
  OutputSettingsLogic logic(settings, catalogue, view, true);
  logic.Init();
  view.picked = out.path() + "picked";
  logic.Clicked(kIdOutputFolderBrowse);
  // A picked folder gains its closing slash in the field.
  EXPECT_EQ(view.Text(kIdOutputFolder), out.path() + "picked/");
  EXPECT_EQ(view.pickerTitles, std::vector<std::string>{"Select output folder"});
  EXPECT_EQ(platform::PumpMessages(), 1);  // UM_OUTPUT_FOLDER_CHANGED, handled without a change
  EXPECT_EQ(view.Text(kIdOutputFolder), out.path() + "picked/");

  test::LogCapture log;
  view.SetText(kIdOutputFolder, out.path() + "new/deeper/");
  logic.Clicked(kIdOutputOpenFolder);
  // Opening creates every missing level of the path before handing it to the view.
  EXPECT_TRUE(platform::IsFolder(out.path() + "new/deeper/"));
  EXPECT_EQ(view.opened, std::vector<std::string>{out.path() + "new/deeper/"});
  EXPECT_TRUE(log.Contains("Open Output folder resault:1.\n"));
  // A file of that name is left alone.
  test::WriteFile(out / "plain", "x");
  view.SetText(kIdOutputFolder, out.path() + "plain");
  logic.Clicked(kIdOutputOpenFolder);
  EXPECT_EQ(test::ReadFile(out / "plain"), "x");
  EXPECT_EQ(settings.outputFolder, out.path());  // nothing taken before OK
}

}  // namespace
}  // namespace tarn

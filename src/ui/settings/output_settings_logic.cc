/*
 * Drives the output settings dialog through an abstract view. Init fills the fields from the
 * settings and the current profile. Button clicks and quick-setting choices arrive through Clicked
 * and QuickSettingChosen. Profile and folder changes come back as messages on the dialog's own
 * queue and are handled by Handle. Ok reads every field back into the settings and recomposes the
 * recorder path with the current profile's extension. Cancel ends the dialog without writing
 * anything.
 */
#include "ui/settings/output_settings_logic.h"

#include "app/log.h"
#include "app/settings.h"
#include "app/user_messages.h"
#include "jobs/output_naming.h"
#include "platform/paths.h"
#include "profiles/profile_catalogue.h"
#include "ui/profile_menu/customize_settings_logic.h"
#include "ui/profile_menu/profile_menu_logic.h"

namespace tarn {

namespace {

// A profile at this list index opens the customisation dialog as soon as it becomes current (see
// ProfileChanged).
constexpr int kCustomizeAtOnceProfile = 10;
// Stem used when the file name field starts with a dot, so there is no text before it.
constexpr const char* kNameStemless = "Unknow";

// Maps each character that cannot appear in a file name to '_' and passes every other one through,
// so "a:b?" becomes "a_b_".
char SafeNameChar(char c) {
  switch (c) {
    case '?': case '"': case '\\': case '/': case '*': case ':': case '<': case '>': case '|': return '_';
    default: return c;
  }
}

}  // namespace

// Examples: "clip.mp4" gives "clip", "a/b.mp4" gives "a_b", ".mp4" gives "Unknow", and "  my:clip
// " gives "my_clip". Only the dotless branch trims spaces and replaces the full unsafe set; the
// dotted branch replaces just '/'.
std::string OutputStemFromFileName(const std::string& text) {
  const size_t dot = text.find('.');
  if (dot == 0) return kNameStemless;
  if (dot != std::string::npos) {
    std::string stem = text.substr(0, dot);
    for (char& c : stem)
      if (c == '/') c = '_';
    return stem;
  }
  const size_t first = text.find_first_not_of(' ');
  // An empty or all-space text returns an empty stem here, before the substring below could be
  // computed from npos.
  if (first == std::string::npos) return {};
  // Length is the last non-space position minus the first plus one: "  ab " has first 2 and last
  // 3, giving length 2 and "ab".
  std::string stem = text.substr(first, text.find_last_not_of(' ') - first + 1);
  for (char& c : stem) c = SafeNameChar(c);
  return stem;
}

// The queue's handler captures this, so the logic object must outlive any message posted to
// queue_.
OutputSettingsLogic::OutputSettingsLogic(AppSettings& settings, ProfileCatalogue& catalogue,
                                         OutputSettingsView& view, bool beforeRecording)
    : settings_(settings),
      catalogue_(catalogue),
      view_(view),
      beforeRecording_(beforeRecording),
      queue_([this](const platform::Message& m) { return Handle(m); }) {}

// Empty when the catalogue has no current profile.
std::string OutputSettingsLogic::ProfileExt() const {
  const AVOutputProfile* p = catalogue_.CurrentProfile();
  return p ? p->ext : std::string();
}

// The profile face and quick settings are skipped when there is no current profile; the other
// fields are filled either way.
void OutputSettingsLogic::Init() {
  if (const AVOutputProfile* p = catalogue_.CurrentProfile()) {
    view_.SetProfileFace(p->descShort, SelectorIcon(*p));
    view_.SetQuickSettings(QuickSettingsOf(*p));
  }
  ComposeRecorderPath(settings_, ProfileExt(), false);
  // With no current profile the extension is empty, so the field shows the name followed by a bare
  // ".".
  view_.SetText(kIdOutputFileName, settings_.outputName + "." + ProfileExt());
  view_.SetText(kIdOutputFolder, settings_.outputFolder);
  // The stored aspect option selects the entry; a value outside the two choices leaves nothing
  // selected.
  view_.SetList(kIdOutputAspect, {kVideoAspectChoices.begin(), kVideoAspectChoices.end()},
                settings_.videoAspectOption);
  // Any nonzero stored value shows as checked.
  view_.SetChecked(kIdOutputBeforeRecording, settings_.displayOutputSetting != 0);
  view_.ShowBeforeRecordingBox(beforeRecording_);
}

// Returns 1 for the two messages this dialog consumes and 0 for any other.
intptr_t OutputSettingsLogic::Handle(const platform::Message& message) {
  switch (message.message) {
    case UM_PROFILE_CHANGED: ProfileChanged(); return 1;
    case UM_OUTPUT_FOLDER_CHANGED: return 1;  // the field already shows the folder
    default: return 0;
  }
}

void OutputSettingsLogic::Clicked(int id) {
  switch (id) {
    case kIdOutputFolderBrowse: BrowseFolder(); break;
    case kIdOutputCustomize: Customize(); break;
    case kIdOutputOpenFolder: OpenOutputFolder(); break;
    case kIdSettingsDialogOk: Ok(); break;
    case kIdSettingsDialogCancel: view_.EndDialog(false); break;
    default: break;
  }
}

// The list position goes straight to the catalogue, with no range check here.
void OutputSettingsLogic::QuickSettingChosen(int position) { catalogue_.ChooseQuickSetting(position); }

// Without a current profile nothing changes; otherwise the quick-setting list is rebuilt before
// customisation may open for the special profile.
void OutputSettingsLogic::ProfileChanged() {
  const AVOutputProfile* p = catalogue_.CurrentProfile();
  if (!p) return;
  view_.SetQuickSettings(QuickSettingsOf(*p));
  if (p->listIndex == kCustomizeAtOnceProfile) Customize();
}

// After OK the dialog keeps the bit rates the customisation chose and shows
// the quick settings again.
void OutputSettingsLogic::Customize() {
  if (view_.OpenCustomization()) view_.SetQuickSettings(RefreshAfterCustomize(catalogue_));
}

// An empty result means the picker was cancelled and leaves the field unchanged. The posted
// message is only acknowledged by Handle.
void OutputSettingsLogic::BrowseFolder() {
  const std::string picked = view_.PickFolder(kSelectOutputFolderTitle);
  if (picked.empty()) return;
  view_.SetText(kIdOutputFolder, PickedFolderText(picked));
  queue_.Post(UM_OUTPUT_FOLDER_CHANGED);
}

// The folder is made when nothing of that name exists, then shown in the
// file manager.
void OutputSettingsLogic::OpenOutputFolder() {
  // The folder is taken from the field, not the settings, so an unsaved edit is what gets created
  // and opened.
  const std::string folder = view_.Text(kIdOutputFolder);
  if (!folder.empty() && !platform::FileExists(folder)) platform::MakeFolders(folder);
  Log(kLogInfo, "Open Output folder resault:%d.\n", view_.OpenFolder(folder));
}

void OutputSettingsLogic::Ok() {
  // With no selection (-1) the stored aspect option is kept.
  if (const int aspect = view_.ListSelection(kIdOutputAspect); aspect >= 0) settings_.videoAspectOption = aspect;
  // The stem replaces the stored name even when it is empty; for example, a field holding only
  // spaces stores an empty name.
  settings_.outputName = OutputStemFromFileName(view_.Text(kIdOutputFileName));
  // The folder keeps its closing "/" so the recording lands inside it; an
  // emptied field keeps the folder there was.
  if (const std::string folder = view_.Text(kIdOutputFolder); !folder.empty())
    settings_.outputFolder = platform::WithTrailingSlash(folder);
  // Recomposed only after the name and folder are stored, so the path is built from the new
  // values.
  ComposeRecorderPath(settings_, ProfileExt(), false);
  settings_.displayOutputSetting = view_.Checked(kIdOutputBeforeRecording) ? 1 : 0;
  view_.EndDialog(true);
}

}  // namespace tarn

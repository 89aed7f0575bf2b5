/*
 * Backs the customisation dialog. Init fills the format, genre, metadata and value lists from the
 * catalogue and settings, and each user action updates the held positions, quick setting, volume
 * and genre while moving the view's selections to match. Value controls are addressed by index
 * into kValueControls, and index i there reads and writes the same item as kProfileValueItems[i].
 * Ok writes the positions and volume into the current profile and copies the metadata texts and
 * genre into the settings.
 */
#include "ui/profile_menu/customize_settings_logic.h"

#include "app/settings.h"
#include "profiles/profile_catalogue.h"

namespace tarn {
namespace {

// Profile identifiers (listIndex values) that change the layout: 10 adds TV mode and aspect rows,
// 111 adds only aspect, 300 and up are audio-only, and 302 also shows metadata.
constexpr int kTvProfile = 10;
constexpr int kAspectProfile = 111;
constexpr int kFirstAudioProfile = 300;
constexpr int kTaggedAudioProfile = 302;

// The value lists in the order of the held positions, with their controls
// and the unit shown after each value.
struct ValueControl {
  int id;
  const char* suffix;
};
constexpr std::array<ValueControl, 10> kValueControls = {{
    {kIdSettingsVideoCodec, ""},
    {kIdSettingsVideoSize, ""},
    {kIdSettingsVideoQuality, " KBPS"},
    {kIdSettingsFrameRate, ""},
    {kIdSettingsTvMode, ""},
    {kIdSettingsAudioCodec, ""},
    {kIdSettingsAudioQuality, " KBPS"},
    {kIdSettingsFrequency, " HZ"},
    {kIdSettingsChannel, ""},
    {kIdSettingsAspect, ""},
}};
// Indices into kValueControls that other choices move; for example, a choice at index 4 (TV mode)
// moves items 1 and 3.
constexpr size_t kSizeItem = 1, kVideoBitrateItem = 2, kFrameRateItem = 3, kTvModeItem = 4, kAudioBitrateItem = 6;

// Style 1 fixes a value, 5 lets the user choose; others leave the control.
void ApplyStyle(CustomizeSettingsView& view, int id, int style) {
  if (style == 1) view.EnableControl(id, false);
  if (style == 5) view.EnableControl(id, true);
}

// For example, 150 gives "150%".
std::string Percent(int volume) { return std::to_string(volume) + "%"; }

struct MetadataField {
  int id;
  std::string AppSettings::*member;
};
// The text fields that Init copies from the settings and Ok copies back; the genre is a list, so
// it is held separately in genre_.
constexpr std::array<MetadataField, 5> kMetadataFields = {{
    {kIdSettingsAuthor, &AppSettings::author},
    {kIdSettingsAlbum, &AppSettings::album},
    {kIdSettingsYear, &AppSettings::year},
    {kIdSettingsComment, &AppSettings::comment},
    {kIdSettingsTrack, &AppSettings::track},
}};

}  // namespace

const std::array<SettingsRow, 19> kSettingsRows = {{
    {kIdSettingsOutputFormat, "Output Format:"},
    {kIdSettingsQuick, "Profile Settings:"},
    {kIdSettingsVideoCodec, "Video Codec:"},
    {kIdSettingsVideoQuality, "Video Quality:"},
    {kIdSettingsVideoSize, "Video Size:"},
    {kIdSettingsFrameRate, "Frame Rate:"},
    {kIdSettingsAspect, "Aspect:"},
    {kIdSettingsTvMode, "TV Mode:"},
    {kIdSettingsAudioCodec, "Audio Codec:"},
    {kIdSettingsAudioQuality, "Audio Quality:"},
    {kIdSettingsFrequency, "Frequency:"},
    {kIdSettingsChannel, "Channel:"},
    {kIdSettingsVolume, "Volume:"},
    {kIdSettingsAuthor, "Author:"},
    {kIdSettingsAlbum, "Album:"},
    {kIdSettingsGenre, "Genre:"},
    {kIdSettingsYear, "Year:"},
    {kIdSettingsComment, "Comment:"},
    {kIdSettingsTrack, "Track:"},
}};

SettingsLayout SettingsLayoutFor(int listIndex) {
  SettingsLayout l;
  // For example, 302 gives no video rows but audio and metadata rows and the taller dialog, while
  // 300 gives audio rows only.
  if (listIndex >= kFirstAudioProfile) {
    l.videoRows = false;
    l.metadataRows = l.taller = listIndex == kTaggedAudioProfile;
    return l;
  }
  // For example, 10 shows aspect and TV mode and is taller, 111 shows aspect only, and other video
  // profiles keep the defaults.
  l.aspectRow = listIndex == kTvProfile || listIndex == kAspectProfile;
  l.tvModeRow = l.taller = listIndex == kTvProfile;
  return l;
}

bool SettingsRowShown(const SettingsLayout& l, int id) {
  switch (id) {
    case kIdSettingsOutputFormat: return l.outputFormat;
    case kIdSettingsVideoCodec:
    case kIdSettingsVideoQuality:
    case kIdSettingsVideoSize:
    case kIdSettingsFrameRate: return l.videoRows;
    // Both need the video rows as well, so an audio layout hides them whatever their own flags
    // say.
    case kIdSettingsAspect: return l.videoRows && l.aspectRow;
    case kIdSettingsTvMode: return l.videoRows && l.tvModeRow;
    case kIdSettingsAudioCodec:
    case kIdSettingsAudioQuality:
    case kIdSettingsFrequency:
    case kIdSettingsChannel: return l.audioRows;
    case kIdSettingsAuthor:
    case kIdSettingsAlbum:
    case kIdSettingsGenre:
    case kIdSettingsYear:
    case kIdSettingsComment:
    case kIdSettingsTrack: return l.metadataRows;
    default: return true;  // quick settings and volume
  }
}

CustomizeSettingsLogic::CustomizeSettingsLogic(ProfileCatalogue& catalogue, AppSettings& settings,
                                               CustomizeSettingsView& view)
    : catalogue_(catalogue), settings_(settings), view_(view) {}

const AVOutputProfile* CustomizeSettingsLogic::Shown() const {
  // Null when shown_ lies outside the catalogue, for example with an empty catalogue or a current
  // index of -1.
  if (shown_ < 0 || static_cast<size_t>(shown_) >= catalogue_.profiles.size()) return nullptr;
  return catalogue_.profiles[static_cast<size_t>(shown_)].get();
}

void CustomizeSettingsLogic::Init() {
  ResetVolume();
  std::vector<std::string> formats;
  for (const auto& p : catalogue_.profiles) formats.push_back(p->descLong);
  view_.SetListItems(kIdSettingsOutputFormat, formats);
  shown_ = catalogue_.currentProfile;
  view_.SelectListItem(kIdSettingsOutputFormat, shown_);

  // A stored genre out of range falls back to kDefaultGenre, which keeps kGenreNames[genre_] in Ok
  // within bounds.
  genre_ = settings_.genreIndex >= 0 && settings_.genreIndex < kGenreCount ? settings_.genreIndex : kDefaultGenre;
  view_.SetListItems(kIdSettingsGenre, std::vector<std::string>(kGenreNames.begin(), kGenreNames.end()));
  view_.SelectListItem(kIdSettingsGenre, genre_);
  for (const MetadataField& f : kMetadataFields) view_.SetText(f.id, settings_.*f.member);

  if (const AVOutputProfile* p = Shown()) FillValueControls(*p);
  const AVOutputProfile* current = catalogue_.CurrentProfile();
  // The layout follows the catalogue's current profile, using 0 (a plain video layout) when there
  // is none.
  view_.ApplyLayout(SettingsLayoutFor(current ? current->listIndex : 0));
}

void CustomizeSettingsLogic::FillValueControls(const AVOutputProfile& p) {
  const QuickSettingList quick = QuickSettingsOf(p);
  view_.SetListItems(kIdSettingsQuick, quick.names);
  view_.SelectListItem(kIdSettingsQuick, quick.selected);
  // Switching format resets the held quick setting to that profile's current one.
  quick_ = quick.selected;
  if (quick.enable >= 0) view_.EnableControl(kIdSettingsQuick, quick.enable == 1);

  for (size_t i = 0; i < kValueControls.size(); ++i) {
    // Each list starts at the profile's own listIndex, which is copied into positions_ so that Ok
    // writes back unchanged values.
    const ProfileValueItem& item = p.*kProfileValueItems[i].member;
    std::vector<std::string> texts;
    for (const auto& v : item.valueList) texts.push_back(v->value + kValueControls[i].suffix);
    view_.SetListItems(kValueControls[i].id, texts);
    view_.SelectListItem(kValueControls[i].id, item.listIndex);
    positions_[i] = item.listIndex;
    ApplyStyle(view_, kValueControls[i].id, item.style);
  }
  // The TV profile's size and frame rate follow its TV mode only.
  if (p.listIndex == kTvProfile) {
    view_.EnableControl(kIdSettingsVideoSize, false);
    view_.EnableControl(kIdSettingsFrameRate, false);
  }
  // In Init this profile volume stays shown because ResetVolume ran first; after a format change,
  // ListChosen resets it to 100 straight away.
  volume_ = static_cast<int>(p.volume);
  view_.SetVolume(volume_, Percent(volume_));
}

void CustomizeSettingsLogic::Move(size_t item, int position) {
  positions_[item] = position;
  view_.SelectListItem(kValueControls[item].id, position);
}

void CustomizeSettingsLogic::ResetVolume() {
  volume_ = 100;
  view_.SetVolume(volume_, Percent(volume_));
}

void CustomizeSettingsLogic::ListChosen(int id, int position) {
  if (id == kIdSettingsOutputFormat) {
    // A negative position or one past the list shows the first profile; for example, 3 of 5
    // profiles shows index 3.
    shown_ = position <= 0 || static_cast<size_t>(position) >= catalogue_.profiles.size() ? 0 : position;
    if (const AVOutputProfile* p = Shown()) FillValueControls(*p);
    ResetVolume();
    return;
  }
  if (id == kIdSettingsGenre) {
    if (position >= 0 && position < kGenreCount) genre_ = position;
    return;
  }
  const AVOutputProfile* p = Shown();
  if (!p) return;
  if (id == kIdSettingsQuick) {
    if (position < 0 || static_cast<size_t>(position) >= p->quickSettings.size()) return;
    quick_ = position;
    // A quick setting moves only the video and audio bit rate lists, to that setting's vb and ab
    // positions.
    Move(kVideoBitrateItem, p->quickSettings[static_cast<size_t>(position)]->vb);
    Move(kAudioBitrateItem, p->quickSettings[static_cast<size_t>(position)]->ab);
    ResetVolume();
    return;
  }
  for (size_t i = 0; i < kValueControls.size(); ++i) {
    if (kValueControls[i].id != id) continue;
    positions_[i] = position;
    if (i != kTvModeItem || position < 0 || static_cast<size_t>(position) >= p->tvMode.valueList.size()) return;
    // The TV standard decides the frame rate and the picture size.
    const std::string& mode = p->tvMode.valueList[static_cast<size_t>(position)]->value;
    // Choosing NTSC selects frame rate 1 and size 0, and PAL does the reverse; any other mode
    // string moves nothing.
    if (mode == "NTSC") {
      Move(kFrameRateItem, 1);
      Move(kSizeItem, 0);
    } else if (mode == "PAL") {
      Move(kFrameRateItem, 0);
      Move(kSizeItem, 1);
    }
    return;
  }
}

void CustomizeSettingsLogic::VolumeChanged(int position) {
  volume_ = position;
  view_.SetVolume(volume_, Percent(volume_));
}

void CustomizeSettingsLogic::DefaultClicked() {
  const AVOutputProfile* p = Shown();
  if (!p) return;
  // The quick setting returns to the profile's default, and the volume returns to 100 rather than
  // the profile's stored volume.
  for (size_t i = 0; i < kValueControls.size(); ++i) Move(i, (p->*kProfileValueItems[i].member).defaultListIndex);
  quick_ = p->defaultQuickSetting.id;
  view_.SelectListItem(kIdSettingsQuick, quick_);
  ResetVolume();
}

void CustomizeSettingsLogic::Ok() {
  if (AVOutputProfile* p = catalogue_.CurrentProfile()) {
    // The volume is stored as a float; with no current profile, only the metadata and genre are
    // saved.
    ProfileCatalogue::ApplyProfileChoices(*p, positions_, static_cast<float>(volume_));
    catalogue_.SetCurrentQuickSetting(quick_);
  }
  for (const MetadataField& f : kMetadataFields) settings_.*f.member = view_.Text(f.id);
  settings_.genreIndex = genre_;
  settings_.genre = kGenreNames[static_cast<size_t>(genre_)];
  view_.EndDialog(true);
}

void CustomizeSettingsLogic::Cancel() { view_.EndDialog(false); }

QuickSettingList QuickSettingsOf(const AVOutputProfile& p) {
  QuickSettingList list;
  for (const auto& q : p.quickSettings) list.names.push_back(q->name);
  list.selected = p.currentQuickSetting.id;
  // Style 1 gives 0 (disable), 5 gives 1 (enable), and any other style gives -1.
  list.enable = p.quickSettingStyle == 1 ? 0 : p.quickSettingStyle == 5 ? 1 : -1;
  return list;
}

QuickSettingList RefreshAfterCustomize(ProfileCatalogue& catalogue) {
  AVOutputProfile* p = catalogue.CurrentProfile();
  // With no current profile, the list is empty and both selected and enable are -1.
  if (!p) return {};
  // Taken from the profile that Ok updated and handed to the catalogue's setters, so the opener
  // keeps the dialog's bit rates.
  const int vb = p->videoBitrate.listIndex;
  const int ab = p->audioBitrate.listIndex;
  QuickSettingList list = QuickSettingsOf(*p);
  catalogue.SetVideoBitratePosition(vb);
  catalogue.SetAudioBitratePosition(ab);
  return list;
}

}  // namespace tarn

#pragma once
// The customisation dialog ("Settings"): the current profile's value lists,
// its quick settings, the volume and the metadata written into outputs.
// Every choice is held here until OK applies them to the current profile
// of the catalogue (in memory only); Cancel changes nothing.
#include <array>
#include <string>
#include <vector>

namespace tarn {

struct AppSettings;
struct AVOutputProfile;
class ProfileCatalogue;

enum SettingsControlId {
  kIdSettingsOutputFormat = 1021,
  kIdSettingsQuick = 1032,
  kIdSettingsVideoCodec = 1533,
  kIdSettingsVideoQuality = 1538,
  kIdSettingsVideoSize = 1539,
  kIdSettingsFrameRate = 1535,
  kIdSettingsAspect = 1542,
  kIdSettingsTvMode = 1544,
  kIdSettingsAudioCodec = 1536,
  kIdSettingsAudioQuality = 1540,
  kIdSettingsFrequency = 1534,
  kIdSettingsChannel = 1537,
  kIdSettingsVolume = 1545,
  kIdSettingsVolumeText = 1547,
  kIdSettingsAuthor = 1559,
  kIdSettingsAlbum = 1560,
  kIdSettingsGenre = 1556,
  kIdSettingsYear = 1561,
  kIdSettingsComment = 1562,
  kIdSettingsTrack = 1563,
  kIdSettingsDefault = 1550,
  kIdSettingsOk = 1,
  kIdSettingsCancel = 2,
};

constexpr const char* kSettingsTitle = "Settings";
constexpr int kVolumeMin = 10;
constexpr int kVolumeMax = 200;
constexpr int kVolumePage = 10;
constexpr int kGenreCount = 148;
constexpr int kDefaultGenre = 13;  // "Pop"

// The 148 genre names of the ID3v1 list with its common extensions.
extern const std::array<const char*, kGenreCount> kGenreNames;

// The dialog's rows from top to bottom: control id and label.
struct SettingsRow {
  int id;
  const char* label;
};
extern const std::array<SettingsRow, 19> kSettingsRows;

// Which rows the dialog shows for a profile identifier.
struct SettingsLayout {
  bool outputFormat = false;  // always hidden; the quick settings move to the top
  bool videoRows = true;      // codec, quality, size, frame rate
  bool audioRows = true;
  bool aspectRow = false;
  bool tvModeRow = false;
  bool metadataRows = false;
  bool taller = false;
};
SettingsLayout SettingsLayoutFor(int listIndex);
// Whether the row of control `id` is shown under `layout`.
bool SettingsRowShown(const SettingsLayout& layout, int id);

class CustomizeSettingsView {
 public:
  virtual ~CustomizeSettingsView() = default;
  virtual void SetListItems(int id, const std::vector<std::string>& items) = 0;
  virtual void SelectListItem(int id, int position) = 0;
  virtual void EnableControl(int id, bool enable) = 0;
  virtual void ApplyLayout(const SettingsLayout& layout) = 0;
  virtual void SetVolume(int position, const std::string& text) = 0;
  virtual void SetText(int id, const std::string& text) = 0;
  virtual std::string Text(int id) const = 0;
  virtual void EndDialog(bool ok) = 0;
};

class CustomizeSettingsLogic {
 public:
  CustomizeSettingsLogic(ProfileCatalogue& catalogue, AppSettings& settings, CustomizeSettingsView& view);

  void Init();
  // A choice in the list of control `id` (position in that list).
  void ListChosen(int id, int position);
  void VolumeChanged(int position);
  void DefaultClicked();
  void Ok();
  void Cancel();

  // The choices held until OK: value positions in the order video codec,
  // size, video bit rate, frame rate, TV mode, audio codec, audio bit
  // rate, sample rate, channels, aspect; the volume; the quick setting and
  // genre positions.
  const std::array<int, 10>& Positions() const { return positions_; }
  int Volume() const { return volume_; }
  int QuickPosition() const { return quick_; }
  int Genre() const { return genre_; }

 private:
  void FillValueControls(const AVOutputProfile& profile);
  void Move(size_t item, int position);
  void ResetVolume();
  const AVOutputProfile* Shown() const;

  ProfileCatalogue& catalogue_;
  AppSettings& settings_;
  CustomizeSettingsView& view_;
  int shown_ = 0;  // position in the output format list
  std::array<int, 10> positions_{};
  int volume_ = 100;
  int quick_ = 0;
  int genre_ = kDefaultGenre;
};

// After OK, the opener refills its quick-setting list and keeps the bit
// rates the dialog chose: returns the quick setting names and the position
// to select, and sets both bit rates back to the dialog's positions.
struct QuickSettingList {
  std::vector<std::string> names;
  int selected = -1;
  int enable = -1;  // 1 enabled, 0 disabled, -1 unchanged (the style)
};
QuickSettingList QuickSettingsOf(const AVOutputProfile& profile);
QuickSettingList RefreshAfterCustomize(ProfileCatalogue& catalogue);

}  // namespace tarn

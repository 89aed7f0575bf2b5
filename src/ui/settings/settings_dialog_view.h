#pragma once
// What the two settings dialogs need of their widgets: texts, check boxes,
// lists, the folder picker and the end of the dialog. The Qt dialogs
// implement it; tests record the calls and answer for the user.
#include <span>
#include <string>
#include <vector>

namespace tarn {

// The dialogs' shared buttons.
inline constexpr int kIdSettingsDialogOk = 1;
inline constexpr int kIdSettingsDialogCancel = 2;

inline constexpr const char* kSelectOutputFolderTitle = "Select output folder";

// A control of a dialog and its text.
struct SettingsControlText {
  int id;
  const char* text;
};
// The text of control `id` in `texts`; empty when it has none.
const char* ControlText(std::span<const SettingsControlText> texts, int id);

class SettingsDialogView {
 public:
  virtual ~SettingsDialogView() = default;
  virtual void SetText(int id, const std::string& text) = 0;
  virtual std::string Text(int id) const = 0;
  virtual void SetChecked(int id, bool checked) = 0;
  virtual bool Checked(int id) const = 0;
  // Fills list `id` and selects `selected` (none when outside the list).
  virtual void SetList(int id, const std::vector<std::string>& items, int selected) = 0;
  // The selected position, -1 for none.
  virtual int ListSelection(int id) const = 0;
  // The platform's folder picker (folders only) titled `title`, starting
  // at its default place: the chosen folder, or empty when cancelled.
  virtual std::string PickFolder(const std::string& title) = 0;
  virtual void EndDialog(bool ok) = 0;
};

// A folder chosen in the picker as the folder fields hold it: with one
// trailing "/" (a root such as "/" keeps its only one).
std::string PickedFolderText(const std::string& picked);

}  // namespace tarn

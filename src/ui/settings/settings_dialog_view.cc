/*
 * Helpers shared by the settings dialogs: a linear lookup of a control's label, and the folder
 * text kept after picking.
 */
#include "ui/settings/settings_dialog_view.h"

#include "platform/paths.h"

namespace tarn {

const char* ControlText(std::span<const SettingsControlText> texts, int id) {
  for (const SettingsControlText& t : texts)
    if (t.id == id) return t.text;
  return "";
}

std::string PickedFolderText(const std::string& picked) { return platform::WithTrailingSlash(picked); }

}  // namespace tarn

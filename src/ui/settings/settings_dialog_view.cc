#include "ui/settings/settings_dialog_view.h"

#include "platform/paths.h"

namespace tarn {

std::string PickedFolderText(const std::string& picked) { return platform::WithTrailingSlash(picked); }

}  // namespace tarn

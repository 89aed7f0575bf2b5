/*
 * Fills the general settings dialog from the AppSettings record in Init, then answers its clicks.
 * Save copies every control back into the same record and closes the dialog with true. Cancel
 * closes it with false and leaves the record untouched. Init has to run first so that the controls
 * hold the values Save reads back.
 */
#include "ui/settings/general_settings_logic.h"

#include <string>

#include "app/settings.h"
#include "platform/paths.h"

namespace tarn {

void GeneralSettingsLogic::Init() {
  view_.SetText(kIdGeneralOutputFolder, settings_.outputFolder);
  view_.SetChecked(kIdGeneralFastForward, settings_.fastForwardToMainMovie != 0);
  view_.SetChecked(kIdGeneralShutdown, settings_.shutdownComputer != 0);
  std::vector<std::string> threads;
  // The items "1" to "8" sit at index n-1, so 4 encoder threads select index 3.
  for (int n = 1; n <= 8; ++n) threads.push_back(std::to_string(n));
  view_.SetList(kIdGeneralThreads, threads, settings_.encoderThreads - 1);
  // A startScreen of 0 checks DVD Player; any other value checks List Dialog.
  view_.SetChecked(kIdGeneralDvdPlayer, settings_.startScreen == 0);
  view_.SetChecked(kIdGeneralListDialog, settings_.startScreen != 0);
  view_.SetChecked(kIdGeneralPreview, settings_.displayVideoWhenConvert != 0);
}

void GeneralSettingsLogic::Clicked(int id) {
  switch (id) {
    case kIdGeneralBrowse:
      // An empty pick leaves the field as it was.
      if (const std::string picked = view_.PickFolder(kSelectOutputFolderTitle); !picked.empty())
        view_.SetText(kIdGeneralOutputFolder, PickedFolderText(picked));
      break;
    // The two start screens exclude each other.
    case kIdGeneralDvdPlayer:
      view_.SetChecked(kIdGeneralDvdPlayer, true);
      view_.SetChecked(kIdGeneralListDialog, false);
      break;
    case kIdGeneralListDialog:
      view_.SetChecked(kIdGeneralListDialog, true);
      view_.SetChecked(kIdGeneralDvdPlayer, false);
      break;
    case kIdSettingsDialogOk: Save(); break;
    case kIdSettingsDialogCancel: view_.EndDialog(false); break;
    default: break;
  }
}

void GeneralSettingsLogic::Save() {
  // The folder keeps its closing "/" so every output lands inside it; an
  // emptied field keeps the folder there was.
  if (const std::string folder = view_.Text(kIdGeneralOutputFolder); !folder.empty())
    settings_.outputFolder = platform::WithTrailingSlash(folder);
  settings_.fastForwardToMainMovie = view_.Checked(kIdGeneralFastForward) ? 1 : 0;
  settings_.shutdownComputer = view_.Checked(kIdGeneralShutdown) ? 1 : 0;
  // DVD Player unchecked means start screen 1, even when neither radio button is checked.
  settings_.startScreen = view_.Checked(kIdGeneralDvdPlayer) ? 0 : 1;
  // A selection of -1 keeps the old count; index 3 stores 4 threads.
  if (const int threads = view_.ListSelection(kIdGeneralThreads); threads >= 0)
    settings_.encoderThreads = threads + 1;
  settings_.displayVideoWhenConvert = view_.Checked(kIdGeneralPreview) ? 1 : 0;
  view_.EndDialog(true);
}

}  // namespace tarn

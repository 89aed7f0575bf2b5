#pragma once
// The settings dialogs' entry points for the windows that open them. Both
// are modal, change only the settings record and the profile catalogue in
// memory (the file is written at the end of the program) and return true
// when the user confirmed ("Save" or "OK").
class QWidget;

namespace tarn {
struct AppSettings;
class ProfileCatalogue;
}  // namespace tarn

namespace tarn::qt {

// "General Setting": the player/recorder window's "General Settings" button.
bool ShowGeneralSettings(QWidget* parent, AppSettings& settings);

// "Ouput Setting": with `beforeRecording` before each recording while
// "Display Output Setting Dialog before ripper" is on (the box is then
// shown), without it from the "Output format Settings" button.
bool ShowOutputSettings(QWidget* parent, AppSettings& settings, ProfileCatalogue& catalogue, bool beforeRecording);

}  // namespace tarn::qt

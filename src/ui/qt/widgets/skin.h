#pragma once
// The skin: a Qt style sheet in the program folder's "skin" folder with the
// pictures it and the self-drawn controls use. The two named skin sections
// become style classes: "GenDialog" for every dialog, "MainDialog" for the
// main windows; a widget joins one with SetStyleClass() and the sheet styles
// it with [skinClass="..."].
#include <QString>
#include <string>

class QApplication;
class QWidget;

namespace tarn::qt {

inline constexpr const char* kGenDialogClass = "GenDialog";
inline constexpr const char* kMainDialogClass = "MainDialog";
inline constexpr const char* kSkinFolder = "skin/";
inline constexpr const char* kSkinFileName = "tarn-orvane.qss";

void SetStyleClass(QWidget& widget, const char* styleClass);

// Loads the skin file of `programFolder` as the application's style sheet
// ("@SKIN@" in it stands for the skin folder). False, with the cause in
// `error`, when the file cannot be read; the program then keeps Qt's look.
bool LoadSkin(QApplication& app, const std::string& programFolder, std::string* error);

// The full path of a picture of the skin, e.g. SkinPicture("ScreenBackground.svg").
QString SkinPicture(const QString& name);
// The skin folder in use (set by LoadSkin; the program folder's otherwise).
QString SkinFolder();
void SetSkinFolder(const std::string& programFolder);

}  // namespace tarn::qt

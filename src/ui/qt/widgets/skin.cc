/*
 * Loads the style sheet and resolves skin paths from one skin folder kept in a function-local
 * static. LoadSkin sets the folder, reads the sheet and replaces "@SKIN@" in it with the folder.
 * SkinFolder falls back to the program folder when nothing has set it yet, and SetStyleClass tags
 * a widget for the sheet's selectors.
 */
#include "ui/qt/widgets/skin.h"

#include <QApplication>
#include <QFile>
#include <QStyle>
#include <QWidget>

#include "platform/paths.h"

namespace tarn::qt {

namespace {

QString& Folder() {
  static QString folder;
  return folder;
}

}  // namespace

void SetStyleClass(QWidget& widget, const char* styleClass) {
  widget.setProperty("skinClass", QString::fromLatin1(styleClass));
  // A sheet selects on properties when a widget is polished: polish again.
  widget.style()->unpolish(&widget);
  widget.style()->polish(&widget);
}

void SetSkinFolder(const std::string& programFolder) {
  // The folder name is appended as it is, so the program folder must end in a separator. For
  // example, "/opt/x/" gives "/opt/x/skin/", whose trailing slash lets SkinPicture append file
  // names directly.
  Folder() = QString::fromStdString(programFolder + kSkinFolder);
}

QString SkinFolder() {
  if (Folder().isEmpty()) SetSkinFolder(platform::ProgramFolder());
  return Folder();
}

QString SkinPicture(const QString& name) { return SkinFolder() + name; }

bool LoadSkin(QApplication& app, const std::string& programFolder, std::string* error) {
  SetSkinFolder(programFolder);
  QFile file(SkinFolder() + QString::fromLatin1(kSkinFileName));
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    *error = "cannot read the skin file " + file.fileName().toStdString() + ": " + file.errorString().toStdString();
    return false;
  }
  QString sheet = QString::fromUtf8(file.readAll());
  QString folder = SkinFolder();
  // The trailing slash is dropped so that "@SKIN@/name" in the sheet does not produce a double
  // slash.
  if (folder.endsWith(QLatin1Char('/'))) folder.chop(1);
  sheet.replace(QStringLiteral("@SKIN@"), folder);
  app.setStyleSheet(sheet);
  return true;
}

}  // namespace tarn::qt

/*
 * Opens web addresses and folders through QDesktopServices, falling back to the $BROWSER command
 * for web addresses only.
 */
#include "platform/qt/desktop_services.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>
#include <cstdlib>

namespace tarn {

bool OpenWebAddress(const std::string& address) {
  const QString text = QString::fromStdString(address);
  if (QDesktopServices::openUrl(QUrl(text))) return true;
  const char* browser = std::getenv("BROWSER");
  // $BROWSER is started as one program with the address as its only argument; unset or empty gives
  // false.
  return browser && *browser && QProcess::startDetached(QString::fromLocal8Bit(browser), {text});
}

bool OpenFolderInDesktop(const std::string& folder) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(folder)));
}

}  // namespace tarn

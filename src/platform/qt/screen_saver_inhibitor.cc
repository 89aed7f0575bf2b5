/*
 * Asks the freedesktop ScreenSaver service on the D-Bus session bus to inhibit the screen saver
 * for as long as a blocker object lives. Missing or refusing services are logged and leave the
 * blocker inactive. The cookie that Inhibit returns is handed back to UnInhibit in the destructor.
 */
#include "platform/qt/screen_saver_inhibitor.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>

#include "app/log.h"

namespace tarn {
namespace {

constexpr const char* kService = "org.freedesktop.ScreenSaver";
constexpr const char* kPath = "/org/freedesktop/ScreenSaver";

class FreedesktopBlocker final : public ScreenSaverBlocker {
 public:
  FreedesktopBlocker(const char* application, const char* reason) {
    QDBusInterface saver(kService, kPath, kService, QDBusConnection::sessionBus());
    // An inactive blocker makes Active() report false and its destructor do nothing.
    if (!saver.isValid()) {
      Log(kLogInfo, "No screen saver service to keep off: %s\n",
          saver.lastError().message().toUtf8().constData());
      return;
    }
    const QDBusReply<uint32_t> reply = saver.call(QStringLiteral("Inhibit"), QString::fromUtf8(application),
                                                  QString::fromUtf8(reason));
    if (!reply.isValid()) {
      Log(kLogError, "The screen saver refused to stay off: %s\n", reply.error().message().toUtf8().constData());
      return;
    }
    cookie_ = reply.value();
    active_ = true;
  }

  ~FreedesktopBlocker() override {
    if (!active_) return;
    QDBusInterface saver(kService, kPath, kService, QDBusConnection::sessionBus());
    // The reply of UnInhibit is not checked.
    saver.call(QStringLiteral("UnInhibit"), cookie_);
  }

  bool Active() const override { return active_; }

 private:
  uint32_t cookie_ = 0;
  bool active_ = false;
};

}  // namespace

std::unique_ptr<ScreenSaverBlocker> BlockScreenSaver(const char* application, const char* reason) {
  return std::make_unique<FreedesktopBlocker>(application, reason);
}

}  // namespace tarn

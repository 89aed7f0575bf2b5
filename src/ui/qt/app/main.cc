// tarn-orvane: the desktop program. The application object: the
// single-instance guard, the skin, then the hidden controller's run.
//   tarn-orvane [--verbose] [--log-window] [DISC]
// DISC (a VIDEO_TS folder, the folder holding one, an ISO image or a device
// node) opens in the window that starts; with an instance already running
// it is handed to that one, which comes to the front.
#include <QApplication>
#include <QIcon>
#include <QTimer>
#include <cstdio>
#include <memory>

extern "C" {
#include <libavutil/log.h>
}

#include "app/log.h"
#include "app/log_message_box.h"
#include "app/settings.h"
#include "app/user_messages.h"
#include "platform/paths.h"
#include "platform/qt/qt_internet_client.h"
#include "profiles/profile_catalogue.h"
#include "ui/app/controller_services.h"
#include "ui/app/instance_guard.h"
#include "ui/qt/app/application_host.h"
#include "ui/qt/app/instance_listener.h"
#include "ui/qt/app/stop_signals.h"
#include "ui/qt/widgets/message_box_prompt.h"
#include "ui/qt/widgets/queue_pump.h"
#include "ui/qt/widgets/skin.h"

namespace {

constexpr const char* kApplicationName = "tarn-orvane";
constexpr const char* kUsage =
    "usage: tarn-orvane [--verbose] [--log-window] [DISC]\n"
    "  --verbose     log records also on stderr\n"
    "  --log-window  the log viewer shows its records in a window\n";

struct Arguments {
  bool verbose = false;
  bool logWindow = false;
  bool help = false;
  std::string disc;
  std::string error;
};

Arguments ParseArguments(const QStringList& list) {
  Arguments args;
  for (qsizetype i = 1; i < list.size(); ++i) {
    const std::string arg = list[i].toStdString();
    if (arg == "--verbose") {
      args.verbose = true;
    } else if (arg == "--log-window") {
      args.logWindow = true;
    } else if (arg == "--help" || arg == "-h") {
      args.help = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      args.error = "unknown option " + arg;
    } else if (!args.disc.empty()) {
      args.error = "only one disc can be opened";
    } else {
      args.disc = tarn::AbsoluteDiscPath(arg);
    }
  }
  return args;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tarn;
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromLatin1(kApplicationName));
  QApplication::setDesktopFileName(QString::fromLatin1(kApplicationName));
  // The controller ends the run: a window that closes for a switch must not.
  QApplication::setQuitOnLastWindowClosed(false);

  const Arguments args = ParseArguments(QApplication::arguments());
  if (args.help || !args.error.empty()) {
    if (!args.error.empty()) std::fprintf(stderr, "tarn-orvane: %s\n", args.error.c_str());
    std::fputs(kUsage, args.help ? stdout : stderr);
    return args.help ? 0 : 2;
  }

  const std::string programFolder = platform::ProgramFolder();
  const std::string settingsFolder = platform::SettingsFolder();

  InstanceGuard guard(settingsFolder, kApplicationName);
  std::string error;
  switch (guard.Claim(&error)) {
    case InstanceGuard::Role::kSecond:
      if (guard.HandOver(args.disc, &error)) return 0;
      std::fprintf(stderr, "tarn-orvane: %s\n", error.c_str());
      return 1;
    case InstanceGuard::Role::kFailed:
      std::fprintf(stderr, "tarn-orvane: %s; going on without the single-instance guard\n", error.c_str());
      break;
    case InstanceGuard::Role::kFirst:
      break;
  }

  if (args.verbose) {
    AddLogObserver([](int level, const std::string& text) {
      std::fprintf(stderr, "[%d] %s%s", level, text.c_str(), (!text.empty() && text.back() == '\n') ? "" : "\n");
    });
  }
  // The engine and the encoder run in this process: FFmpeg's own chatter
  // only with --verbose.
  av_log_set_level(args.verbose ? AV_LOG_INFO : AV_LOG_ERROR);
  // The core's own notices (a missing link.ini, the log viewer's start
  // failure) are message boxes from here on.
  qt::MessageBoxPrompt corePrompt(nullptr);
  SetMessagePrompt(&corePrompt);
  if (!qt::LoadSkin(app, programFolder, &error)) std::fprintf(stderr, "tarn-orvane: %s\n", error.c_str());
  QApplication::setWindowIcon(QIcon(qt::SkinPicture(QStringLiteral("tarn-orvane.svg"))));

  AppSettings& settings = Settings();
  ProfileCatalogue& catalogue = Catalogue();
  qt::ApplicationHost host(MainWindowContext{&settings, &catalogue, programFolder, settingsFolder, nullptr});
  ControllerServices services =
      ProgramControllerServices(programFolder, settingsFolder, settings, catalogue, args.logWindow);
  AddUpdateCheck(services, programFolder, settingsFolder, settings, [](const std::atomic<bool>& stop) {
    return OpenQtInternetClient({kUpdateAgent, kInternetSilenceLimitMs, &stop});
  });
  Controller controller(host, std::move(services), settings);
  controller.MessageQueue().SetWakeHook(qt::QtWakeHook());

  qt::StopSignals stops([&host, &controller](int) {
    host.CloseWindows();
    platform::PostToQueue(controller.Queue(), UM_APP_QUIT, UM_APP_QUIT, 0);
  });

  int code = 1;
  const bool started = controller.Init();
  // A stop signal during the start closes the controller before its run:
  // then there is no run to enter.
  if (started && !controller.Closed()) {
    // Later starts are answered once a window is there to raise; until then
    // they wait in the socket's queue.
    std::unique_ptr<qt::InstanceListener> listener;
    if (guard.ListenFd() >= 0) {
      listener = std::make_unique<qt::InstanceListener>(guard, [&host](const std::string& disc) {
        host.RaiseWindow();
        if (!disc.empty()) host.OpenDisc(disc);
      });
    }
    if (!args.disc.empty()) QTimer::singleShot(0, &host, [&host, &args] { host.OpenDisc(args.disc); });
    code = QApplication::exec();
  } else if (started) {
    code = 0;
  }
  host.DestroyWindows();
  SetMessagePrompt(nullptr);
  return code;  // the controller saves the settings as it goes
}

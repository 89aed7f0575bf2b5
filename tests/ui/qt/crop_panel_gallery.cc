// crop_panel_gallery DISC TITLE OUT.png: a window playing TITLE of DISC in
// a video pane, as the player/recorder window does, with the crop panel open
// over it and its lines moved in from the left, the right and the bottom;
// after a few pictures the screen is saved to OUT.png. Run under a virtual
// display to look at the panel.
#include <QAbstractButton>
#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>

#include "app/user_messages.h"
#include "dvd/open_disc_playback.h"
#include "platform/message_queue.h"
#include "platform/paths.h"
#include "playback/current_core.h"
#include "playback/dvd_mpc_core.h"
#include "playback/safe_search.h"
#include "ui/common/video_pane_input.h"
#include "ui/core_pane.h"
#include "ui/crop_editor/crop_lines.h"
#include "ui/qt/crop_editor/crop_panel_dialog.h"
#include "ui/qt/title_ripper/video_pane.h"
#include "ui/qt/widgets/message_box_prompt.h"
#include "ui/qt/widgets/queue_pump.h"
#include "ui/qt/widgets/skin.h"
#include "ui/window_capture.h"

using namespace tarn;

namespace {

// The playing window as the core, the title seek and the panel see it.
class Player final : public IHostWindow, public ICoreOwner, public IDvdMpcCallback, public ISeekHost,
                     public VideoPaneInput {
 public:
  // One object plays every role the playing core, the title search and the panel need from a
  // window. Its queue uses the Qt wake hook.
  explicit Player(QWidget& window) : prompt_(&window) { queue.SetWakeHook(qt::QtWakeHook()); }

  platform::QueueId QueueId() const override { return queue.Id(); }
  void ClientSize(int32_t* w, int32_t* h) const override { pane_.ClientSize(w, h); }
  tarnplayer::IVideoSink* VideoSink() override { return sink; }
  UserPrompt& Prompt() override { return prompt_; }
  // Passes crop aspect updates on to the panel only while it is open.
  void OnCropAspect(int32_t w, int32_t h) override {
    if (panel) panel->ForwardCropAspect(w, h);
  }
  intptr_t SendToWindow(uint32_t, intptr_t, intptr_t) override { return 0; }
  // Title and domain changes signal seekEvent, which SafeSearch waits on.
  void OnTitleChange(uint32_t) override { SignalSeekEvent(seekEvent); }
  void OnDomainChange(int32_t) override { SignalSeekEvent(seekEvent); }
  void VideoPaneResized(int w, int h) override { pane_.Resized(w, h); }
  void VideoKeyUp(int) override {}
  void VideoMouseMove(int, int) override {}
  void VideoLeftButtonUp(int, int) override {}
  void VideoRightButtonDown() override {}

  tarnplayer::IVideoSink* sink = nullptr;
  qt::CropPanelDialog* panel = nullptr;
  platform::AutoResetEvent seekEvent;
  // When the panel reports that it has closed, the pointer is cleared so no more aspect updates
  // are forwarded. Graph events are handed to the current core, if there is one.
  platform::MessageQueue queue{[this](const platform::Message& m) -> intptr_t {
    if (m.message == UM_CROP_SETTINGS_CLOSED) panel = nullptr;
    if (m.message == UM_DVD_GRAPH_EVENT && CurrentCore()) return CurrentCore()->HandleGraphEvent();
    return 0;
  }};

 private:
  qt::MessageBoxPrompt prompt_;
  CorePane pane_;
};

// Finds the button by the object name the panel gives its controls ("id" followed by the id) and
// clicks it the given number of times.
void Press(QWidget& panel, int id, int times) {
  for (int i = 0; i < times; ++i) panel.findChild<QAbstractButton*>(QStringLiteral("id%1").arg(id))->click();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 4) {
    std::fprintf(stderr, "usage: crop_panel_gallery DISC TITLE OUT.png\n");
    return 2;
  }
  std::string error;
  if (!qt::LoadSkin(app, platform::ProgramFolder(), &error)) std::fprintf(stderr, "%s\n", error.c_str());
  // Whenever platform code waits on a thread, Qt events keep being processed.
  platform::SetThreadWaitHook([] { QCoreApplication::processEvents(QEventLoop::AllEvents); });

  QWidget window;
  window.setWindowTitle(QStringLiteral("Tarn Orvane"));
  qt::SetStyleClass(window, qt::kMainDialogClass);
  auto* pane = new qt::VideoPane(&window);
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(pane);
  Player player(window);
  // The pane becomes the video sink and is bound to the player before playback opens.
  player.sink = pane;
  pane->Bind(&player);
  window.resize(800, 600);
  window.move(0, 0);
  window.show();
  pane->SetBlack(true);

  PlaybackWindow playing{PlaybackWindowKind::TitleRipper, &player, &player, &player, nullptr};
  // Exits with 1 if the disc cannot be opened or the search does not reach the title given as the
  // second argument.
  if (!OpenDiscPlayback(playing, argv[1], WindowCaptureHooks()) ||
      !SafeSearch(player, SeekForm::TitleRipper, std::atoi(argv[2]), player.seekEvent).reached) {
    std::fprintf(stderr, "cannot play title %s of %s\n", argv[2], argv[1]);
    return 1;
  }
  CurrentCore()->LayoutVideo();

  // The panel is given the player's queue id, so its closing message reaches the player's queue
  // and clears player.panel.
  player.panel = qt::OpenCropPanel(&window, player.QueueId());
  QApplication::processEvents();  // the panel draws its lines
  // Moves the right, left and bottom lines inward by 14, 12 and 24 presses.
  Press(*player.panel, kIdRightLeftLine, 14);
  Press(*player.panel, kIdLeftRightLine, 12);
  Press(*player.panel, kIdUpBottomLine, 24);
  const QString out = QString::fromLocal8Bit(argv[3]);
  // After two seconds the whole screen is saved to OUT.png, the core is destroyed and the event
  // loop exits with 0, which main then returns.
  QTimer::singleShot(2000, [&] {
    if (!QApplication::primaryScreen()->grabWindow(0).save(out)) std::fprintf(stderr, "cannot write %s\n", argv[3]);
    DestroyCurrentCore();
    QCoreApplication::exit(0);
  });
  return app.exec();
}

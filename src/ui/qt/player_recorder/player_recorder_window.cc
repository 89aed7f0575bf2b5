/*
 * Builds the player/recorder main window and wires it to the window's logic. The window stacks a
 * tools row, the background picture with the video pane inside it, a position slider and a
 * transport row. The constructor creates the playback core and the recorder driver, then the logic
 * built on both. It binds the playback and the driver to the logic's queue, makes the logic the
 * playback's window callback, and starts a progress presenter on the same queue id. The logic
 * drives the widgets through the view methods, and widget signals and button ids go back to the
 * logic; the destructor takes these parts apart in a fixed order.
 */
#include "ui/qt/player_recorder/player_recorder_window.h"

#include <QCloseEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QUrl>
#include <QVBoxLayout>

#include "app/log.h"
#include "platform/optical_drives.h"
#include "ui/common/main_window_link.h"
#include "ui/player_recorder/dialog_dvd_player.h"
#include "ui/player_recorder/recorder_driver.h"
#include "ui/qt/crop_editor/crop_panel_dialog.h"
#include "ui/qt/settings/settings_dialogs.h"
#include "ui/qt/title_ripper/video_pane.h"
#include "ui/qt/widgets/accessible_names.h"
#include "ui/qt/widgets/image_button.h"
#include "ui/qt/widgets/picture_pane.h"
#include "ui/qt/widgets/popup_menu.h"
#include "ui/qt/widgets/progress_presenter.h"
#include "ui/qt/widgets/queue_pump.h"
#include "ui/qt/widgets/skin.h"
#include "ui/ripper_core_playback.h"

namespace tarn::qt {
namespace {

// Uses the view's explicit size, so the text need not end in a null character; the size is cast to
// int for Qt.
QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

// The template's video place: 618 x 348 pixels.
constexpr int kPaneWidth = 618;
constexpr int kPaneHeight = 348;

}  // namespace

PlayerRecorderWindow::PlayerRecorderWindow(const MainWindowContext& context, QWidget* parent)
    : MainWindowBase(context, QStringLiteral("id216"), "Recording a disc", parent) {
  auto* central = new QWidget(this);
  setCentralWidget(central);

  // The background picture pane (1064) carries the video pane, black while
  // a disc is open (1606), over its whole area.
  background_ = new PicturePane(central);
  background_->setMinimumSize(kPaneWidth / 2, kPaneHeight / 2);
  background_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  background_->LoadBackground(SkinPicture(QStringLiteral("ScreenBackground.svg")));
  NameControl(*background_, kPlayerVideoPane);
  background_->setAccessibleName(QStringLiteral("Player"));
  pane_ = new VideoPane(background_);
  auto* fill = new QVBoxLayout(background_);
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(pane_);
  NameControl(*pane_, kPlayerBlackPane);
  pane_->setAccessibleName(QStringLiteral("Video"));

  // The logic takes references to the playback and the driver, so both must exist before the logic
  // is built.
  playback_ = std::make_unique<CoreRipperPlayback>(*this, pane_);
  driver_ = std::make_unique<RecorderDriver>(*this);
  PlayerRecorderParts parts;
  parts.settings = context_.settings;
  parts.catalogue = context_.catalogue;
  parts.programFolder = context_.programFolder;
  // The lambdas capture the link pointer, not the context, and return false when there is no link.
  parts.listDrives = [] { return platform::ListOpticalDrives(); };
  MainWindowLink* link = context_.link;
  parts.requestQuit = [link] { return link && link->RequestQuit(); };
  parts.requestSwitch = [link] { return link && link->RequestSwitch(); };
  logic_ = std::make_unique<CDialogDVDPlayer>(*this, *playback_, *driver_, std::move(parts));
  logic_->SetWakeHook(QtWakeHook());
  // The playback reports to the logic's queue and seeks through mainMovie_, which is a member of
  // this window and lives as long as it does.
  playback_->BindPlayer(&logic_->Queue(), &mainMovie_);
  playback_->SetWindowCallback(logic_.get());
  driver_->Bind(&logic_->Queue());
  // The presenter shows progress dialogs for messages on the logic's queue, found by the queue's
  // id.
  dialogs_ = std::make_unique<ProgressPresenter>(*this, *context_.settings, logic_->Queue().Id());
  pane_->Bind(logic_.get());

  // The tools over the pane.
  sourceButton_ = Button(kPlayerOpen, QStringLiteral("Open DVD"), QStringLiteral("add"));
  auto* tools = new QHBoxLayout;
  tools->addWidget(sourceButton_);
  tools->addWidget(Button(kPlayerCrop, QStringLiteral("Crop video screen"), QStringLiteral("crop")));
  tools->addWidget(Button(kPlayerGeneralSettings, QStringLiteral("General Settings"), QStringLiteral("settings")));
  tools->addWidget(Button(kPlayerOutputSettings, QStringLiteral("Output format Settings"), QStringLiteral("folder")));
  tools->addStretch(1);
  tools->addWidget(Button(kPlayerAbout, QStringLiteral("About"), QStringLiteral("about")));
  tools->addWidget(Button(kPlayerHelp, QStringLiteral("Help"), QStringLiteral("help")));
  tools->addWidget(Button(kPlayerHome, QStringLiteral("Home"), QStringLiteral("home")));
  tools->addSpacing(12);
  tools->addWidget(Button(kPlayerSwitch, QStringLiteral("Switch to title ripper"), QStringLiteral("switch")));

  // The position slider under the pane, then the transport row with the
  // state and time texts, the volume and "Start now".
  position_ = new QSlider(Qt::Horizontal, central);
  // An empty range until the logic calls SetPositionRange with the real end.
  position_->setRange(0, 0);
  position_->setToolTip(QStringLiteral("Position"));
  NameControl(*position_, kPlayerPositionSlider);
  // Qt emits sliderMoved only while the user drags, so SetPosition from the logic never comes back
  // here; the release sends the final value once.
  connect(position_, &QSlider::sliderMoved, this, [this](int value) { logic_->PositionSliderMoved(value); });
  connect(position_, &QSlider::sliderReleased, this, [this] { logic_->PositionSliderReleased(position_->value()); });

  state_ = new QLabel(QStringLiteral("PLAYER STATE"), central);
  NameControl(*state_, kPlayerStateText);
  // Wide enough for the longest state text plus 8 pixels, so the row does not shift as the text
  // changes.
  state_->setMinimumWidth(state_->fontMetrics().horizontalAdvance(QStringLiteral("Fast Forward to Main Title ...")) + 8);
  time_ = new QLabel(QStringLiteral("00:00:00 / 00:00:00"), central);
  NameControl(*time_, kPlayerTimeText);
  time_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  time_->setMinimumWidth(time_->fontMetrics().horizontalAdvance(QStringLiteral("Title: 00/00  Chapter: 00/00")) + 8);

  volume_ = new QSlider(Qt::Horizontal, central);
  volume_->setRange(0, 100);
  volume_->setToolTip(QStringLiteral("Volume"));
  volume_->setFixedWidth(96);
  NameControl(*volume_, kPlayerVolume);
  // valueChanged also fires for setValue, so settingVolume_ keeps the logic's own moves
  // (SetVolumeSlider) from being reported as the user's.
  connect(volume_, &QSlider::valueChanged, this, [this](int value) {
    if (!settingVolume_) logic_->VolumeSliderMoved(value);
  });

  playButton_ = Button(kPlayerPlayPause, QStringLiteral("Play Movie"), QStringLiteral("play"));
  muteButton_ = Button(kPlayerMute, QStringLiteral("Mute"), QStringLiteral("sound"));
  auto* transport = new QHBoxLayout;
  transport->addWidget(Button(kPlayerPrevChapter, QStringLiteral("Previous Charpter"), QStringLiteral("previous")));
  transport->addWidget(playButton_);
  transport->addWidget(Button(kPlayerStop, QStringLiteral("Stop (Play/Record)"), QStringLiteral("stop")));
  transport->addWidget(Button(kPlayerNextChapter, QStringLiteral("Next Charpter"), QStringLiteral("next")));
  transport->addSpacing(8);
  transport->addWidget(Button(kPlayerDvdMenu, QStringLiteral("DVD Play Control"), QStringLiteral("menu")));
  transport->addWidget(muteButton_);
  transport->addWidget(volume_);
  transport->addSpacing(12);
  transport->addWidget(state_);
  transport->addStretch(1);
  transport->addWidget(time_);
  transport->addSpacing(12);
  ImageButton* start = Button(kPlayerStartNow, QStringLiteral("Start now"), QStringLiteral("start"));
  start->setFixedSize(64, 64);  // the window's main action stands out
  transport->addWidget(start);

  auto* layout = new QVBoxLayout(central);
  layout->addLayout(tools);
  layout->addWidget(background_, 1);
  layout->addWidget(position_);
  layout->addLayout(transport);

  // The logic opens before the window is sized.
  logic_->Open();
  // The pane's 618 x 348 with the rows around it, centred on the screen.
  // The rows may need a wider window than that; the height then follows so
  // that the pane still opens in the template's 16:9 shape.
  ResizeCentred(kPaneWidth + 60, kPaneHeight + 200);
  // Activating both layouts gives background_ its real size for the current window before the
  // pane's shape is measured.
  QMainWindow::layout()->activate();
  layout->activate();
  // The height the pane needs at its present width in the 618:348 shape; for example, 720 pixels
  // wide gives 720 * 348 / 618 = 405, and a pane now 340 high makes the window 65 pixels taller.
  const int paneHeight = background_->width() * kPaneHeight / kPaneWidth;
  ResizeCentred(width(), height() + paneHeight - background_->height());
}

// The driver's thread is waited for first, while everything it may post to still exists. The
// presenter and the pane's binding go before the logic they point at, and the window callback is
// cleared before the playback is destroyed. The logic goes before the driver it was built on.
PlayerRecorderWindow::~PlayerRecorderWindow() {
  // No events reach a window being taken apart.
  EndWaitHook();
  driver_->WaitForThread();
  dialogs_.reset();
  pane_->Bind(nullptr);
  EndScreenSaverBlocker();
  playback_->SetWindowCallback(nullptr);
  playback_.reset();
  logic_.reset();
  driver_.reset();
}

// Every tool and transport button reaches the logic as its control id.
void PlayerRecorderWindow::ButtonCommand(int id) { logic_->Command(id); }

void PlayerRecorderWindow::OpenDisc(const std::string& disc) { logic_->OpenSource(disc); }

void PlayerRecorderWindow::SetStateText(const std::string& text) {
  state_->setText(Text(text));
  UpdateAccessibleName(*state_);
}

void PlayerRecorderWindow::SetTimeText(const std::string& text) {
  time_->setText(Text(text));
  UpdateAccessibleName(*time_);
}

// Slider positions run from 0 to `end`; SetPosition moves the handle without reaching the logic,
// as noted at sliderMoved.
void PlayerRecorderWindow::SetPositionRange(int end) { position_->setRange(0, end); }
void PlayerRecorderWindow::SetPosition(int position) { position_->setValue(position); }

void PlayerRecorderWindow::SetPlayButton(bool pauseFace) {
  playButton_->SetFace(pauseFace ? QStringLiteral("pause") : QStringLiteral("play"));
  playButton_->SetTip(pauseFace ? QStringLiteral("Pause Movie") : QStringLiteral("Play Movie"));
}

void PlayerRecorderWindow::SetSoundIcon(bool soundOn) {
  muteButton_->SetFace(soundOn ? QStringLiteral("sound") : QStringLiteral("muted"));
  muteButton_->SetTip(soundOn ? QStringLiteral("Mute") : QStringLiteral("Play sound"));
}

// The flag is raised only around setValue, which emits valueChanged synchronously inside it.
void PlayerRecorderWindow::SetVolumeSlider(int position) {
  settingVolume_ = true;
  volume_->setValue(position);
  settingVolume_ = false;
}

int PlayerRecorderWindow::VolumeSlider() const { return volume_->value(); }

void PlayerRecorderWindow::ShowBlackPane(bool shown) { pane_->SetBlack(shown); }

// The menu opens under the source button's bottom-left corner, in global coordinates, or else at
// the mouse cursor; the result is whatever ExecPopupMenu returns.
int PlayerRecorderWindow::ShowMenu(const std::vector<MenuItem>& items, MenuAnchor anchor) {
  const QPoint at = anchor == MenuAnchor::kSourceButton ? sourceButton_->mapToGlobal(QPoint(0, sourceButton_->height()))
                                                        : QCursor::pos();
  return ExecPopupMenu(this, items, at);
}

void PlayerRecorderWindow::OpenGeneralSettings() { ShowGeneralSettings(this, *context_.settings); }

void PlayerRecorderWindow::OpenOutputSettings(bool beforeRecording) {
  ShowOutputSettings(this, *context_.settings, *context_.catalogue, beforeRecording);
}

// The crop panel lives on its own until it reports UM_CROP_SETTINGS_CLOSED
// (the logic then forgets it) and deletes itself.
bool PlayerRecorderWindow::OpenCropPanel() {
  // cropPanel_ is a QPointer, so it turns null by itself once the panel deletes itself; that is
  // why CloseCropPanel and CropAspect test it.
  cropPanel_ = tarn::qt::OpenCropPanel(this, logic_->Queue().Id());
  return cropPanel_ != nullptr;
}

void PlayerRecorderWindow::CloseCropPanel() {
  if (cropPanel_) cropPanel_->RequestClose();
}

void PlayerRecorderWindow::CropAspect(int width, int height) {
  if (cropPanel_) cropPanel_->ForwardCropAspect(width, height);
}

void PlayerRecorderWindow::OpenFolder(const std::string& folder) {
  // openUrl reports failure by returning false; the folder is then only logged.
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(Text(folder))))
    Log(kLogError, "Cannot open the folder %s\n", folder.c_str());
}

// The user's close box is refused while a disc is open; a close from the
// program itself (a stop signal) stops the playback and ends the window.
void PlayerRecorderWindow::closeEvent(QCloseEvent* event) {
  // Once ending_ is set, every close goes through without asking the logic again.
  if (ending_) {
    event->accept();
  } else if (!event->spontaneous()) {
    logic_->EndProgram();
    event->accept();
  } else if (logic_->Close()) {
    event->accept();
  } else {
    event->ignore();
  }
}

}  // namespace tarn::qt

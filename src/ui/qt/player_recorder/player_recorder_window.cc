#include "ui/qt/player_recorder/player_recorder_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QSlider>
#include <QUrl>
#include <QVBoxLayout>

#include "app/log.h"
#include "platform/message_queue.h"
#include "platform/optical_drives.h"
#include "platform/qt/screen_saver_inhibitor.h"
#include "ui/common/main_window_link.h"
#include "ui/player_recorder/dialog_dvd_player.h"
#include "ui/player_recorder/recorder_driver.h"
#include "ui/qt/crop_editor/crop_panel_dialog.h"
#include "ui/qt/settings/settings_dialogs.h"
#include "ui/qt/title_ripper/video_pane.h"
#include "ui/qt/widgets/about_box.h"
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

QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

// The template's video place: 618 x 348 pixels.
constexpr int kPaneWidth = 618;
constexpr int kPaneHeight = 348;

}  // namespace

PlayerRecorderWindow::PlayerRecorderWindow(const MainWindowContext& context, QWidget* parent)
    : QMainWindow(parent), context_(context), prompt_(this) {
  if (context_.link) context_.link->SignalReady();
  // The window's waits (the stop procedure) keep Qt's events going.
  platform::SetThreadWaitHook([] { QCoreApplication::processEvents(QEventLoop::AllEvents); });
  setObjectName(QStringLiteral("id216"));
  setWindowTitle(QStringLiteral("Tarn Orvane"));
  SetStyleClass(*this, kMainDialogClass);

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

  playback_ = std::make_unique<CoreRipperPlayback>(*this, pane_);
  driver_ = std::make_unique<RecorderDriver>(*this);
  PlayerRecorderParts parts;
  parts.settings = context_.settings;
  parts.catalogue = context_.catalogue;
  parts.programFolder = context_.programFolder;
  parts.listDrives = [] { return platform::ListOpticalDrives(); };
  MainWindowLink* link = context_.link;
  parts.requestQuit = [link] { return link && link->RequestQuit(); };
  parts.requestSwitch = [link] { return link && link->RequestSwitch(); };
  logic_ = std::make_unique<CDialogDVDPlayer>(*this, *playback_, *driver_, std::move(parts));
  logic_->SetWakeHook(QtWakeHook());
  playback_->BindPlayer(&logic_->Queue(), &mainMovie_);
  playback_->SetWindowCallback(logic_.get());
  driver_->Bind(&logic_->Queue());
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
  position_->setRange(0, 0);
  position_->setToolTip(QStringLiteral("Position"));
  NameControl(*position_, kPlayerPositionSlider);
  connect(position_, &QSlider::sliderMoved, this, [this](int value) { logic_->PositionSliderMoved(value); });
  connect(position_, &QSlider::sliderReleased, this, [this] { logic_->PositionSliderReleased(position_->value()); });

  state_ = new QLabel(QStringLiteral("PLAYER STATE"), central);
  NameControl(*state_, kPlayerStateText);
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

  logic_->Open();
  // The pane's 618 x 348 with the rows around it, centred on the screen.
  resize(kPaneWidth + 60, kPaneHeight + 200);
  if (QScreen* screen = QApplication::primaryScreen()) {
    const QRect available = screen->availableGeometry();
    resize(std::min(width(), available.width()), std::min(height(), available.height()));
    move(available.center() - rect().center());
  }
}

PlayerRecorderWindow::~PlayerRecorderWindow() {
  // No events reach a window being taken apart.
  platform::SetThreadWaitHook(nullptr);
  driver_->WaitForThread();
  dialogs_.reset();
  pane_->Bind(nullptr);
  screenSaver_.reset();
  playback_->SetWindowCallback(nullptr);
  playback_.reset();
  logic_.reset();
  driver_.reset();
}

ImageButton* PlayerRecorderWindow::Button(int id, const QString& tooltip, const QString& face) {
  auto* button = new ImageButton(id, centralWidget());
  button->SetFace(face);
  button->SetTip(tooltip);
  connect(button, &ImageButton::clicked, this, [this, id] { logic_->Command(id); });
  return button;
}

void PlayerRecorderWindow::OpenDisc(const std::string& disc) { logic_->OpenSource(disc); }

int PlayerRecorderWindow::Ask(PromptIcon icon, std::string_view text, std::string_view caption,
                              PromptButtons buttons) {
  return prompt_.Ask(icon, text, caption, buttons);
}

void PlayerRecorderWindow::SetStateText(const std::string& text) {
  state_->setText(Text(text));
  UpdateAccessibleName(*state_);
}

void PlayerRecorderWindow::SetTimeText(const std::string& text) {
  time_->setText(Text(text));
  UpdateAccessibleName(*time_);
}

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

void PlayerRecorderWindow::SetVolumeSlider(int position) {
  settingVolume_ = true;
  volume_->setValue(position);
  settingVolume_ = false;
}

int PlayerRecorderWindow::VolumeSlider() const { return volume_->value(); }

void PlayerRecorderWindow::ShowBlackPane(bool shown) { pane_->SetBlack(shown); }

int PlayerRecorderWindow::ShowMenu(const std::vector<MenuItem>& items, MenuAnchor anchor) {
  const QPoint at = anchor == MenuAnchor::kSourceButton ? sourceButton_->mapToGlobal(QPoint(0, sourceButton_->height()))
                                                        : QCursor::pos();
  return ExecPopupMenu(this, items, at);
}

std::string PlayerRecorderWindow::PickFolder(const std::string& title, const std::string& start) {
  return QFileDialog::getExistingDirectory(this, Text(title), Text(start)).toStdString();
}

void PlayerRecorderWindow::OpenProgress(const std::string& caption) { dialogs_->OpenProgress(caption); }
void PlayerRecorderWindow::CloseProgress() { dialogs_->CloseProgress(); }
bool PlayerRecorderWindow::ProgressOpen() const { return dialogs_->ProgressOpen(); }
void PlayerRecorderWindow::SetProgress(int percent, const std::string& statusLine) {
  dialogs_->SetProgress(percent, statusLine);
}
void PlayerRecorderWindow::SetRemuxProgress(int percent) { dialogs_->SetRemuxProgress(percent); }

void PlayerRecorderWindow::OpenGeneralSettings() { ShowGeneralSettings(this, *context_.settings); }

void PlayerRecorderWindow::OpenOutputSettings(bool beforeRecording) {
  ShowOutputSettings(this, *context_.settings, *context_.catalogue, beforeRecording);
}

// The crop panel lives on its own until it reports UM_CROP_SETTINGS_CLOSED
// (the logic then forgets it) and deletes itself.
bool PlayerRecorderWindow::OpenCropPanel() {
  cropPanel_ = tarn::qt::OpenCropPanel(this, logic_->Queue().Id());
  return cropPanel_ != nullptr;
}

void PlayerRecorderWindow::CloseCropPanel() {
  if (cropPanel_) cropPanel_->RequestClose();
}

void PlayerRecorderWindow::CropAspect(int width, int height) {
  if (cropPanel_) cropPanel_->ForwardCropAspect(width, height);
}

void PlayerRecorderWindow::BringToForeground() {
  showNormal();
  raise();
  activateWindow();
}

void PlayerRecorderWindow::OpenFolder(const std::string& folder) {
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(Text(folder))))
    Log(kLogError, "Cannot open the folder %s\n", folder.c_str());
}

void PlayerRecorderWindow::CreateScreenSaverBlocker() {
  screenSaver_ = BlockScreenSaver("Tarn Orvane", "Recording a disc");
}
void PlayerRecorderWindow::DeleteScreenSaverBlocker() { screenSaver_.reset(); }

void PlayerRecorderWindow::ShowAbout() {
  AboutBox about(context_.programFolder, this);
  about.exec();
}

void PlayerRecorderWindow::OpenHelp(const std::string& page) {
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(Text(page))))
    Log(kLogError, "Cannot open the help page %s\n", page.c_str());
}

void PlayerRecorderWindow::OpenWebPage(const std::string& address) { QDesktopServices::openUrl(QUrl(Text(address))); }

void PlayerRecorderWindow::EndWindow() {
  ending_ = true;
  close();
}

// The user's close box is refused while a disc is open; a close from the
// program itself (a stop signal) stops the playback and ends the window.
void PlayerRecorderWindow::closeEvent(QCloseEvent* event) {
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

// Enter and Esc never close or activate anything in this window.
void PlayerRecorderWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QMainWindow::keyPressEvent(event);
}

}  // namespace tarn::qt

/*
 * Qt view of the crop editor. The constructor builds the widgets and creates CDialogEditInputsize
 * with this dialog as its view. Every button, crop-line command and slider event is routed to the
 * logic as a command id or slider call. The logic drives the dialog back through the
 * CropEditorView methods. The window's close button and Esc only ask the logic, and the dialog
 * really closes only after the logic calls EndDialog, which sets ending_. The result is read from
 * the logic once exec returns Accepted.
 */
#include "ui/qt/crop_editor/crop_editor_dialog.h"

#include <algorithm>

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/crop_editor/crop_lines.h"
#include "ui/crop_editor/dialog_edit_inputsize.h"
#include "ui/qt/crop_editor/crop_lines_panel.h"
#include "ui/qt/title_ripper/video_pane.h"
#include "ui/qt/widgets/accessible_names.h"
#include "ui/qt/widgets/image_button.h"
#include "ui/qt/widgets/loading_dialog.h"
#include "ui/qt/widgets/picture_pane.h"
#include "ui/qt/widgets/queue_pump.h"
#include "ui/qt/widgets/skin.h"

namespace tarn::qt {
namespace {

// The command ids sent for OK and Cancel, also used to name those two buttons.
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kCropEditorTemplate = 225;

}  // namespace

CropEditorDialog::CropEditorDialog(const CropRect& rowCrop, const std::string& sourceFolder, int title,
                                   QWidget* parent)
    : QDialog(parent),
      prompt_(this),
      background_(new PicturePane(this)),
      pane_(new VideoPane(background_)),
      play_(new ImageButton(kIdCropEditorPlay, this)),
      position_(new QLabel(QStringLiteral("Position: 00:00:00"), this)),
      slider_(new QSlider(Qt::Horizontal, this)),
      lines_(new CropLinesPanel(this)) {
  setObjectName(QStringLiteral("id%1").arg(kCropEditorTemplate));
  setWindowTitle(QString::fromUtf8(kCropDialogCaption));
  SetStyleClass(*this, kGenDialogClass);
  setModal(true);

  // The logic gets this dialog as its view and prompt plus the pane to show video in; the pane is
  // then given a pointer to the logic.
  logic_ = std::make_unique<CDialogEditInputsize>(*this, rowCrop, sourceFolder, title, pane_);
  logic_->SetWakeHook(QtWakeHook());
  pane_->Bind(logic_.get());

  // The video (1564) on the background picture, black while a disc is open.
  background_->setMinimumSize(400, 236);
  background_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  background_->LoadBackground(SkinPicture(QStringLiteral("ScreenBackground.svg")));
  NameControl(*background_, kIdCropEditorPane);
  background_->setAccessibleName(QStringLiteral("Video"));
  auto* fill = new QVBoxLayout(background_);
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(pane_);

  play_->SetFace(QStringLiteral("play"));
  play_->SetTip(QStringLiteral("Play"));
  play_->setFixedSize(32, 32);
  NameControl(*position_, kIdCropEditorPosition);
  // A provisional range, replaced by the logic's first SetSlider call.
  slider_->setRange(0, 100);
  slider_->setToolTip(QStringLiteral("Position"));
  NameControl(*slider_, kIdCropEditorSlider);

  auto* transport = new QHBoxLayout;
  transport->addWidget(play_);
  transport->addWidget(slider_, 1);
  transport->addWidget(position_);
  auto* left = new QVBoxLayout;
  left->addWidget(background_, 1);
  left->addLayout(transport);

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  NameControl(*ok, kIdOk);
  NameControl(*cancel, kIdCancel);
  ok->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* right = new QVBoxLayout;
  right->addStretch(1);
  right->addWidget(lines_);
  right->addStretch(1);
  right->addLayout(buttons);

  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 3);
  layout->addSpacing(12);
  // Extra width is split 3 : 2 between the video column and the controls column.
  layout->addLayout(right, 2);

  connect(lines_, &CropLinesPanel::command, this, [this](int id) { logic_->Command(id); });
  connect(play_, &ImageButton::clicked, this, [this] { logic_->Command(kIdCropEditorPlay); });
  connect(ok, &QPushButton::clicked, this, [this] { logic_->Command(kIdOk); });
  connect(cancel, &QPushButton::clicked, this, [this] { logic_->Command(kIdCancel); });
  connect(slider_, &QSlider::sliderMoved, this, [this](int value) { logic_->SliderMoved(value); });
  // A drag reports each position through SliderMoved and the final one through SliderReleased.
  connect(slider_, &QSlider::sliderReleased, this, [this] { logic_->SliderReleased(slider_->value()); });
  // A click or key on the slider that is no drag seeks as a release does.
  connect(slider_, &QSlider::actionTriggered, this, [this](int action) {
    // The seek is deferred with a zero timer because actionTriggered fires before the slider's
    // value takes the action's new position, so reading value() here would give the old one.
    if (action != QAbstractSlider::SliderMove && !slider_->isSliderDown())
      QTimer::singleShot(0, this, [this] { logic_->SliderReleased(slider_->value()); });
  });

  // The template's 414 x 177 proportions.
  resize(780, 334);
}

CropEditorDialog::~CropEditorDialog() {
  // The logic closes its playback while the widgets it shows it in exist.
  logic_.reset();
  // loading_ is a QPointer, so this does nothing if the loading dialog is already gone.
  delete loading_.data();
}

// RunCropEditor reads this only after exec has returned Accepted.
const CropRect& CropEditorDialog::Result() const { return logic_->Result(); }

void CropEditorDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // showEvent fires on every show; opened_ makes Open run once, with the widgets already on
  // screen.
  if (opened_) return;
  opened_ = true;
  logic_->Open();
}

int CropEditorDialog::Ask(PromptIcon icon, std::string_view text, std::string_view caption, PromptButtons buttons) {
  return prompt_.Ask(icon, text, caption, buttons);
}

void CropEditorDialog::SetAspectText(const std::string& text) { lines_->SetAspectText(QString::fromStdString(text)); }

void CropEditorDialog::EndDialog(bool ok) {
  // Set before done so that reject and closeEvent pass through to QDialog instead of going back to
  // the logic.
  ending_ = true;
  done(ok ? QDialog::Accepted : QDialog::Rejected);
}

void CropEditorDialog::StartPlaybackTimer(int milliseconds) {
  // Each call schedules exactly one TimerFired; a repeating tick needs the logic to call again.
  QTimer::singleShot(milliseconds, this, [this] { logic_->TimerFired(); });
}

void CropEditorDialog::OpenLoading() {
  // Any earlier loading dialog is deleted first, so at most one exists; raise keeps it above the
  // editor.
  delete loading_.data();
  loading_ = new LoadingDialog(this);
  loading_->show();
  loading_->raise();
}

// Does nothing when no loading dialog is open.
void CropEditorDialog::CloseLoading() { delete loading_.data(); }

void CropEditorDialog::ShowVideo(bool shown) { pane_->SetBlack(shown); }

void CropEditorDialog::SetPlayButton(const std::string& tooltip, bool playing) {
  play_->SetFace(playing ? QStringLiteral("pause") : QStringLiteral("play"));
  play_->SetTip(QString::fromStdString(tooltip));
}

void CropEditorDialog::SetPositionText(const std::string& text) {
  position_->setText(QString::fromStdString(text));
  UpdateAccessibleName(*position_);
}

void CropEditorDialog::SetSlider(int position, int maximum) {
  // Ignored while the user holds the slider, so playback updates do not fight the drag.
  if (slider_->isSliderDown()) return;
  // A maximum of 0 still gives the range 0 to 1 rather than an empty one.
  slider_->setRange(0, std::max(maximum, 1));
  slider_->setValue(position);
}

void CropEditorDialog::closeEvent(QCloseEvent* event) {
  if (ending_) {
    QDialog::closeEvent(event);
    return;
  }
  // The window stays open; the logic's CloseBox decides and ends the dialog through EndDialog.
  event->ignore();
  logic_->CloseBox();
}

void CropEditorDialog::reject() {
  if (ending_) {
    QDialog::reject();
    return;
  }
  // Esc sends the same command as the Cancel button; the dialog closes only when the logic calls
  // EndDialog.
  logic_->Command(kIdCancel);
}

// The pane keeps the template's 229 : 136 shape.
void CropEditorDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // A width of 458 allows at most 458 * 136 / 229 = 272 pixels of height, but never less than the
  // 236 minimum.
  background_->setMaximumHeight(std::max(background_->minimumHeight(), background_->width() * 136 / 229));
}

bool RunCropEditor(QWidget* parent, const CropRect& rowCrop, const std::string& sourceFolder, int title,
                   CropRect* result) {
  CropEditorDialog dialog(rowCrop, sourceFolder, title, parent);
  // On any result other than Accepted, *result is left untouched.
  if (dialog.exec() != QDialog::Accepted) return false;
  *result = dialog.Result();
  return true;
}

}  // namespace tarn::qt

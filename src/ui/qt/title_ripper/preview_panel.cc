/*
 * Builds the preview area: a picture pane holding the video pane, and below it play and stop
 * buttons, the position slider and the time text. Until Bind sets the logic, input from the
 * buttons and slider is dropped; Bind also passes the logic on to the video pane. The logic drives
 * the display through SetPlaying, SetTimeText and SetPosition, and resizeEvent caps the picture's
 * height to the template's shape.
 */
#include "ui/qt/title_ripper/preview_panel.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include "ui/qt/title_ripper/video_pane.h"
#include "ui/qt/widgets/accessible_names.h"
#include "ui/qt/widgets/image_button.h"
#include "ui/qt/widgets/picture_pane.h"
#include "ui/qt/widgets/skin.h"
#include "ui/title_ripper/dialog_src_list.h"

namespace tarn::qt {

PreviewPanel::PreviewPanel(QWidget* parent)
    : QWidget(parent),
      background_(new PicturePane(this)),
      pane_(new VideoPane(background_)),
      play_(new ImageButton(kIdPlay, this)),
      stop_(new ImageButton(kIdPreviewStop, this)),
      time_(new QLabel(QStringLiteral("00:00:00 / 00:00:00"), this)),
      slider_(new QSlider(Qt::Horizontal, this)) {
  // The background picture pane (1050) carries the video pane, black
  // while a disc is open (1607), over its whole area.
  background_->setMinimumSize(320, 176);
  background_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  // The background picture shows around and behind the video pane, which is its child and fills it
  // through the zero-margin layout below.
  background_->LoadBackground(SkinPicture(QStringLiteral("ScreenBackground.svg")));
  NameControl(*background_, kIdVideoPane);
  background_->setAccessibleName(QStringLiteral("Preview"));
  auto* fill = new QVBoxLayout(background_);
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(pane_);
  NameControl(*pane_, kIdBlackPane);
  pane_->setAccessibleName(QStringLiteral("Video"));

  play_->SetFace(QStringLiteral("play"));
  play_->SetTip(QStringLiteral("Play"));
  stop_->SetFace(QStringLiteral("stop"));
  stop_->SetTip(QStringLiteral("Stop"));
  NameControl(*time_, kIdTimeText);
  // An empty range keeps the slider inert until SetPosition gives it a length.
  slider_->setRange(0, 0);
  slider_->setToolTip(QStringLiteral("Position"));
  NameControl(*slider_, kIdSlider);

  auto* controls = new QHBoxLayout;
  controls->setContentsMargins(0, 0, 0, 0);
  controls->addWidget(play_);
  controls->addWidget(stop_);
  controls->addWidget(slider_, 1);
  controls->addWidget(time_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  layout->addWidget(background_, 1);
  layout->addLayout(controls);
  layout->addStretch(0);

  connect(play_, &ImageButton::clicked, this, [this] { if (logic_) logic_->Command(kIdPlay); });
  connect(stop_, &ImageButton::clicked, this, [this] { if (logic_) logic_->Command(kIdPreviewStop); });
  // sliderMoved comes only from dragging, not from SetPosition's setValue, so the logic's own
  // updates are not echoed back.
  connect(slider_, &QSlider::sliderMoved, this, [this](int value) { if (logic_) logic_->SliderMoved(value); });
  // The release sends the slider's final value, which the logic may treat differently from the
  // moves during the drag.
  connect(slider_, &QSlider::sliderReleased, this, [this] { if (logic_) logic_->SliderReleased(slider_->value()); });
}

void PreviewPanel::Bind(CDialogSrcList* logic) {
  logic_ = logic;
  pane_->Bind(logic);
}

// The pane keeps the template's 197 : 108 shape, so a wide picture fills it.
void PreviewPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Example: at 591 pixels wide the cap is 591 * 108 / 197 = 324; at 300 wide it would be 164,
  // below the 176 minimum, so 176 is used.
  background_->setMaximumHeight(std::max(background_->minimumHeight(), width() * 108 / 197));
}

void PreviewPanel::SetPlaying(bool playing) {
  // The same button serves as play and pause; only its face and tip change, and it still sends
  // kIdPlay.
  play_->SetFace(playing ? QStringLiteral("pause") : QStringLiteral("play"));
  play_->SetTip(playing ? QStringLiteral("Pause Movie") : QStringLiteral("Play Movie"));
}

void PreviewPanel::SetTimeText(const QString& text) {
  time_->setText(text);
  // The label's accessible name is refreshed after each text change.
  UpdateAccessibleName(*time_);
}

void PreviewPanel::SetPosition(int position, int length) {
  // The range is set before the value, so a new position is not clamped to the old length; with a
  // range of 0 to 0, setting 500 first would leave the slider at 0.
  slider_->setRange(0, length);
  slider_->setValue(position);
}

}  // namespace tarn::qt

#include "ui/qt/title_ripper/preview_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/qt/title_ripper/video_pane.h"
#include "ui/qt/widgets/accessible_names.h"
#include "ui/title_ripper/dialog_src_list.h"

namespace tarn::qt {

PreviewPanel::PreviewPanel(QWidget* parent)
    : QWidget(parent),
      pane_(new VideoPane(this)),
      play_(new QToolButton(this)),
      stop_(new QToolButton(this)),
      time_(new QLabel(QStringLiteral("00:00:00 / 00:00:00"), this)),
      slider_(new QSlider(Qt::Horizontal, this)) {
  // The pane keeps the template's 197 : 108 shape as the window grows.
  pane_->setMinimumSize(320, 176);
  pane_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  NameControl(*pane_, kIdVideoPane);
  pane_->setAccessibleName(QStringLiteral("Preview"));

  play_->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
  play_->setToolTip(QStringLiteral("Play"));
  play_->setCursor(Qt::PointingHandCursor);
  play_->setAutoRaise(true);
  NameControl(*play_, kIdPlay);
  stop_->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
  stop_->setToolTip(QStringLiteral("Stop"));
  stop_->setCursor(Qt::PointingHandCursor);
  stop_->setAutoRaise(true);
  NameControl(*stop_, kIdPreviewStop);
  NameControl(*time_, kIdTimeText);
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
  layout->addWidget(pane_, 1);
  layout->addLayout(controls);

  connect(play_, &QToolButton::clicked, this, [this] { if (logic_) logic_->Command(kIdPlay); });
  connect(stop_, &QToolButton::clicked, this, [this] { if (logic_) logic_->Command(kIdPreviewStop); });
  connect(slider_, &QSlider::sliderMoved, this, [this](int value) { if (logic_) logic_->SliderMoved(value); });
  connect(slider_, &QSlider::sliderReleased, this, [this] { if (logic_) logic_->SliderReleased(slider_->value()); });
}

void PreviewPanel::Bind(CDialogSrcList* logic) {
  logic_ = logic;
  pane_->Bind(logic);
}

void PreviewPanel::SetPlaying(bool playing) {
  play_->setIcon(style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
  play_->setToolTip(playing ? QStringLiteral("Pause Movie") : QStringLiteral("Play Movie"));
  UpdateAccessibleName(*play_);
}

void PreviewPanel::SetTimeText(const QString& text) {
  time_->setText(text);
  UpdateAccessibleName(*time_);
}

void PreviewPanel::SetPosition(int position, int length) {
  slider_->setRange(0, length);
  slider_->setValue(position);
}

}  // namespace tarn::qt

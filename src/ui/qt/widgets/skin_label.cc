/*
 * A QLabel named from its control id, with two optional behaviours. When flashing, a timer
 * alternates the text with an empty one, keeping the text in shownText_ while it is blank. In link
 * mode, a left click opens an address through the desktop services.
 */
#include "ui/qt/widgets/skin_label.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>

#include "ui/qt/widgets/accessible_names.h"

namespace tarn::qt {

SkinLabel::SkinLabel(int controlId, const QString& text, QWidget* parent) : QLabel(text, parent) {
  NameControl(*this, controlId);
}

void SkinLabel::SetTextColour(const QColor& colour) {
  QPalette p = palette();
  p.setColor(QPalette::WindowText, colour);
  setPalette(p);
}

void SkinLabel::SetFlashing(int intervalMs) {
  if (intervalMs <= 0) {
    // Stopping restores the saved text if the label happens to be blank at that moment.
    if (flash_) flash_->stop();
    if (hidden_) setText(shownText_);
    hidden_ = false;
    return;
  }
  // The timer is created once and reused; later calls only change its interval.
  if (!flash_) {
    flash_ = new QTimer(this);
    connect(flash_, &QTimer::timeout, this, [this] {
      if (hidden_) {
        setText(shownText_);
      } else {
        // The text is saved at each hide, so a text set while it is shown survives the next blink.
        shownText_ = text();
        setText(QString());
      }
      hidden_ = !hidden_;
    });
  }
  flash_->start(intervalMs);
}

void SkinLabel::SetLink(const QString& address) {
  linked_ = true;
  link_ = address;
  setProperty("skinRole", QStringLiteral("link"));
  setCursor(Qt::PointingHandCursor);
  QFont f = font();
  f.setUnderline(true);
  setFont(f);
  setFocusPolicy(Qt::StrongFocus);
  // With an empty address the click opens the label's own text, so no tooltip is set.
  if (!address.isEmpty()) setToolTip(address);
}

void SkinLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  // The release must land inside the label, so pressing and then dragging off the label cancels
  // the click.
  if (!linked_ || event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
  const QString target = link_.isEmpty() ? text() : link_;
  // fromUserInput also accepts text without a scheme and turns it into a URL.
  if (!target.isEmpty()) QDesktopServices::openUrl(QUrl::fromUserInput(target));
}

}  // namespace tarn::qt

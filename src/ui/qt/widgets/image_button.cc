/*
 * Paints a button from a list of icons, chosen by its pressed and mouse-over state, with optional
 * centred text and a focus frame. Enter and leave events keep mouseOver_ current and repaint, and
 * PictureIndex combines it with isDown() to pick the icon.
 */
#include "ui/qt/widgets/image_button.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include "ui/common/image_button_face.h"
#include "ui/qt/widgets/accessible_names.h"
#include "ui/qt/widgets/skin.h"

namespace tarn::qt {

ImageButton::ImageButton(int controlId, QWidget* parent) : QAbstractButton(parent) {
  NameControl(*this, controlId);
  setProperty("skinRole", QStringLiteral("image"));
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_Hover);
}

void ImageButton::SetFace(const QString& face) {
  // For face "play" this gives button_play_hover.svg, button_play_normal.svg and
  // button_play_pressed.svg, in the order SetPictures expects.
  const QString base = QStringLiteral("button_") + face + QLatin1Char('_');
  SetPictures({SkinPicture(base + QStringLiteral("hover.svg")), SkinPicture(base + QStringLiteral("normal.svg")),
               SkinPicture(base + QStringLiteral("pressed.svg"))});
}

void ImageButton::SetPictures(const std::vector<QString>& paths) {
  pictures_.clear();
  // The whole list is replaced, not appended to.
  for (const QString& path : paths) pictures_.emplace_back(path);
  update();
}

void ImageButton::SetTip(const QString& tip) {
  setToolTip(tip);
  // The name is recomputed because an image button usually shows no text, so its tooltip becomes
  // what a reader says; any text it shows takes precedence.
  UpdateAccessibleName(*this);
}

int ImageButton::PictureIndex() const {
  return ButtonPictureIndex(isDown(), mouseOver_, static_cast<int>(pictures_.size()));
}

QSize ImageButton::sizeHint() const { return QSize(40, 40); }

void ImageButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (!pictures_.empty()) {
    const int index = PictureIndex();
    // An index beyond the pictures given falls back to the first one, so a button with fewer
    // pictures still draws.
    const QIcon& icon = pictures_[static_cast<size_t>(index) < pictures_.size() ? index : 0];
    icon.paint(&painter, rect(), Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
  }
  if (!text().isEmpty()) painter.drawText(rect(), Qt::AlignCenter, text());
  if (hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    // The focus frame sits 3 pixels inside the button's edge.
    focus.rect = rect().adjusted(3, 3, -3, -3);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
  }
}

void ImageButton::enterEvent(QEnterEvent* event) {
  mouseOver_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void ImageButton::leaveEvent(QEvent* event) {
  mouseOver_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

}  // namespace tarn::qt

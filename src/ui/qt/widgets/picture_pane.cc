/*
 * A widget that paints either black or one background picture stretched over its whole area.
 * LoadBackground keeps exactly one of an SVG renderer or a raster image, chosen by the ".svg"
 * suffix, and paintEvent draws whichever one is set.
 */
#include "ui/qt/widgets/picture_pane.h"

#include <QPainter>
#include <QSvgRenderer>

#include "app/log.h"

namespace tarn::qt {

PicturePane::PicturePane(QWidget* parent) : QWidget(parent) {
  // Every paint first fills the whole area black, so Qt need not erase the background.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAutoFillBackground(false);
}

PicturePane::~PicturePane() = default;

bool PicturePane::LoadBackground(const QString& path) {
  // The suffix check ignores case; any other path is read with QImage.
  if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
    auto renderer = std::make_unique<QSvgRenderer>(path);
    if (renderer->isValid()) {
      svg_ = std::move(renderer);
      // The other picture source is cleared so only the new one is drawn. On failure neither
      // source is touched.
      image_ = QImage();
      update();
      return true;
    }
  } else if (QImage image(path); !image.isNull()) {
    // Converted once at load time rather than on every paint.
    image_ = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    svg_.reset();
    update();
    return true;
  }
  Log(1, "Load image error! %s\n", path.toUtf8().constData());
  return false;
}

void PicturePane::SetMode(Mode mode) {
  if (mode_ == mode) return;
  mode_ = mode;
  update();
}

void PicturePane::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  if (mode_ == kShowBlack) return;
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  if (svg_) {
    // IgnoreAspectRatio stretches the picture to fill the pane exactly, whatever its proportions.
    svg_->setAspectRatioMode(Qt::IgnoreAspectRatio);
    svg_->render(&painter, QRectF(rect()));
  } else if (!image_.isNull()) {
    painter.drawImage(QRectF(rect()), image_);
  }
}

}  // namespace tarn::qt

#pragma once
// The picture pane: a background picture stretched to fill the pane
// exactly, or black (mode 1), whatever picture was loaded. SVG pictures are
// drawn at the screen's pixel density, so they stay sharp when scaled.
#include <QImage>
#include <QWidget>
#include <memory>

class QSvgRenderer;

namespace tarn::qt {

class PicturePane : public QWidget {
  Q_OBJECT

 public:
  enum Mode { kShowPicture = 0, kShowBlack = 1 };

  explicit PicturePane(QWidget* parent = nullptr);
  ~PicturePane() override;

  // Loads the picture (SVG or any image Qt reads). False, logged as "Load
  // image error!" and with the pane unchanged, when it cannot be read.
  bool LoadBackground(const QString& path);
  void SetMode(Mode mode);
  Mode CurrentMode() const { return mode_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Mode mode_ = kShowPicture;
  std::unique_ptr<QSvgRenderer> svg_;
  QImage image_;
};

}  // namespace tarn::qt

#pragma once
// The preview: the video pane with its play/pause and stop buttons, the
// time text and the position slider. Every input goes to the window's logic.
#include <QWidget>

class QLabel;
class QSlider;

namespace tarn {
class CDialogSrcList;
}

namespace tarn::qt {

class VideoPane;
class PicturePane;
class ImageButton;

class PreviewPanel : public QWidget {
  Q_OBJECT

 public:
  explicit PreviewPanel(QWidget* parent);
  void Bind(CDialogSrcList* logic);
  VideoPane* Pane() const { return pane_; }

  void SetPlaying(bool playing);
  void SetTimeText(const QString& text);
  void SetPosition(int position, int length);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  CDialogSrcList* logic_ = nullptr;
  PicturePane* background_;
  VideoPane* pane_;
  ImageButton* play_;
  ImageButton* stop_;
  QLabel* time_;
  QSlider* slider_;
};

}  // namespace tarn::qt

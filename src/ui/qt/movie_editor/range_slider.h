#pragma once
// The movie editor's range slider (control 1589): a white strip 32 pixels
// high with the black track, the blue selection between the start and end
// marks, the two triangle handles under the track and the pentagon pointer
// above it, drawn from its CMovieEditSlider into an off-screen picture. The
// mouse drags a handle (drawn dark grey while dragged); the keyboard moves
// the selected one (Left/Right one second, Page Up/Page Down ten, Up/Down
// choose the start mark, end mark or pointer). Every change is announced as
// rangeChanging with the bits of what changed, and its end as rangeChanged
// with the part moved, the same bit sets whoever moved it. A screen reader
// sees three sliders, "Start mark", "End mark" and "Position", whose values
// in seconds it can read and set.
#include <QWidget>

#include "ui/movie_editor/movie_edit_slider.h"

namespace tarn::qt {

class RangeSlider : public QWidget {
  Q_OBJECT

 public:
  explicit RangeSlider(QWidget* parent = nullptr);

  CMovieEditSlider& Model() { return model_; }
  const CMovieEditSlider& Model() const { return model_; }
  // The name a screen reader gives each part.
  static QString PartName(int part);
  // Sets one part to `seconds` as a key press would move it: the model's
  // limits apply and both signals follow when anything changed.
  void SetPartSeconds(int part, double seconds);
  // The off-screen picture as painted now (for looking at it).
  QImage Picture() const;

 signals:
  void rangeChanging(int bits);
  void rangeChanged(int part);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void Moved(int part, int bits);
  void SelectPart(int part);
  void AnnounceSelected();

  CMovieEditSlider model_;
};

}  // namespace tarn::qt

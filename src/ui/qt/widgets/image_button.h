#pragma once
// The image button: up to three pictures (mouse over, normal, pressed) that
// follow the button's state, a tooltip that is also its accessible name, and
// the hand cursor over it. A disabled button shows its picture greyed.
#include <QAbstractButton>
#include <QIcon>
#include <vector>

namespace tarn::qt {

class ImageButton : public QAbstractButton {
  Q_OBJECT

 public:
  // `controlId` becomes the object name ("id1012").
  ImageButton(int controlId, QWidget* parent = nullptr);

  // The three faces "button_<face>_hover/normal/pressed.svg" of the skin.
  void SetFace(const QString& face);
  // Pictures in the order mouse over, normal, pressed (1 to 3 of them).
  void SetPictures(const std::vector<QString>& paths);
  // The tooltip, which is also what a screen reader says for the button.
  void SetTip(const QString& tip);
  bool MouseOver() const { return mouseOver_; }
  // The picture index shown now (for tests).
  int PictureIndex() const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  std::vector<QIcon> pictures_;
  bool mouseOver_ = false;
};

}  // namespace tarn::qt

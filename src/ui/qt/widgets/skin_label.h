#pragma once
// The label: text in a colour and font of its own, optionally flashing
// (the text hides and shows in turn), and optionally a link that opens its
// address in the default browser when clicked.
#include <QLabel>

class QTimer;

namespace tarn::qt {

class SkinLabel : public QLabel {
  Q_OBJECT

 public:
  SkinLabel(int controlId, const QString& text, QWidget* parent = nullptr);

  void SetTextColour(const QColor& colour);
  // Flashes every `intervalMs`; 0 stops and shows the text.
  void SetFlashing(int intervalMs);
  // Clicking opens `address` (the label's own text when empty) and the hand
  // cursor shows over it.
  void SetLink(const QString& address);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QTimer* flash_ = nullptr;
  QString link_;
  bool linked_ = false;
  bool hidden_ = false;
  QString shownText_;
};

}  // namespace tarn::qt

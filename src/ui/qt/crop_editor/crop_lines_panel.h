#pragma once
// The controls both crop dialogs share: the eight arrow buttons that move
// the four crop lines, laid out where the lines are (the top line's pair
// above, the bottom line's below, the left and right lines' pairs at the
// sides), Reset in the middle and the trimmed aspect text under them.
// Every press is handed on as `command(id)`.
#include <QWidget>

class QLabel;

namespace tarn::qt {

class CropLinesPanel : public QWidget {
  Q_OBJECT

 public:
  explicit CropLinesPanel(QWidget* parent);
  void SetAspectText(const QString& text);

 signals:
  void command(int id);

 private:
  QLabel* aspect_;
};

}  // namespace tarn::qt

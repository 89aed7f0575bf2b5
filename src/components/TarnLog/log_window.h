#pragma once
// The viewer's window, titled "TarnLogAPP": every record as it arrives,
// with its time and level, errors in red. Closing it only hides it; the
// viewer ends when the program stops it.
#include <QMainWindow>
#include <string>

class QPlainTextEdit;

namespace tarn::viewer {

inline constexpr const char* kLogWindowTitle = "TarnLogAPP";

class LogWindow : public QMainWindow {
  Q_OBJECT

 public:
  LogWindow();
  // Any thread: the record is added on the window's thread.
  void AddRecord(int level, const std::string& text);

 private:
  void Append(int level, const QString& text);

  QPlainTextEdit* view_;
};

}  // namespace tarn::viewer

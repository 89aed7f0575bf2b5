#pragma once
// The title ripper main window. It signals its init event early in its
// set-up, opens discs handed to it from outside (DiscOpenTarget) and, when
// it closes, asks the controller to end the program through its link.
#include <QMainWindow>

#include "ui/common/disc_open_target.h"
#include "ui/common/main_window_context.h"

class QLabel;

namespace tarn::qt {

class TitleRipperWindow : public QMainWindow, public DiscOpenTarget {
  Q_OBJECT

 public:
  explicit TitleRipperWindow(const MainWindowContext& context, QWidget* parent = nullptr);
  ~TitleRipperWindow() override;

  void OpenDisc(const std::string& disc) override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  MainWindowContext context_;
  QLabel* source_ = nullptr;
};

}  // namespace tarn::qt

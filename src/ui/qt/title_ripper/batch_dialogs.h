#pragma once
// The two dialogs the batch opens over the title ripper window: the
// progress dialog (recording mode with the status line, remux mode) whose
// Cancel asks the window, and the loading dialog shown while a disc is read
// or a title sought.
#include <QDialog>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tarn::qt {

class ProgressDialog : public QDialog {
  Q_OBJECT

 public:
  // `cancel` runs on the Cancel button and on a close request; `remux` tells
  // which question the window asks.
  ProgressDialog(const QString& caption, std::function<void(bool remux)> cancel, QWidget* parent);
  void SetProgress(int percent, const QString& statusLine);
  void SetRemuxProgress(int percent);

 protected:
  void reject() override;

 private:
  std::function<void(bool)> cancel_;
  QLabel* status_;
  QProgressBar* bar_;
  QPushButton* cancelButton_;
  bool remux_ = false;
};

class LoadingDialog : public QDialog {
  Q_OBJECT

 public:
  explicit LoadingDialog(QWidget* parent);

 protected:
  void reject() override {}  // it closes when the work ends
};

}  // namespace tarn::qt

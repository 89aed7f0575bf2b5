#pragma once
// The conversion progress dialog (template 220): status text 1575, bar
// 1576, "Cancel" 1577 and the preview check box 1578. Cancel and the close
// box only ask the owner; the owner closes the dialog.
#include <QDialog>
#include <memory>

#include "ui/common/progress_dialog_logic.h"

class QCheckBox;
class QLabel;
class QProgressBar;

namespace tarn::qt {

class ProgressDialog : public QDialog, public ProgressDialogView {
  Q_OBJECT

 public:
  ProgressDialog(AppSettings& settings, platform::QueueId owner, QWidget* parent);
  ~ProgressDialog() override;

  ProgressDialogLogic& Logic() { return *logic_; }

  void SetCaption(const std::string& caption) override;
  void SetBar(int position) override;
  void SetText(const std::string& text) override;
  void SetPreviewBoxShown(bool shown) override;
  void SetPreviewBoxChecked(bool checked) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;  // Esc asks as Cancel does

 private:
  QLabel* text_;
  QProgressBar* bar_;
  QCheckBox* preview_;
  std::unique_ptr<ProgressDialogLogic> logic_;
};

}  // namespace tarn::qt

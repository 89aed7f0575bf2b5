#pragma once
// The loading dialog (template 221, no caption): "Loading media files,please
// wait..." in text 1584 over a moving bar, shown around a title seek or a
// disc read.
#include <QDialog>

namespace tarn::qt {

inline constexpr const char* kLoadingText = "Loading media files,please wait...";

class LoadingDialog : public QDialog {
  Q_OBJECT

 public:
  explicit LoadingDialog(QWidget* parent);

 protected:
  void reject() override {}  // Esc does not close it; its owner does
};

}  // namespace tarn::qt

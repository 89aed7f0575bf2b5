#pragma once
// Opens, replaces and closes a window's progress dialog and loading dialog
// as UM_PROGRESS_OPEN / UM_PROGRESS_CLOSE / UM_REMUX_PROGRESS and
// UM_LOADING_OPEN / UM_LOADING_CLOSE ask: an open one is closed first, the
// owner is disabled while a dialog is up and enabled (and shown) again when
// it closes. A main window holds one and forwards its view calls here.
#include <QPointer>
#include <string>

#include "platform/message_queue.h"
#include "ui/qt/widgets/loading_dialog.h"
#include "ui/qt/widgets/progress_dialog.h"

class QWidget;

namespace tarn {
struct AppSettings;
}

namespace tarn::qt {

class ProgressPresenter {
 public:
  // `ownerQueue` receives the Cancel questions of the progress dialog.
  ProgressPresenter(QWidget& owner, AppSettings& settings, platform::QueueId ownerQueue);
  ~ProgressPresenter();

  void OpenProgress(const std::string& caption);
  void CloseProgress();
  bool ProgressOpen() const;
  void SetProgress(int percent, const std::string& statusLine);
  void SetRemuxProgress(int percent);
  ProgressDialog* Progress() const { return progress_; }

  void OpenLoading();
  void CloseLoading();
  LoadingDialog* Loading() const { return loading_; }

 private:
  void EnableOwner();

  QWidget& owner_;
  AppSettings& settings_;
  platform::QueueId ownerQueue_;
  QPointer<ProgressDialog> progress_;
  QPointer<LoadingDialog> loading_;
};

}  // namespace tarn::qt

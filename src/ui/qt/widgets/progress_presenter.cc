/*
 * Keeps at most one progress dialog and one loading dialog for an owner window. It holds them
 * through QPointers, which become null if Qt deletes a dialog elsewhere. Opening replaces any
 * existing dialog and disables the owner; closing deletes the dialog, then enables and shows the
 * owner again.
 */
#include "ui/qt/widgets/progress_presenter.h"

#include <QWidget>

#include "ui/qt/widgets/loading_dialog.h"
#include "ui/qt/widgets/progress_dialog.h"

namespace tarn::qt {

ProgressPresenter::ProgressPresenter(QWidget& owner, AppSettings& settings, platform::QueueId ownerQueue)
    : owner_(owner), settings_(settings), ownerQueue_(ownerQueue) {}

// A null QPointer yields nullptr, and deleting that does nothing, so dialogs that are already gone
// are skipped.
ProgressPresenter::~ProgressPresenter() {
  delete progress_.data();
  delete loading_.data();
}

void ProgressPresenter::OpenProgress(const std::string& caption) {
  // An existing dialog is replaced without the owner being enabled in between.
  delete progress_.data();
  // A top-level dialog over the owner: disabling the owner leaves it usable.
  progress_ = new ProgressDialog(settings_, ownerQueue_, &owner_);
  progress_->Logic().Init(caption);
  owner_.setEnabled(false);
  // Enabled explicitly after the owner is disabled, so the dialog stays usable.
  progress_->setEnabled(true);
  progress_->show();
  progress_->raise();
}

void ProgressPresenter::EnableOwner() {
  owner_.setEnabled(true);
  owner_.show();
}

// Closing when no dialog is open does nothing and leaves the owner's state as it is.
void ProgressPresenter::CloseProgress() {
  if (!progress_) return;
  delete progress_.data();
  EnableOwner();
}

bool ProgressPresenter::ProgressOpen() const { return progress_ != nullptr; }

void ProgressPresenter::SetProgress(int percent, const std::string& statusLine) {
  if (progress_) progress_->Logic().SetProgress(percent, statusLine);
}

void ProgressPresenter::SetRemuxProgress(int percent) {
  if (progress_) progress_->Logic().SetRemuxProgress(percent);
}

void ProgressPresenter::OpenLoading() {
  delete loading_.data();
  loading_ = new LoadingDialog(&owner_);
  owner_.setEnabled(false);
  loading_->setEnabled(true);
  loading_->show();
  loading_->raise();
}

void ProgressPresenter::CloseLoading() {
  if (!loading_) return;
  delete loading_.data();
  EnableOwner();
}

}  // namespace tarn::qt

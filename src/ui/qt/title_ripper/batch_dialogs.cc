/*
 * Builds the progress dialog and the loading dialog that sit over the title ripper window. The
 * progress dialog shows a caption, a 0 to 100 bar, a status line and a Cancel button. SetProgress
 * and SetRemuxProgress update the bar and status, and the second also switches the dialog into
 * remux mode for good. Neither dialog closes itself on Cancel, Esc or the close box: the progress
 * dialog hands that request to its cancel callback together with the mode, and the loading dialog
 * ignores it.
 */
#include "ui/qt/title_ripper/batch_dialogs.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarn::qt {

ProgressDialog::ProgressDialog(const QString& caption, std::function<void(bool)> cancel, QWidget* parent)
    : QDialog(parent), cancel_(std::move(cancel)) {
  setObjectName(QStringLiteral("ProgressDialog"));
  setWindowTitle(caption);
  setAccessibleName(caption);
  status_ = new QLabel(QStringLiteral("Starting..."), this);
  status_->setObjectName(QStringLiteral("progressStatus"));
  status_->setMinimumWidth(420);
  // The bar takes percentages, so a `percent` outside 0 to 100 is not shown.
  bar_ = new QProgressBar(this);
  bar_->setObjectName(QStringLiteral("progressBar"));
  bar_->setAccessibleName(QStringLiteral("Progress"));
  bar_->setRange(0, 100);
  cancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
  cancelButton_->setObjectName(QStringLiteral("progressCancel"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(caption, this));
  layout->addWidget(bar_);
  layout->addWidget(status_);
  layout->addWidget(cancelButton_, 0, Qt::AlignRight);
  // Cancel goes through reject, the same path Esc and the close box take, so all three reach the
  // callback alike.
  connect(cancelButton_, &QPushButton::clicked, this, [this] { reject(); });
}

void ProgressDialog::SetProgress(int percent, const QString& statusLine) {
  bar_->setValue(percent);
  status_->setText(statusLine);
  status_->setAccessibleName(statusLine);
}

void ProgressDialog::SetRemuxProgress(int percent) {
  // remux_ is never cleared: after the first remux update, every later cancel reports remux even
  // if SetProgress is called again.
  remux_ = true;
  bar_->setValue(percent);
  status_->setText(QStringLiteral("Remuxing output file, Please wait!"));
  status_->setAccessibleName(status_->text());
}

// Cancel and the close box ask the window; the dialog stays until the
// conversion closes it.
void ProgressDialog::reject() {
  // With no callback, the request is simply dropped and the dialog stays open.
  if (cancel_) cancel_(remux_);
}

LoadingDialog::LoadingDialog(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("LoadingDialog"));
  setAccessibleName(QStringLiteral("Loading"));
  auto* bar = new QProgressBar(this);
  // A range of 0 to 0 makes the bar a busy indicator with no percentage.
  bar->setRange(0, 0);
  bar->setAccessibleName(QStringLiteral("Loading"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Loading, please wait..."), this));
  layout->addWidget(bar);
  setModal(true);
}

}  // namespace tarn::qt

/*
 * Qt side of the conversion progress dialog. It builds the text, bar, Cancel button and preview
 * check box, then creates ProgressDialogLogic, which drives those widgets through the
 * ProgressDialogView setters. The Cancel button, the close box and Esc all go to the logic's
 * Cancel instead of closing the dialog.
 */
#include "ui/qt/widgets/progress_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/qt/widgets/accessible_names.h"
#include "ui/qt/widgets/skin.h"

namespace tarn::qt {

ProgressDialog::ProgressDialog(AppSettings& settings, platform::QueueId owner, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("id220"));
  SetStyleClass(*this, kGenDialogClass);
  text_ = new QLabel(this);
  text_->setMinimumWidth(420);
  text_->setWordWrap(true);
  bar_ = new QProgressBar(this);
  bar_->setRange(0, 100);
  bar_->setTextVisible(true);
  NameControl(*bar_, 1576);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  NameControl(*cancel, 1577);
  // Not auto-default, so pressing Enter in the dialog does not trigger Cancel.
  cancel->setAutoDefault(false);
  preview_ = new QCheckBox(QString::fromLatin1(kShutoffPreviewText), this);
  NameControl(*preview_, 1578);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(preview_, 1);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(18, 16, 18, 14);
  layout->setSpacing(10);
  layout->addWidget(text_);
  layout->addWidget(bar_);
  layout->addLayout(buttons);

  // The logic is created only after every widget it reaches through the view exists.
  logic_ = std::make_unique<ProgressDialogLogic>(*this, settings, owner);
  connect(cancel, &QPushButton::clicked, this, [this] { logic_->Cancel(); });
  // The logic owns the box's state: a click only flips the setting.
  connect(preview_, &QCheckBox::clicked, this, [this] { logic_->TogglePreview(); });
  // SetText also names the label, so this initial empty text gives the status label its name as
  // well.
  SetText("");
}

ProgressDialog::~ProgressDialog() = default;

void ProgressDialog::SetCaption(const std::string& caption) { setWindowTitle(QString::fromStdString(caption)); }

void ProgressDialog::SetBar(int position) {
  bar_->setValue(position);
  // Screen readers get the percent as the bar's description; for example, 42 becomes "42 %".
  bar_->setAccessibleDescription(QStringLiteral("%1 %").arg(position));
}

void ProgressDialog::SetText(const std::string& text) {
  text_->setText(QString::fromStdString(text));
  NameControl(*text_, 1575);
}

void ProgressDialog::SetPreviewBoxShown(bool shown) { preview_->setVisible(shown); }

void ProgressDialog::SetPreviewBoxChecked(bool checked) { preview_->setChecked(checked); }

void ProgressDialog::closeEvent(QCloseEvent* event) {
  // The close request is ignored so the window stays open; the logic decides, and the owner closes
  // the dialog.
  event->ignore();
  logic_->Cancel();
}

// Overriding reject stops Esc from closing the dialog directly.
void ProgressDialog::reject() { logic_->Cancel(); }

}  // namespace tarn::qt

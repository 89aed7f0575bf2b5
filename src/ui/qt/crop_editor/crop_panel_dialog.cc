#include "ui/qt/crop_editor/crop_panel_dialog.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/crop_editor/crop_lines.h"
#include "ui/crop_editor/dialog_input_size_setting.h"
#include "ui/qt/crop_editor/crop_lines_panel.h"
#include "ui/qt/widgets/accessible_names.h"
#include "ui/qt/widgets/skin.h"

namespace tarn::qt {

CropPanelDialog::CropPanelDialog(QWidget* owner, platform::QueueId ownerQueue)
    : QDialog(owner), prompt_(this), lines_(new CropLinesPanel(this)) {
  setObjectName(QStringLiteral("id%1").arg(kCropPanelTemplate));
  setWindowTitle(QString::fromUtf8(kCropDialogCaption));
  SetStyleClass(*this, kGenDialogClass);
  setModal(false);
  logic_ = std::make_unique<CDialogInputSizeSetting>(*this, ownerQueue);

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  NameControl(*ok, 1);
  NameControl(*cancel, 2);
  ok->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lines_);
  layout->addSpacing(8);
  layout->addLayout(buttons);

  connect(lines_, &CropLinesPanel::command, this, [this](int id) { logic_->Command(id); });
  connect(ok, &QPushButton::clicked, this, [this] { logic_->Command(1); });
  connect(cancel, &QPushButton::clicked, this, [this] { logic_->Command(2); });
}

CropPanelDialog::~CropPanelDialog() = default;

void CropPanelDialog::Open() { logic_->Open(); }
void CropPanelDialog::ForwardCropAspect(int width, int height) { logic_->OnCropAspect(width, height); }
void CropPanelDialog::RequestClose() { logic_->CloseRequest(); }

int CropPanelDialog::Ask(PromptIcon icon, std::string_view text, std::string_view caption, PromptButtons buttons) {
  return prompt_.Ask(icon, text, caption, buttons);
}

void CropPanelDialog::SetAspectText(const std::string& text) { lines_->SetAspectText(QString::fromStdString(text)); }

// The panel hides and deletes itself once the event that ended it is done.
void CropPanelDialog::EndDialog(bool ok) {
  ending_ = true;
  done(ok ? QDialog::Accepted : QDialog::Rejected);
  hide();
  deleteLater();
}

// The close box always ends the panel (as Cancel), so the close goes on.
void CropPanelDialog::closeEvent(QCloseEvent* event) {
  if (!ending_) logic_->CloseBox();
  QDialog::closeEvent(event);
}

void CropPanelDialog::reject() {
  if (ending_) return;
  logic_->CloseBox();
}

CropPanelDialog* OpenCropPanel(QWidget* owner, platform::QueueId ownerQueue) {
  auto* panel = new CropPanelDialog(owner, ownerQueue);
  panel->adjustSize();
  if (owner) panel->move(owner->geometry().center() - panel->rect().center());
  panel->show();
  panel->raise();
  // The lines are drawn once the owner has taken the panel in: their first
  // trimmed size is reported through the owner, which forwards it only to
  // a panel it knows.
  QTimer::singleShot(0, panel, [panel] { panel->Open(); });
  return panel;
}

}  // namespace tarn::qt

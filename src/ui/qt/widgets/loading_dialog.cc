/*
 * Builds a frameless busy dialog: a centred text over a thin moving bar, with that text as the
 * accessible name of the bar and the dialog too.
 */
#include "ui/qt/widgets/loading_dialog.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "ui/qt/widgets/accessible_names.h"
#include "ui/qt/widgets/skin.h"

namespace tarn::qt {

LoadingDialog::LoadingDialog(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("id221"));
  SetStyleClass(*this, kGenDialogClass);
  setProperty("skinRole", QStringLiteral("loading"));
  auto* text = new QLabel(QString::fromLatin1(kLoadingText), this);
  text->setAlignment(Qt::AlignCenter);
  NameControl(*text, 1584);
  auto* bar = new QProgressBar(this);
  // A 0 to 0 range makes the bar a busy indicator with no position.
  bar->setRange(0, 0);  // moving, no position
  bar->setTextVisible(false);
  bar->setMaximumHeight(8);
  // The bar shows no text of its own, so it borrows the label's.
  bar->setAccessibleName(text->text());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(28, 20, 28, 20);
  layout->setSpacing(12);
  layout->addWidget(text);
  layout->addWidget(bar);
  setAccessibleName(text->text());
}

}  // namespace tarn::qt

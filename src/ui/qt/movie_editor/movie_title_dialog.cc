/*
 * Shows a one-line edit prefilled with the current movie title, with OK and Cancel below it.
 * Cancel rejects at once. OK goes through the overridden accept, which asks CMovieTitleDlg to
 * check the text. The logic reports any refusal through prompt_, so prompt_ must be built before
 * logic_, which the member order makes sure of.
 */
#include "ui/qt/movie_editor/movie_title_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/qt/widgets/accessible_names.h"
#include "ui/qt/widgets/skin.h"

namespace tarn::qt {

MovieTitleDialog::MovieTitleDialog(const std::string& current, QWidget* parent)
    : QDialog(parent), prompt_(this), logic_(prompt_, current), edit_(new QLineEdit(this)) {
  setObjectName(QStringLiteral("id%1").arg(kMovieTitleTemplate));
  setWindowTitle(QString::fromLatin1(kMovieTitleCaption));
  SetStyleClass(*this, kGenDialogClass);
  auto* prompt = new QLabel(QString::fromLatin1(kMovieTitlePrompt), this);
  prompt->setBuddy(edit_);
  // The edit starts with the title the logic holds, not with the raw argument.
  edit_->setText(QString::fromStdString(logic_.Current()));
  edit_->setMinimumWidth(320);
  NameControl(*edit_, kIdMovieTitleEdit);
  edit_->setAccessibleName(QStringLiteral("Movie Title"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  NameControl(*buttons->button(QDialogButtonBox::Ok), 1);
  NameControl(*buttons->button(QDialogButtonBox::Cancel), 2);
  // Routed to the overridden accept, so OK passes through the logic's check.
  connect(buttons, &QDialogButtonBox::accepted, this, &MovieTitleDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &MovieTitleDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(prompt);
  layout->addWidget(edit_);
  layout->addWidget(buttons);
}

// On showing, the focus goes to the edit.
void MovieTitleDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  edit_->setFocus(Qt::OtherFocusReason);
  // Selecting all means that typing replaces the old title outright.
  edit_->selectAll();
}

// An empty name, or one with "\" or "?", is refused with a message and the
// dialog stays open.
void MovieTitleDialog::accept() {
  if (logic_.Accept(edit_->text().toStdString())) QDialog::accept();
}

}  // namespace tarn::qt

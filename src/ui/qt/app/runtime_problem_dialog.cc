/*
 * Builds the information dialog for a failed start-up check. It shows an information icon beside
 * wrapping, selectable text, a download link when link.ini names a home page, and one OK button
 * that accepts. The caller runs it with exec.
 */
#include "ui/qt/app/runtime_problem_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app/link_info.h"
#include "ui/qt/widgets/accessible_names.h"
#include "ui/qt/widgets/skin.h"

namespace tarn::qt {

RuntimeProblemDialog::RuntimeProblemDialog(const RuntimeProblem& problem, const std::string& programFolder,
                                           QWidget* parent)
    : QDialog(parent) {
  // The object name carries the problem's template number; template 163 gives "id163".
  setObjectName(QStringLiteral("id%1").arg(problem.templateId));
  SetStyleClass(*this, kGenDialogClass);
  setWindowTitle(QStringLiteral("Tarn Orvane"));

  auto* icon = new QLabel(this);
  const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this).pixmap(side, side));
  icon->setAlignment(Qt::AlignTop);

  auto* text = new QLabel(QString::fromStdString(problem.text), this);
  text->setWordWrap(true);
  text->setTextInteractionFlags(Qt::TextSelectableByMouse);
  text->setMinimumWidth(360);
  NameControl(*text, 1000);

  auto* column = new QVBoxLayout;
  column->addWidget(text);
  // A missing or empty "Home page" entry leaves the link out entirely.
  const std::string page = TryReadLinkInfo(programFolder, "Home page").value_or("");
  if (!page.empty()) {
    // The address is HTML-escaped before it goes into the rich-text anchor; the tooltip shows it
    // unescaped.
    const QString address = QString::fromStdString(page).toHtmlEscaped();
    auto* link = new QLabel(QStringLiteral("<a href=\"%1\">Download page</a>").arg(address), this);
    link->setOpenExternalLinks(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setToolTip(QString::fromStdString(page));
    NameControl(*link, 1001);
    column->addWidget(link);
  }
  auto* row = new QHBoxLayout;
  row->addWidget(icon);
  // Stretch 1 gives the text column the extra width while the icon keeps its size.
  row->addLayout(column, 1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  NameControl(*buttons->button(QDialogButtonBox::Ok), 1);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addWidget(buttons);
}

}  // namespace tarn::qt

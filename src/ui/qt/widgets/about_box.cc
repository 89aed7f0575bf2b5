/*
 * Builds the about dialog from texts read out of the program folder: the icon beside a column of
 * the name in large bold type, the version and two link labels, with OK below.
 */
#include "ui/qt/widgets/about_box.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/common/about_box_logic.h"
#include "ui/qt/widgets/accessible_names.h"
#include "ui/qt/widgets/skin.h"
#include "ui/qt/widgets/skin_label.h"

namespace tarn::qt {

AboutBox::AboutBox(const std::string& programFolder, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("id100"));
  SetStyleClass(*this, kGenDialogClass);
  setWindowTitle(QString::fromLatin1(kAboutCaption));
  // The texts are read once here; the box does not follow later changes.
  const AboutBoxTexts texts = ReadAboutBoxTexts(programFolder);

  auto* icon = new QLabel(this);
  icon->setPixmap(QIcon(SkinPicture(QStringLiteral("tarn-orvane.svg"))).pixmap(72, 72));
  icon->setAlignment(Qt::AlignTop);
  icon->setAccessibleName(QStringLiteral("Tarn Orvane"));

  auto* title = new QLabel(QStringLiteral("Tarn Orvane"), this);
  QFont big = title->font();
  // The name is 1.5 times the default point size, e.g. 9 pt becomes 13.5 pt, in bold.
  big.setPointSizeF(big.pointSizeF() * 1.5);
  big.setBold(true);
  title->setFont(big);
  UpdateAccessibleName(*title);
  auto* version = new SkinLabel(1505, QString::fromStdString(texts.version), this);
  auto* home = new SkinLabel(1509, QStringLiteral("Home page"), this);
  home->SetLink(QString::fromStdString(texts.homePage));
  // A link with no address is shown disabled rather than hidden, so the layout stays the same.
  home->setEnabled(!texts.homePage.empty());
  auto* support = new SkinLabel(1507, QStringLiteral("Technical support"), this);
  support->SetLink(QString::fromStdString(texts.support));
  support->setEnabled(!texts.support.empty());

  auto* column = new QVBoxLayout;
  column->setSpacing(6);
  column->addWidget(title);
  column->addWidget(version);
  column->addSpacing(8);
  column->addWidget(home);
  column->addWidget(support);
  column->addStretch(1);
  auto* row = new QHBoxLayout;
  row->setSpacing(18);
  row->addWidget(icon);
  row->addLayout(column, 1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  // The OK button gets the object name "id1" and its accessible name from its text.
  NameControl(*buttons->button(QDialogButtonBox::Ok), 1);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(22, 20, 22, 16);
  layout->addLayout(row);
  layout->addWidget(buttons);
  setMinimumWidth(360);
}

}  // namespace tarn::qt

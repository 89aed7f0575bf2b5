#include "ui/qt/title_ripper/output_panel.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include "ui/qt/widgets/accessible_names.h"
#include "ui/title_ripper/dialog_src_list.h"

namespace tarn::qt {

OutputPanel::OutputPanel(QWidget* parent) : QWidget(parent) {
  auto* form = new QFormLayout(this);
  form->setContentsMargins(0, 0, 0, 0);
  form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

  profile_ = new QToolButton(this);
  profile_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  profile_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  profile_->setToolTip(QStringLiteral("Output Format"));
  NameControl(*profile_, kIdProfileButton);
  customize_ = new QPushButton(QStringLiteral("Settings"), this);
  customize_->setToolTip(QStringLiteral("Customize profile, such as video size, video codec and so on."));
  NameControl(*customize_, kIdCustomize);
  auto* profileRow = new QHBoxLayout;
  profileRow->addWidget(profile_, 1);
  profileRow->addWidget(customize_);
  form->addRow(QStringLiteral("Output Format:"), profileRow);

  quick_ = AddList(kIdQuickSettings, QStringLiteral("Profile Settings:"), this);
  quick_->view()->setMinimumWidth(290);
  form->addRow(QStringLiteral("Profile Settings:"), quick_);
  form->addRow(QStringLiteral("Audio Tracks:"), AddList(kIdAudio, QStringLiteral("Audio Tracks:"), this));
  form->addRow(QStringLiteral("Subtitles:"), AddList(kIdSubtitle, QStringLiteral("Subtitles:"), this));
  form->addRow(QStringLiteral("Angles:"), AddList(kIdAngle, QStringLiteral("Angles:"), this));
  form->addRow(QStringLiteral("Video Aspect:"), AddList(kIdAspect, QStringLiteral("Video Aspect:"), this));

  folder_ = new QLineEdit(this);
  NameControl(*folder_, kIdOutputFolder);
  folder_->setAccessibleName(QStringLiteral("Output Folder"));
  browse_ = new QToolButton(this);
  browse_->setText(QStringLiteral("..."));
  browse_->setToolTip(QStringLiteral("Browse for the output folder"));
  browse_->setObjectName(QStringLiteral("id1029browse"));
  browse_->setAccessibleName(browse_->toolTip());
  openFolder_ = new QToolButton(this);
  openFolder_->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
  openFolder_->setToolTip(QStringLiteral("Select output folder"));
  openFolder_->setCursor(Qt::PointingHandCursor);
  NameControl(*openFolder_, kIdOpenOutputFolder);
  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(folder_, 1);
  folderRow->addWidget(browse_);
  folderRow->addWidget(openFolder_);
  form->addRow(QStringLiteral("Output Folder:"), folderRow);

  QComboBox* threads = AddList(kIdThreads, QStringLiteral("Encoder Using Threads:"), this);
  threads->setEditable(true);
  threads->setInsertPolicy(QComboBox::NoInsert);
  threads->setValidator(new QIntValidator(1, 8, threads));
  form->addRow(QStringLiteral("Encoder Using Threads:"), threads);

  shutdown_ = new QCheckBox(QStringLiteral("Shutdown computer when mission accomplished"), this);
  NameControl(*shutdown_, kIdShutdown);
  form->addRow(shutdown_);

  connect(profile_, &QToolButton::clicked, this, [this] { if (logic_) logic_->Command(kIdProfileButton); });
  connect(customize_, &QPushButton::clicked, this, [this] { if (logic_) logic_->Command(kIdCustomize); });
  connect(browse_, &QToolButton::clicked, this, [this] { if (logic_) logic_->BrowseOutputFolder(); });
  connect(openFolder_, &QToolButton::clicked, this, [this] { if (logic_) logic_->Command(kIdOpenOutputFolder); });
  connect(folder_, &QLineEdit::editingFinished, this, [this] {
    if (logic_ && folder_->isModified()) {
      folder_->setModified(false);
      logic_->OutputFolderEdited();
    }
  });
  connect(shutdown_, &QCheckBox::toggled, this, [this](bool on) { if (logic_ && !filling_) logic_->ShutdownToggled(on); });
}

QComboBox* OutputPanel::AddList(int id, const QString& label, QWidget* parent) {
  auto* list = new QComboBox(parent);
  list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  list->setMinimumContentsLength(8);
  NameControl(*list, id);
  QString name = label;
  name.chop(1);  // without the colon
  list->setAccessibleName(name);
  lists_[id] = list;
  connect(list, &QComboBox::activated, this, [this, id](int index) {
    if (logic_ && !filling_) logic_->ListChanged(id, index);
  });
  return list;
}

void OutputPanel::SetProfile(const QString& text, int icon) {
  profile_->setText(text);
  profile_->setIcon(QIcon(QStringLiteral(":/profile-icons/%1").arg(icon)));
  profile_->setAccessibleName(text);
}

void OutputPanel::SetQuickSettings(const std::vector<std::string>& names, int selected, int enable) {
  SetList(kIdQuickSettings, names, selected);
  if (enable >= 0) quick_->setEnabled(enable == 1);
}

void OutputPanel::SetList(int id, const std::vector<std::string>& items, int selected) {
  auto it = lists_.find(id);
  if (it == lists_.end()) return;
  QComboBox* list = it->second;
  filling_ = true;
  list->clear();
  for (const std::string& item : items) list->addItem(QString::fromStdString(item));
  list->setCurrentIndex(selected >= 0 && selected < list->count() ? selected : -1);
  filling_ = false;
}

void OutputPanel::SetShutdownChecked(bool checked) {
  filling_ = true;
  shutdown_->setChecked(checked);
  filling_ = false;
}

void OutputPanel::SetOutputFolder(const QString& folder) {
  folder_->setText(folder);
  folder_->setModified(false);
}

QString OutputPanel::OutputFolder() const { return folder_->text(); }

}  // namespace tarn::qt

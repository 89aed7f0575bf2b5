/*
 * Builds a two-column form of output choices and wires each control to the bound logic. Until Bind
 * supplies the logic pointer, every click, edit and selection is dropped. The logic pushes values
 * in through SetList, SetQuickSettings, SetShutdownChecked and SetOutputFolder; these raise
 * filling_ or clear the line edit's modified flag, so values written by the logic are not reported
 * back as user changes. The drop-down lists are kept by id in lists_, which SetList uses to find
 * its target.
 */
#include "ui/qt/title_ripper/output_panel.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <type_traits>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "ui/qt/profile_menu/profile_selector.h"
#include "ui/qt/widgets/accessible_names.h"
#include "ui/qt/widgets/image_button.h"
#include "ui/qt/widgets/skin.h"
#include "ui/title_ripper/dialog_src_list.h"

namespace tarn::qt {

OutputPanel::OutputPanel(QWidget* parent) : QWidget(parent) {
  // Labels right-aligned and centred on their fields, fields growing.
  auto* form = new QGridLayout(this);
  form->setContentsMargins(0, 0, 0, 0);
  form->setColumnStretch(1, 1);
  // addRow takes either a widget or a layout; each call appends one row with the right-aligned
  // label in column 0.
  auto addRow = [this, form](const QString& label, auto* field) {
    const int row = form->rowCount();
    auto* text = new QLabel(label, this);
    form->addWidget(text, row, 0, Qt::AlignRight | Qt::AlignVCenter);
    // A layout cannot be a label's buddy, so rows holding a profile row or folder row get a label
    // with no buddy.
    if constexpr (std::is_base_of_v<QLayout, std::remove_pointer_t<decltype(field)>>) {
      form->addLayout(field, row, 1);
    } else {
      text->setBuddy(field);
      form->addWidget(field, row, 1);
    }
  };

  profile_ = new ProfileSelector(kIdProfileButton, this);
  customize_ = new ImageButton(kIdCustomize, this);
  customize_->SetFace(QStringLiteral("settings"));
  customize_->SetTip(QStringLiteral("Customize profile, such as video size, video codec and so on."));
  auto* profileRow = new QHBoxLayout;
  profileRow->addWidget(profile_, 1);
  profileRow->addWidget(customize_);
  addRow(QStringLiteral("Output Format:"), profileRow);

  // The quick settings list is also kept in quick_ so SetQuickSettings can enable or disable it.
  quick_ = AddList(kIdQuickSettings, QStringLiteral("Profile Settings:"), this);
  quick_->view()->setMinimumWidth(290);
  addRow(QStringLiteral("Profile Settings:"), quick_);
  addRow(QStringLiteral("Audio Tracks:"), AddList(kIdAudio, QStringLiteral("Audio Tracks:"), this));
  addRow(QStringLiteral("Subtitles:"), AddList(kIdSubtitle, QStringLiteral("Subtitles:"), this));
  addRow(QStringLiteral("Angles:"), AddList(kIdAngle, QStringLiteral("Angles:"), this));
  addRow(QStringLiteral("Video Aspect:"), AddList(kIdAspect, QStringLiteral("Video Aspect:"), this));

  folder_ = new QLineEdit(this);
  NameControl(*folder_, kIdOutputFolder);
  folder_->setAccessibleName(QStringLiteral("Output Folder"));
  browse_ = new QToolButton(this);
  browse_->setText(QStringLiteral("..."));
  browse_->setToolTip(QStringLiteral("Browse for the output folder"));
  browse_->setObjectName(QStringLiteral("id1029browse"));
  browse_->setAccessibleName(browse_->toolTip());
  openFolder_ = new ImageButton(kIdOpenOutputFolder, this);
  openFolder_->SetFace(QStringLiteral("folder"));
  openFolder_->SetTip(QStringLiteral("Select output folder"));
  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(folder_, 1);
  folderRow->addWidget(browse_);
  folderRow->addWidget(openFolder_);
  addRow(QStringLiteral("Output Folder:"), folderRow);

  // The thread count can be typed as well as picked; the validator only accepts whole numbers from
  // 1 to 8, so typing 12 is refused, and NoInsert keeps typed values out of the list's entries.
  QComboBox* threads = AddList(kIdThreads, QStringLiteral("Encoder Using Threads:"), this);
  threads->setEditable(true);
  threads->setInsertPolicy(QComboBox::NoInsert);
  threads->setValidator(new QIntValidator(1, 8, threads));
  addRow(QStringLiteral("Encoder Using Threads:"), threads);

  shutdown_ = new QCheckBox(QStringLiteral("Shutdown computer when mission accomplished"), this);
  NameControl(*shutdown_, kIdShutdown);
  // The shutdown box spans both columns and has no label of its own, since its text is the label.
  form->addWidget(shutdown_, form->rowCount(), 0, 1, 2);

  connect(customize_, &ImageButton::clicked, this, [this] { if (logic_) logic_->Command(kIdCustomize); });
  connect(browse_, &QToolButton::clicked, this, [this] { if (logic_) logic_->BrowseOutputFolder(); });
  connect(openFolder_, &ImageButton::clicked, this, [this] { if (logic_) logic_->Command(kIdOpenOutputFolder); });
  // editingFinished fires on Return and on losing focus; only a user edit since the last report
  // sets isModified, and it is cleared before the logic runs so the same edit is not reported
  // twice.
  connect(folder_, &QLineEdit::editingFinished, this, [this] {
    if (logic_ && folder_->isModified()) {
      folder_->setModified(false);
      logic_->OutputFolderEdited();
    }
  });
  // setChecked from SetShutdownChecked also emits toggled, which filling_ keeps from reaching the
  // logic.
  connect(shutdown_, &QCheckBox::toggled, this, [this](bool on) { if (logic_ && !filling_) logic_->ShutdownToggled(on); });
}

void OutputPanel::Bind(CDialogSrcList* logic, ProfileCatalogue& catalogue) {
  logic_ = logic;
  // The lambda captures the logic pointer itself, not logic_, and posts UM_PROFILE_CHANGED to its
  // queue instead of calling it.
  profile_->Bind(catalogue, [logic] { logic->Queue().Post(UM_PROFILE_CHANGED); });
}

QComboBox* OutputPanel::AddList(int id, const QString& label, QWidget* parent) {
  auto* list = new QComboBox(parent);
  list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  list->setMinimumContentsLength(8);
  NameControl(*list, id);
  QString name = label;
  // The label must end in a colon: chop removes the last character whatever it is, so "Audio
  // Tracks:" becomes "Audio Tracks".
  name.chop(1);  // without the colon
  list->setAccessibleName(name);
  lists_[id] = list;
  // activated reports only choices made in the list's popup; filling_ is checked as well while
  // SetList runs.
  connect(list, &QComboBox::activated, this, [this, id](int index) {
    if (logic_ && !filling_) logic_->ListChanged(id, index);
  });
  return list;
}

void OutputPanel::SetProfile(const QString& text, int icon) { profile_->SetFace(text, icon); }

void OutputPanel::SetQuickSettings(const std::vector<std::string>& names, int selected, int enable) {
  SetList(kIdQuickSettings, names, selected);
  // enable is a three-way value: a negative number leaves the list's state alone, 1 enables it and
  // any other value disables it, so 0 greys it out.
  if (enable >= 0) quick_->setEnabled(enable == 1);
}

void OutputPanel::SetList(int id, const std::vector<std::string>& items, int selected) {
  auto it = lists_.find(id);
  // Ids never passed to AddList are ignored.
  if (it == lists_.end()) return;
  QComboBox* list = it->second;
  filling_ = true;
  list->clear();
  for (const std::string& item : items) list->addItem(QString::fromStdString(item));
  // An out-of-range choice leaves the list with no selection: with three items, `selected` 3 or -1
  // both become index -1.
  list->setCurrentIndex(selected >= 0 && selected < list->count() ? selected : -1);
  filling_ = false;
}

void OutputPanel::SetShutdownChecked(bool checked) {
  filling_ = true;
  // Only the logic calls this, so the toggled signal it raises must not be reported back.
  shutdown_->setChecked(checked);
  filling_ = false;
}

void OutputPanel::SetOutputFolder(const QString& folder) {
  folder_->setText(folder);
  // setText clears the modified flag too; clearing it here makes sure a text set by the logic
  // never counts as an edit on the next editingFinished.
  folder_->setModified(false);
}

QString OutputPanel::OutputFolder() const { return folder_->text(); }

}  // namespace tarn::qt

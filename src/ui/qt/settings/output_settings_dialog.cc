/*
 * Builds the output settings dialog around OutputSettingsLogic, with a ProfileSelector as its
 * first row. The selector reports a chosen profile by posting UM_PROFILE_CHANGED to the logic's
 * queue, and the queue is woken through the Qt event loop. Clicks, the folder field's trailing
 * browse action and quick-setting choices go to the logic. The logic in turn drives the view
 * methods below, which set the selector's face, fill the quick settings, show or hide the
 * before-recording box, and open the customisation dialog or the folder.
 */
#include "ui/qt/settings/output_settings_dialog.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QGridLayout>
#include <QPushButton>
#include <QToolButton>

#include "app/user_messages.h"
#include "platform/qt/desktop_services.h"
#include "ui/profile_menu/customize_settings_logic.h"
#include "ui/qt/profile_menu/customize_settings_dialog.h"
#include "ui/qt/profile_menu/profile_selector.h"
#include "ui/qt/widgets/queue_pump.h"

namespace tarn::qt {

OutputSettingsDialog::OutputSettingsDialog(AppSettings& settings, ProfileCatalogue& catalogue, bool beforeRecording,
                                           QWidget* parent)
    : SettingsDialogBase(kOutputSettingTemplate, kOutputSettingTitle, kOutputSettingsTexts, parent),
      settings_(settings),
      catalogue_(catalogue),
      selector_(new ProfileSelector(kIdOutputProfile, this)),
      logic_(settings, catalogue, *this, beforeRecording) {
  // The wake hook is set before Bind, whose callback posts to this queue.
  logic_.Queue().SetWakeHook(QtWakeHook());
  // Bind already sets the selector's face from the current profile.
  selector_->Bind(catalogue, [this] { logic_.Queue().Post(UM_PROFILE_CHANGED); });
  selector_->setMinimumWidth(320);
  Add(kIdOutputProfile, selector_);

  auto* quick = Add(kIdOutputQuickSettings, new QComboBox(this));
  // The entries may be wider than the list: the popup keeps its own width.
  quick->view()->setMinimumWidth(kQuickSettingsDropWidth);
  quick->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  auto* customize = Add(kIdOutputCustomize, new QPushButton(TextOf(kIdOutputCustomize), this));
  customize->setToolTip(QStringLiteral("Customize profile, such as video size, video codec and so on."));
  customize->setAccessibleDescription(customize->toolTip());

  auto* folder = Add(kIdOutputFolder, new QLineEdit(this));
  folder->setMinimumWidth(300);
  // The browse control is an action shown inside the line edit at its right end, not a separate
  // button.
  QAction* browseAction = folder->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
  browseAction->setToolTip(QString::fromLatin1(kSelectOutputFolderTitle));
  // Qt shows a line-edit action as a QToolButton child, and this fetches the first one. value(0)
  // gives null if there is none, so naming it is skipped then.
  browse_ = folder->findChildren<QToolButton*>().value(0);
  if (browse_) {
    browse_->setObjectName(QStringLiteral("id%1Browse").arg(kIdOutputFolder));
    browse_->setAccessibleName(browseAction->toolTip());
  }
  // The trailing action sends kIdOutputFolderBrowse to the logic, not the field's id.
  connect(browseAction, &QAction::triggered, this, [this] { logic_.Clicked(kIdOutputFolderBrowse); });
  auto* open = Add(kIdOutputOpenFolder, new QPushButton(TextOf(kIdOutputOpenFolder), this));
  open->setToolTip(QStringLiteral("Open Output folder"));
  open->setAccessibleDescription(open->toolTip());

  auto* aspect = Add(kIdOutputAspect, new QComboBox(this));
  auto* name = Add(kIdOutputFileName, new QLineEdit(this));
  beforeRecording_ = Add(kIdOutputBeforeRecording, new QCheckBox(TextOf(kIdOutputBeforeRecording), this));

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(10);
  grid->addWidget(LabelFor(kIdOutputProfile), 0, 0);
  // The selector spans both the field and button columns.
  grid->addWidget(selector_, 0, 1, 1, 2);
  grid->addWidget(LabelFor(kIdOutputQuickSettings), 1, 0);
  grid->addWidget(quick, 1, 1);
  grid->addWidget(customize, 1, 2);
  grid->addWidget(LabelFor(kIdOutputFolder), 2, 0);
  grid->addWidget(folder, 2, 1);
  grid->addWidget(open, 2, 2);
  grid->addWidget(LabelFor(kIdOutputAspect), 3, 0);
  grid->addWidget(aspect, 3, 1);
  grid->addWidget(LabelFor(kIdOutputFileName), 4, 0);
  grid->addWidget(name, 4, 1);
  // The before-recording box spans all three columns.
  grid->addWidget(beforeRecording_, 5, 0, 1, 3);
  grid->setColumnStretch(1, 1);
  LayOut(grid);
  // Without the before-recording box the dialog is that row shorter.
  layout()->setSizeConstraint(QLayout::SetFixedSize);

  ForwardClicks({kIdOutputCustomize, kIdOutputOpenFolder, kIdSettingsDialogOk, kIdSettingsDialogCancel},
                [this](int id) { logic_.Clicked(id); });
  connect(quick, &QComboBox::activated, this, [this](int index) {
    // Choices are ignored while Filling() reports true.
    if (!Filling()) logic_.QuickSettingChosen(index);
  });
  logic_.Init();
}

void OutputSettingsDialog::SetProfileFace(const std::string& text, int icon) {
  selector_->SetFace(QString::fromStdString(text), icon);
}

void OutputSettingsDialog::SetQuickSettings(const QuickSettingList& list) {
  SetList(kIdOutputQuickSettings, list.names, list.selected);
  // A negative enable leaves the enabled state alone, 1 enables the list, and any other value such
  // as 0 disables it.
  if (list.enable >= 0) Control(kIdOutputQuickSettings)->setEnabled(list.enable == 1);
}

void OutputSettingsDialog::ShowBeforeRecordingBox(bool show) { beforeRecording_->setVisible(show); }

bool OutputSettingsDialog::OpenCustomization() {
  CustomizeSettingsDialog dialog(catalogue_, settings_, this);
  // Runs modally, and true means the user accepted the customisation.
  return dialog.exec() == QDialog::Accepted;
}

// The desktop's result is mapped to 1 for success and 0 for failure.
int OutputSettingsDialog::OpenFolder(const std::string& folder) { return OpenFolderInDesktop(folder) ? 1 : 0; }

}  // namespace tarn::qt

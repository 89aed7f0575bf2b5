/*
 * Builds the general settings dialog's controls and lays them out in a two-column grid, with
 * labels on the left and fields on the right. Each control is registered with the base under its
 * id, and only the button and radio-button clicks are forwarded to GeneralSettingsLogic. The logic
 * is constructed before any widget exists and is initialised last, once every control it may fill
 * is in place.
 */
#include "ui/qt/settings/general_settings_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>

namespace tarn::qt {

GeneralSettingsDialog::GeneralSettingsDialog(AppSettings& settings, QWidget* parent)
    : SettingsDialogBase(kGeneralSettingTemplate, kGeneralSettingTitle, kGeneralSettingsTexts, parent),
      logic_(settings, *this) {
  auto* folder = Add(kIdGeneralOutputFolder, new QLineEdit(this));
  folder->setMinimumWidth(300);
  auto* browse = Add(kIdGeneralBrowse, new QPushButton(TextOf(kIdGeneralBrowse), this));
  browse->setToolTip(QString::fromLatin1(kSelectOutputFolderTitle));
  browse->setAccessibleDescription(browse->toolTip());
  auto* fastForward = Add(kIdGeneralFastForward, new QCheckBox(TextOf(kIdGeneralFastForward), this));
  auto* shutdown = Add(kIdGeneralShutdown, new QCheckBox(TextOf(kIdGeneralShutdown), this));
  auto* player = Add(kIdGeneralDvdPlayer, new QRadioButton(TextOf(kIdGeneralDvdPlayer), this));
  auto* list = Add(kIdGeneralListDialog, new QRadioButton(TextOf(kIdGeneralListDialog), this));
  auto* threads = Add(kIdGeneralThreads, new QComboBox(this));
  auto* preview = Add(kIdGeneralPreview, new QCheckBox(TextOf(kIdGeneralPreview), this));

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(10);
  grid->addWidget(LabelFor(kIdGeneralOutputFolder), 0, 0);
  auto* folderRow = new QHBoxLayout;
  folderRow->setSpacing(4);
  folderRow->addWidget(folder, 1);
  folderRow->addWidget(browse);
  grid->addLayout(folderRow, 0, 1);
  // The check boxes span both columns, since they carry their own text and have no separate label.
  grid->addWidget(fastForward, 1, 0, 1, 2);
  grid->addWidget(shutdown, 2, 0, 1, 2);
  auto* startLabel = new QLabel(QString::fromLatin1(kStartScreenLabel), this);
  UpdateAccessibleName(*startLabel);
  grid->addWidget(startLabel, 3, 0);
  auto* startRow = new QHBoxLayout;
  startRow->setSpacing(18);
  startRow->addWidget(player);
  startRow->addWidget(list);
  startRow->addStretch(1);
  grid->addLayout(startRow, 3, 1);
  grid->addWidget(LabelFor(kIdGeneralThreads), 4, 0);
  auto* threadRow = new QHBoxLayout;
  // The trailing stretch keeps the thread list at its natural width instead of filling the column.
  threadRow->addWidget(threads);
  threadRow->addStretch(1);
  grid->addLayout(threadRow, 4, 1);
  grid->addWidget(preview, 5, 0, 1, 2);
  // Only the field column grows when the dialog widens.
  grid->setColumnStretch(1, 1);
  LayOut(grid);

  // Only these ids reach the logic as clicks. The check boxes, the folder field and the thread
  // list get no forwarding here.
  ForwardClicks({kIdGeneralBrowse, kIdGeneralDvdPlayer, kIdGeneralListDialog, kIdSettingsDialogOk,
                 kIdSettingsDialogCancel},
                [this](int id) { logic_.Clicked(id); });
  // Runs after the layout is complete, so the logic can fill and read every registered control.
  logic_.Init();
}

}  // namespace tarn::qt

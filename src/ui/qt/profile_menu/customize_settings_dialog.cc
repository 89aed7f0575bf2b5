/*
 * Builds the "Settings" dialog from kSettingsRows and implements the view that
 * CustomizeSettingsLogic drives. Each row becomes a right-aligned label and one field in a
 * two-column grid: the volume slider with its percentage text, a line edit or a combo box. fields_
 * and labels_ map row ids to those widgets, so the logic can address every control, including the
 * three buttons, by id through Control. User choices go to the logic as they happen. The logic
 * fills lists, texts and the volume through the view methods, and filling_ stops those fills from
 * being reported back as choices. logic_.Init() runs last, when every control it may reach already
 * exists.
 */
#include "ui/qt/profile_menu/customize_settings_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "ui/qt/widgets/accessible_names.h"
#include "ui/qt/widgets/skin.h"

namespace tarn::qt {
namespace {

// Becomes the dialog's object name, "id170".
constexpr int kTemplateId = 170;
constexpr int kFieldMinimumWidth = 240;

bool IsTextField(int id) {
  return id == kIdSettingsAuthor || id == kIdSettingsAlbum || id == kIdSettingsYear || id == kIdSettingsComment ||
         id == kIdSettingsTrack;
}

// A label such as "Volume:" becomes the accessible name "Volume".
QString WithoutColon(QString label) {
  if (label.endsWith(QLatin1Char(':'))) label.chop(1);
  return label;
}

}  // namespace

CustomizeSettingsDialog::CustomizeSettingsDialog(ProfileCatalogue& catalogue, AppSettings& settings, QWidget* parent)
    : QDialog(parent), logic_(catalogue, settings, *this) {
  setObjectName(QStringLiteral("id%1").arg(kTemplateId));
  setWindowTitle(QString::fromLatin1(kSettingsTitle));
  SetStyleClass(*this, kGenDialogClass);

  // One row per control, label right-aligned; the layout rule hides rows.
  auto* form = new QGridLayout;
  form->setColumnStretch(1, 1);
  form->setVerticalSpacing(6);
  for (const SettingsRow& row : kSettingsRows) {
    const QString label = QString::fromLatin1(row.label);
    QWidget* field = nullptr;
    // The volume row's field is a container holding the slider and its text; the slider alone is
    // the row's control in fields_, and ApplyLayout hides the container.
    if (row.id == kIdSettingsVolume) {
      field = new QWidget(this);
      volume_ = new QSlider(Qt::Horizontal, field);
      volume_->setRange(kVolumeMin, kVolumeMax);
      volume_->setPageStep(kVolumePage);
      NameControl(*volume_, kIdSettingsVolume);
      volume_->setAccessibleName(WithoutColon(label));
      volumeText_ = new QLabel(field);
      // Wide enough for "200%" plus 4 pixels, so the slider keeps its length as the text changes.
      volumeText_->setMinimumWidth(volumeText_->fontMetrics().horizontalAdvance(QStringLiteral("200%")) + 4);
      volumeText_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      NameControl(*volumeText_, kIdSettingsVolumeText);
      auto* line = new QHBoxLayout(field);
      line->setContentsMargins(0, 0, 0, 0);
      line->addWidget(volume_, 1);
      line->addWidget(volumeText_);
      connect(volume_, &QSlider::valueChanged, this, [this](int value) {
        if (!filling_) logic_.VolumeChanged(value);
      });
    } else if (IsTextField(row.id)) {
      auto* edit = new QLineEdit(this);
      NameControl(*edit, row.id);
      field = edit;
    } else {
      auto* list = new QComboBox(this);
      list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
      list->setMinimumContentsLength(12);
      NameControl(*list, row.id);
      const int id = row.id;
      // activated is emitted for the user's choices, not for setCurrentIndex in SelectListItem;
      // the row id is captured by value, so each list reports its own id.
      connect(list, &QComboBox::activated, this, [this, id](int index) {
        if (!filling_) logic_.ListChosen(id, index);
      });
      field = list;
    }
    field->setMinimumWidth(kFieldMinimumWidth);
    if (row.id != kIdSettingsVolume) field->setAccessibleName(WithoutColon(label));
    auto* text = new QLabel(label, this);
    // For the volume row the label's buddy is the slider itself, not its container, so the label's
    // shortcut focuses the slider.
    text->setBuddy(row.id == kIdSettingsVolume ? static_cast<QWidget*>(volume_) : field);
    const int at = form->rowCount();
    form->addWidget(text, at, 0, Qt::AlignRight | Qt::AlignVCenter);
    form->addWidget(field, at, 1);
    fields_[row.id] = row.id == kIdSettingsVolume ? static_cast<QWidget*>(volume_) : field;
    labels_[row.id] = text;
  }

  auto* defaults = new QPushButton(QStringLiteral("Default"), this);
  NameControl(*defaults, kIdSettingsDefault);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  NameControl(*ok, kIdSettingsOk);
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  NameControl(*cancel, kIdSettingsCancel);
  // The buttons sit in fields_ too, so EnableControl can enable or disable them by id.
  fields_[kIdSettingsDefault] = defaults;
  fields_[kIdSettingsOk] = ok;
  fields_[kIdSettingsCancel] = cancel;
  connect(defaults, &QPushButton::clicked, this, [this] { logic_.DefaultClicked(); });
  connect(ok, &QPushButton::clicked, this, [this] { logic_.Ok(); });
  connect(cancel, &QPushButton::clicked, this, [this] { logic_.Cancel(); });
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(defaults);
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);

  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);  // the dialog grows and shrinks with its rows
  layout->addLayout(form);
  layout->addSpacing(8);
  layout->addLayout(buttons);

  // Init comes after all controls exist, because the logic fills and enables them through the view
  // at once.
  logic_.Init();
}

// Returns null for an id that has no control; the list and text methods check for that and then do
// nothing.
QWidget* CustomizeSettingsDialog::Control(int id) const {
  auto it = fields_.find(id);
  return it == fields_.end() ? nullptr : it->second;
}

// An id whose control is not a combo box is ignored; filling_ covers the clear and every addItem.
void CustomizeSettingsDialog::SetListItems(int id, const std::vector<std::string>& items) {
  auto* list = qobject_cast<QComboBox*>(Control(id));
  if (!list) return;
  filling_ = true;
  list->clear();
  for (const std::string& item : items) list->addItem(QString::fromStdString(item));
  filling_ = false;
}

void CustomizeSettingsDialog::SelectListItem(int id, int position) {
  auto* list = qobject_cast<QComboBox*>(Control(id));
  if (!list) return;
  filling_ = true;
  // A position outside the list clears the shown choice: position 5 in a 3-item list, or -1, sets
  // index -1.
  list->setCurrentIndex(position >= 0 && position < list->count() ? position : -1);
  filling_ = false;
}

void CustomizeSettingsDialog::EnableControl(int id, bool enable) {
  if (QWidget* control = Control(id)) control->setEnabled(enable);
}

// Each row's label and field are shown or hidden together; for the volume row its container goes,
// taking the percentage text with it.
void CustomizeSettingsDialog::ApplyLayout(const SettingsLayout& layout) {
  for (const SettingsRow& row : kSettingsRows) {
    const bool shown = SettingsRowShown(layout, row.id);
    labels_[row.id]->setVisible(shown);
    QWidget* field = Control(row.id);
    (row.id == kIdSettingsVolume ? field->parentWidget() : field)->setVisible(shown);
  }
}

// The slider moves without calling VolumeChanged; the text is set as given and its accessible name
// updated to match.
void CustomizeSettingsDialog::SetVolume(int position, const std::string& text) {
  filling_ = true;
  volume_->setValue(position);
  filling_ = false;
  volumeText_->setText(QString::fromStdString(text));
  UpdateAccessibleName(*volumeText_);
}

void CustomizeSettingsDialog::SetText(int id, const std::string& text) {
  if (auto* edit = qobject_cast<QLineEdit*>(Control(id))) edit->setText(QString::fromStdString(text));
}

// Ids that are not text fields give an empty string.
std::string CustomizeSettingsDialog::Text(int id) const {
  auto* edit = qobject_cast<QLineEdit*>(Control(id));
  return edit ? edit->text().toStdString() : std::string();
}

// Closes the dialog with Accepted or Rejected as the logic decides.
void CustomizeSettingsDialog::EndDialog(bool ok) { done(ok ? QDialog::Accepted : QDialog::Rejected); }

// Esc and the close box do not close the dialog here: Cancel lets the logic decide, and it closes
// through EndDialog.
void CustomizeSettingsDialog::reject() { logic_.Cancel(); }

}  // namespace tarn::qt

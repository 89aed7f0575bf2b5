/*
 * Builds the movie editor's widgets and hands all behaviour to a CMovieEditorDlg, which drives
 * them back through the MovieEditorView overrides. Buttons send `Command(id)`, the range slider
 * sends `RangeChanging` and `RangeChanged`, and the single-shot timer sends `TimerFired`. The
 * logic may only be given these calls after it has been built at the end of the constructor. It is
 * opened once, on the first show. The logic also reads and writes the slider's model directly
 * through `Slider()`, and it asks for repaints, time-field texts, the play face and the OK state
 * through the other overrides.
 */
#include "ui/qt/movie_editor/movie_editor_dialog.h"

#include <algorithm>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/settings.h"
#include "ui/qt/movie_editor/range_slider.h"
#include "ui/qt/title_ripper/video_pane.h"
#include "ui/qt/widgets/accessible_names.h"
#include "ui/qt/widgets/image_button.h"
#include "ui/qt/widgets/picture_pane.h"
#include "ui/qt/widgets/progress_presenter.h"
#include "ui/qt/widgets/queue_pump.h"
#include "ui/qt/widgets/skin.h"

namespace tarn::qt {
namespace {

// The pane keeps the template's 177 : 103 shape.
constexpr int kPaneWidth = 177, kPaneHeight = 103;

}  // namespace

MovieEditorDialog::MovieEditorDialog(const MovieEditorRange& range, QWidget* parent)
    : QDialog(parent),
      prompt_(this),
      background_(new PicturePane(this)),
      pane_(new VideoPane(background_)),
      slider_(new RangeSlider(this)),
      play_(new ImageButton(kIdEditorPlay, this)),
      timer_(new QTimer(this)) {
  setObjectName(QStringLiteral("id%1").arg(kMovieEditorTemplate));
  setWindowTitle(QString::fromLatin1(kMovieEditorCaption));
  SetStyleClass(*this, kGenDialogClass);
  // Modal, so the dialog is meant to be run with exec() and nothing else in the window takes input
  // meanwhile.
  setModal(true);

  background_->LoadBackground(SkinPicture(QStringLiteral("ScreenBackground.svg")));
  // The smallest pane is twice the 177 : 103 shape, 354 by 206 pixels.
  background_->setMinimumSize(kPaneWidth * 2, kPaneHeight * 2);
  background_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  NameControl(*background_, kIdEditorPane);
  background_->setAccessibleName(QStringLiteral("Preview"));
  auto* fill = new QVBoxLayout(background_);
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(pane_);
  pane_->setAccessibleName(QStringLiteral("Video"));

  NameControl(*slider_, kIdEditorSlider);
  slider_->setAccessibleName(QStringLiteral("Movie range"));
  slider_->setToolTip(QStringLiteral("Drag the marks to the start and end; Up and Down choose a mark, "
                                     "Left and Right move it a second, Page Up and Page Down ten"));

  // The four read-only time fields, hh:mm:ss.
  auto* times = new QGridLayout;
  // Each label and its field take two neighbouring grid columns: Start in columns 0 and 1, End in
  // 2 and 3, Length in 4 and 5.
  const std::pair<int, const char*> labelled[] = {
      {kIdEditorStart, "Start Time:"}, {kIdEditorEnd, "End Time:"}, {kIdEditorLength, "Selected Length:"}};
  int column = 0;
  for (const auto& [id, text] : labelled) {
    auto* label = new QLabel(QString::fromLatin1(text), this);
    auto* field = new QLineEdit(this);
    label->setBuddy(field);
    times->addWidget(label, 0, column++, Qt::AlignRight);
    times->addWidget(field, 0, column++);
    // The screen reader name is the label text minus its last character, so "Start Time:" becomes
    // "Start Time".
    field->setAccessibleName(label->text().chopped(1));
    fields_[id] = field;
  }
  // The position field has no label and sits in the controls row instead, so its tooltip and
  // accessible name carry its meaning.
  fields_[kIdEditorPosition] = new QLineEdit(this);
  fields_[kIdEditorPosition]->setToolTip(QStringLiteral("Playing position"));
  fields_[kIdEditorPosition]->setAccessibleName(QStringLiteral("Playing position"));
  // Runs over all four fields, including the position field, giving each the object name "id"
  // followed by its control id.
  for (auto& [id, field] : fields_) {
    field->setReadOnly(true);
    field->setAlignment(Qt::AlignCenter);
    field->setMaximumWidth(96);
    field->setObjectName(QStringLiteral("id%1").arg(id));
  }

  play_->SetFace(QStringLiteral("play"));
  play_->SetTip(QStringLiteral("Play"));
  auto* controls = new QHBoxLayout;
  controls->addWidget(play_);
  controls->addWidget(fields_[kIdEditorPosition]);
  controls->addSpacing(12);
  controls->addWidget(AddButton(kIdEditorMarkIn, QStringLiteral("Mark-in")));
  controls->addWidget(AddButton(kIdEditorMarkOut, QStringLiteral("Mark-out")));
  controls->addWidget(AddButton(kIdEditorReset, QStringLiteral("Reset")));
  controls->addStretch(1);
  ok_ = AddButton(kIdEditorOk, QStringLiteral("OK"));
  controls->addWidget(ok_);
  controls->addWidget(AddButton(kIdEditorCancel, QStringLiteral("Cancel")));
  // Neither default nor auto-default, so Enter does not press OK on its own; AddButton also clears
  // auto-default on every other push button.
  ok_->setDefault(false);
  ok_->setAutoDefault(false);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(background_, 1, Qt::AlignHCenter);
  layout->addWidget(slider_);
  layout->addLayout(times);
  layout->addLayout(controls);

  loading_ = std::make_unique<ProgressPresenter>(*this, Settings(), 0);
  // The logic gets this dialog as its view, the range to edit and the video pane to play into; the
  // widgets it calls must already exist.
  logic_ = std::make_unique<CMovieEditorDlg>(*this, range, pane_);
  logic_->SetWakeHook(QtWakeHook());
  // The pane is bound only once the logic object exists.
  pane_->Bind(logic_.get());
  connect(play_, &ImageButton::clicked, this, [this] { logic_->Command(kIdEditorPlay); });
  connect(slider_, &RangeSlider::rangeChanging, this, [this](int bits) { logic_->RangeChanging(bits); });
  connect(slider_, &RangeSlider::rangeChanged, this, [this](int part) { logic_->RangeChanged(part); });
  // Single-shot: each StartTimer arms exactly one TimerFired, and a StartTimer made while it is
  // running restarts the countdown.
  timer_->setSingleShot(true);
  connect(timer_, &QTimer::timeout, this, [this] { logic_->TimerFired(); });
  // With this size, resizeEvent gives a pane of 687 by 399 pixels.
  resize(760, 560);
}

// The timer stops first, so no TimerFired can reach logic that is being destroyed. The explicit
// resets also reverse the default member order, so the loading presenter goes before the logic.
MovieEditorDialog::~MovieEditorDialog() {
  timer_->stop();
  loading_.reset();
  logic_.reset();
}

QPushButton* MovieEditorDialog::AddButton(int id, const QString& text) {
  auto* button = new QPushButton(text, this);
  NameControl(*button, id);
  // Auto-default off, so focusing a button does not make Enter press it.
  button->setAutoDefault(false);
  connect(button, &QPushButton::clicked, this, [this, id] { logic_->Command(id); });
  return button;
}

void MovieEditorDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // opened_ makes the logic open only on the first show, not again if the dialog is hidden and
  // shown.
  if (opened_) return;
  opened_ = true;
  logic_->Open();
}

// The pane keeps its shape as the dialog grows.
void MovieEditorDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  const int width = std::max(kPaneWidth * 2, this->width() - 24);
  const int height = std::max(kPaneHeight * 2, this->height() - 160);
  // The pane takes the larger 177 : 103 shape that fits both limits; at 760 by 560, width = 736
  // and height = 400, 400 * 177 / 103 = 687, so the pane is 687 wide and 687 * 103 / 177 = 399
  // high.
  const int paneWidth = std::min(width, height * kPaneWidth / kPaneHeight);
  background_->setFixedSize(paneWidth, paneWidth * kPaneHeight / kPaneWidth);
}

// Nothing closes here; the dialog ends only when the logic calls EndDialog.
void MovieEditorDialog::reject() { logic_->CloseBox(); }

int MovieEditorDialog::Ask(PromptIcon icon, std::string_view text, std::string_view caption, PromptButtons buttons) {
  return prompt_.Ask(icon, text, caption, buttons);
}

// Returns the model held inside the slider widget, so the logic changes exactly what the widget
// paints.
CMovieEditSlider& MovieEditorDialog::Slider() { return slider_->Model(); }
void MovieEditorDialog::RepaintSlider() { slider_->update(); }

void MovieEditorDialog::SetTimeField(int id, const std::string& text) {
  // Ids that have no field are ignored.
  if (auto it = fields_.find(id); it != fields_.end()) it->second->setText(QString::fromStdString(text));
}

void MovieEditorDialog::SetPlaying(bool playing) {
  play_->SetFace(playing ? QStringLiteral("pause") : QStringLiteral("play"));
  play_->SetTip(playing ? QStringLiteral("Pause Movie") : QStringLiteral("Play Movie"));
}

void MovieEditorDialog::ShowVideo(bool shown) { pane_->SetBlack(shown); }
void MovieEditorDialog::EnableOk(bool enabled) { ok_->setEnabled(enabled); }
void MovieEditorDialog::OpenLoading() { loading_->OpenLoading(); }
void MovieEditorDialog::CloseLoading() { loading_->CloseLoading(); }
// start() on a running single-shot timer restarts it with the new interval.
void MovieEditorDialog::StartTimer(int milliseconds) { timer_->start(milliseconds); }
// done() ends exec() with Accepted or Rejected as its result.
void MovieEditorDialog::EndDialog(bool ok) { done(ok ? Accepted : Rejected); }

}  // namespace tarn::qt

/*
 * Builds the title ripper main window: it loads the DVD information library, creates the playback
 * and the conversion driver, the CDialogSrcList logic built on them, and the grid, preview and
 * output panels bound to that logic. The window serves as the logic's view: most of its methods
 * pass a request on to a panel or run a modal dialog and return its result. Construction order
 * matters because each part is bound to parts built before it, and the destructor takes them apart
 * in the opposite order around the logic, first stopping the driver's thread and detaching the
 * grid.
 */
#include "ui/qt/title_ripper/title_ripper_window.h"

#include <QCloseEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QUrl>
#include <QVBoxLayout>

#include "app/log.h"
#include "app/user_messages.h"
#include "platform/optical_drives.h"
#include "ui/common/main_window_link.h"
#include "ui/qt/profile_menu/customize_settings_dialog.h"
#include "ui/qt/crop_editor/crop_editor_dialog.h"
#include "ui/qt/movie_editor/movie_editor_dialog.h"
#include "ui/qt/movie_editor/movie_title_dialog.h"
#include "ui/qt/title_ripper/output_panel.h"
#include "ui/qt/title_ripper/preview_panel.h"
#include "ui/qt/title_ripper/source_grid.h"
#include "ui/qt/title_ripper/video_pane.h"
#include "ui/qt/widgets/accessible_names.h"
#include "ui/qt/widgets/image_button.h"
#include "ui/qt/widgets/popup_menu.h"
#include "ui/qt/widgets/progress_presenter.h"
#include "ui/qt/widgets/skin.h"
#include "ui/qt/widgets/queue_pump.h"
#include "ui/ripper_conversion.h"
#include "ui/ripper_core_playback.h"
#include "ui/title_ripper/dialog_src_list.h"

namespace tarn::qt {
TitleRipperWindow::TitleRipperWindow(const MainWindowContext& context, QWidget* parent)
    : MainWindowBase(context, QStringLiteral("id217"), "Converting titles", parent) {
  // A failed load is logged but the window is still built.
  if (!library_.Load(context_.programFolder))
    Log(kLogError, "Cannot load the DVD information library: %s\n", library_.Error().c_str());

  auto* central = new QWidget(this);
  setCentralWidget(central);
  preview_ = new PreviewPanel(central);
  output_ = new OutputPanel(central);

  // Playback and driver are made before the logic, which takes both by reference, and are bound to
  // the logic's batch only once it exists.
  playback_ = std::make_unique<CoreRipperPlayback>(*this, preview_->Pane());
  driver_ = std::make_unique<ConversionRipperDriver>(*this);
  TitleRipperParts parts;
  parts.settings = context_.settings;
  parts.catalogue = context_.catalogue;
  parts.programFolder = context_.programFolder;
  parts.library = &library_;
  parts.listDrives = [] { return platform::ListOpticalDrives(); };
  MainWindowLink* link = context_.link;
  // With no link, quit and switch requests answer false.
  parts.requestQuit = [link] { return link && link->RequestQuit(); };
  parts.requestSwitch = [link] { return link && link->RequestSwitch(); };
  logic_ = std::make_unique<CDialogSrcList>(*this, *playback_, *driver_, std::move(parts));
  logic_->Batch().SetWakeHook(QtWakeHook());
  playback_->Bind(&logic_->Batch());
  playback_->SetWindowCallback(logic_.get());
  driver_->Bind(&logic_->Batch());
  // The presenter is tied to the logic's queue by its id, so it needs the logic first.
  dialogs_ = std::make_unique<ProgressPresenter>(*this, *context_.settings, logic_->Queue().Id());
  preview_->Bind(logic_.get());
  output_->Bind(logic_.get(), *context_.catalogue);

  model_ = new SourceGridModel(logic_->Rows(), *logic_, this);
  grid_ = new SourceGridView(model_, *logic_, central);
  NameControl(*grid_, kIdGrid);
  grid_->setAccessibleName(QStringLiteral("Titles"));
  // The logic reports row changes to the model from here on; the destructor removes it again
  // before the model is deleted.
  logic_->SetGridView(model_);

  // The tool row over the grid, the grid, then the preview beside the
  // output choices and "Start now".
  sourceButton_ = Button(kIdSourceMenu, QStringLiteral("Add Video files"), QStringLiteral("add"));
  auto* tools = new QHBoxLayout;
  tools->addWidget(sourceButton_);
  tools->addWidget(Button(kIdEditRange, QStringLiteral("Set start time and end time"), QStringLiteral("trim")));
  tools->addWidget(Button(kIdCrop, QStringLiteral("Crop video"), QStringLiteral("crop")));
  tools->addStretch(1);
  tools->addWidget(Button(kIdAbout, QStringLiteral("About"), QStringLiteral("about")));
  tools->addWidget(Button(kIdHelp, QStringLiteral("Help"), QStringLiteral("help")));
  tools->addWidget(Button(kIdHome, QStringLiteral("Home"), QStringLiteral("home")));
  tools->addSpacing(12);
  tools->addWidget(Button(kIdSwitch, QStringLiteral("Switch to DVD Player Recorder"), QStringLiteral("switch")));

  startButton_ = Button(kIdStartNow, QStringLiteral("Start now"), QStringLiteral("start"));
  startButton_->setFixedSize(64, 64);  // the window's main action stands out

  auto* right = new QVBoxLayout;
  right->addWidget(output_);
  right->addStretch(1);
  right->addWidget(startButton_, 0, Qt::AlignRight);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(preview_, 2);
  bottom->addSpacing(12);
  bottom->addLayout(right, 3);
  auto* layout = new QVBoxLayout(central);
  layout->addLayout(tools);
  layout->addWidget(grid_, 3);
  layout->addLayout(bottom, 4);

  // Open runs last, once the panels, grid and model it is bound to exist.
  logic_->Open();
  // The template's 500 x 343 proportions, centred on the screen.
  ResizeCentred(1000, 686);
}

TitleRipperWindow::~TitleRipperWindow() {
  // No events reach a window being taken apart.
  EndWaitHook();
  // The driver's thread is waited for before anything it could reach is torn down.
  driver_->WaitForThread();
  dialogs_.reset();
  // The logic drops its pointer to the model before the model is deleted, and the view goes before
  // the model it shows.
  logic_->SetGridView(nullptr);
  delete grid_;
  delete model_;
  EndScreenSaverBlocker();
  // The logic was built on playback and driver, so it is destroyed before them.
  logic_.reset();
  playback_.reset();
  driver_.reset();
}

void TitleRipperWindow::ButtonCommand(int id) { logic_->Command(id); }

void TitleRipperWindow::OpenDisc(const std::string& disc) { logic_->OpenSource(disc); }

void TitleRipperWindow::OpenLoading() { dialogs_->OpenLoading(); }
void TitleRipperWindow::CloseLoading() { dialogs_->CloseLoading(); }

void TitleRipperWindow::SetTimeText(const std::string& text) { preview_->SetTimeText(QString::fromStdString(text)); }
void TitleRipperWindow::SetPlaying(bool playing) { preview_->SetPlaying(playing); }
void TitleRipperWindow::SetPosition(int position, int length) { preview_->SetPosition(position, length); }
void TitleRipperWindow::ShowVideoPane(bool shown) { preview_->Pane()->SetBlack(shown); }

// The result is ignored: a folder that cannot be opened shows nothing.
void TitleRipperWindow::OpenFolder(const std::string& folder) { OpenOutputFolder(folder); }

void TitleRipperWindow::SetProfileButton(const std::string& text, int icon) {
  output_->SetProfile(QString::fromStdString(text), icon);
}

void TitleRipperWindow::SetQuickSettings(const std::vector<std::string>& names, int selected, int enable) {
  output_->SetQuickSettings(names, selected, enable);
}

void TitleRipperWindow::SetList(int id, const std::vector<std::string>& items, int selected) {
  output_->SetList(id, items, selected);
}

void TitleRipperWindow::SetShutdownChecked(bool checked) { output_->SetShutdownChecked(checked); }
void TitleRipperWindow::SetOutputFolderText(const std::string& folder) {
  output_->SetOutputFolder(QString::fromStdString(folder));
}
std::string TitleRipperWindow::OutputFolderText() const { return output_->OutputFolder().toStdString(); }

int TitleRipperWindow::ShowMenu(const std::vector<MenuItem>& items, MenuAnchor anchor) {
  QPoint at = QCursor::pos();
  // A menu from the source button opens under its bottom-left corner, one from the grid 5 pixels
  // inside the grid's top-left, any other at the mouse.
  if (anchor == MenuAnchor::kSourceButton) at = sourceButton_->mapToGlobal(QPoint(0, sourceButton_->height()));
  else if (anchor == MenuAnchor::kGridCorner) at = grid_->mapToGlobal(QPoint(5, 5));
  return ExecPopupMenu(this, items, at);
}

bool TitleRipperWindow::OpenOutputFolder(const std::string& folder) {
  // openUrl returns false when no program opens the folder.
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(folder)));
}

bool TitleRipperWindow::RunCustomizeDialog() {
  CustomizeSettingsDialog dialog(*context_.catalogue, *context_.settings, this);
  return dialog.exec() == QDialog::Accepted;
}

bool TitleRipperWindow::EditCrop(const CropRect& crop, const std::string& sourceFolder, int title, CropRect* result) {
  return RunCropEditor(this, crop, sourceFolder, title, result);
}

bool TitleRipperWindow::EditRange(const MovieEditorRange& range, double* start, double* end) {
  MovieEditorDialog editor(range, this);
  // On cancel, `start` and `end` are left untouched.
  if (editor.exec() != QDialog::Accepted) return false;
  *start = editor.Start();
  *end = editor.End();
  return true;
}

bool TitleRipperWindow::AskMovieTitle(const std::string& current, std::string* title) {
  MovieTitleDialog dialog(current, this);
  // On cancel, `title` is left untouched.
  if (dialog.exec() != QDialog::Accepted) return false;
  *title = dialog.Title();
  return true;
}

void TitleRipperWindow::closeEvent(QCloseEvent* event) {
  // While ending_ is set, the logic is not asked again; the close itself is always accepted.
  if (!ending_) logic_->Close();
  event->accept();
}

}  // namespace tarn::qt

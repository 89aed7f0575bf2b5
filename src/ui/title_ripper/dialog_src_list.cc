#include "ui/title_ripper/dialog_src_list.h"

#include <algorithm>
#include <cmath>

#include "app/link_info.h"
#include "app/log.h"
#include "app/settings.h"
#include "app/user_messages.h"
#include "dvd/drive_menu.h"
#include "jobs/output_naming.h"
#include "jobs/rip_job.h"
#include "jobs/timecode.h"
#include "platform/paths.h"
#include "playback/crop_overlay.h"
#include "profiles/profile_catalogue.h"
#include "ui/batch_size.h"
#include "ui/movie_editor/movie_editor_dlg.h"
#include "ui/movie_editor/movie_title_dlg.h"
#include "ui/profile_menu/customize_settings_logic.h"
#include "ui/profile_menu/profile_menu_logic.h"
#include "ui/ripper_commands.h"
#include "ui/title_ripper/title_ripper_menus.h"

namespace tarn {
namespace {

constexpr int kDurationCell = kColumnDuration - 1;
constexpr int kDestinationCell = kColumnDestination - 1;
constexpr size_t kFolderFieldMax = 259;
constexpr int kCustomizeAtOnceProfile = 10;
constexpr const char* kHelpPage = "help/overview.htm";

bool InRange(int id, int first, int last) { return id >= first && id <= last; }

}  // namespace

CDialogSrcList::CDialogSrcList(TitleRipperView& view, IRipperPlayback& playback, IRipperDriver& driver,
                               TitleRipperParts parts)
    : view_(view),
      playback_(playback),
      parts_(std::move(parts)),
      batch_(rows_, *parts_.settings, *parts_.catalogue, view, playback, driver),
      loader_(CatalogueWindow{&batch_.Queue(), &rows_, &sourceFolder_, parts_.settings, parts_.catalogue},
              *parts_.library) {
  rows_.SetView(this);
  batch_.SetWindowHandler([this](const platform::Message& m, intptr_t* result) { return HandleWindowMessage(m, result); });
  if (!parts_.listDrives) parts_.listDrives = [] { return platform::ListOpticalDrives(); };
}

CDialogSrcList::~CDialogSrcList() {
  loader_.WaitIdle();
  batch_.SetWindowHandler(nullptr);
  rows_.SetView(nullptr);
}

bool CDialogSrcList::Recording() const { return Conversion().recording.load() != 0; }

// Opening the window: the lists, the profile controls, the output folder,
// the thread count and the shutdown choice from the settings.
void CDialogSrcList::Open() {
  const AppSettings& s = *parts_.settings;
  view_.SetList(kIdAspect, {"Keep Original Asepct", "Zoom To Full Screen"}, s.videoAspectOption);
  view_.SetList(kIdSubtitle, {"None"}, 0);
  view_.SetList(kIdAudio, {}, -1);
  view_.SetList(kIdAngle, {}, -1);
  FillProfileControls();
  view_.SetOutputFolderText(s.outputFolder);
  std::vector<std::string> threads;
  for (int n = 1; n <= 8; ++n) threads.push_back(std::to_string(n));
  view_.SetList(kIdThreads, threads, std::clamp(s.encoderThreads, 1, 8) - 1);
  view_.SetShutdownChecked(s.shutdownComputer != 0);
  view_.ShowVideoPane(false);
  view_.SetPlaying(false);
  view_.SetTimeText("00:00:00 / 00:00:00");
}

// The profile button (short name and category icon) and the profile list
// rule: the current profile's quick-setting names with its current value
// selected; a fixed quick setting (style 1) disables the list, a free one
// (style 5) enables it.
void CDialogSrcList::FillProfileControls() {
  const AVOutputProfile* p = parts_.catalogue->CurrentProfile();
  if (!p) return;
  view_.SetProfileButton(p->descShort, SelectorIcon(*p));
  const QuickSettingList quick = QuickSettingsOf(*p);
  view_.SetQuickSettings(quick.names, quick.selected, quick.enable);
}

// Every message of the window's queue comes here before the batch sees it.
bool CDialogSrcList::HandleWindowMessage(const platform::Message& m, intptr_t* result) {
  *result = 0;
  switch (m.message) {
    case kCommandMessage: return OnCommand(static_cast<int>(m.wparam));
    case UM_SEEK_TO_SLIDER: SeekToSlider(m.wparam, m.lparam); return true;
    case UM_PROFILE_CHANGED: ProfileChanged(); return true;
    case UM_OUTPUT_FOLDER_CHANGED: OutputFolderChanged(); return true;
    case UM_CROP_ASPECT:
    case UM_CROP_SETTINGS_CLOSED: return true;  // no crop panel opens here: the crop editor hears its own core
    default: return false;
  }
}

void CDialogSrcList::Command(int id) { batch_.Queue().Send(kCommandMessage, id, 0); }

// True when the command is the window's; false lets the batch run it.
bool CDialogSrcList::OnCommand(int id) {
  switch (id) {
    case kIdSourceMenu: SourceMenu(); return true;
    case kCmdOpenFromHardDisk: OpenFromHardDisk(); return true;
    case kIdEditRange:
    case kCmdEditRangeMenu: EditRowRange(); return true;
    case kCmdMovieTitle: EditMovieTitle(); return true;
    case kIdCrop: EditRowCrop(); return true;
    case kIdProfileButton: return true;  // the selector opens its menu itself
    case kIdCustomize: Customize(); return true;
    case kCmdCheckAll: CheckAll(true); return true;
    case kCmdUncheckAll: CheckAll(false); return true;
    case kCmdStartNow:
      batch_.SetSourceFolder(sourceFolder_);
      return false;
    case kIdPlay: PreviewPlay(); return true;
    case kCmdPlayPause:
    case kCmdPlayPauseItem: PlayPause(); return true;
    case kCmdNextChapter: ChapterStep(true); return true;
    case kCmdPrevChapter: ChapterStep(false); return true;
    case kIdSwitch: SwitchWindow(); return true;
    case kIdOpenOutputFolder: OpenOutputFolder(); return true;
    case kIdAbout: view_.ShowAbout(); return true;
    case kIdHelp: view_.OpenHelp(parts_.programFolder + kHelpPage); return true;
    case kIdHome:
      if (auto address = TryReadLinkInfo(parts_.programFolder, "Home page"); address && !address->empty())
        view_.OpenWebPage(*address);
      else
        Log(kLogError, "No home page in %s\n", LinkIniPath(parts_.programFolder).c_str());
      return true;
    default: break;
  }
  if (InRange(id, kCmdFirstDrive, kCmdLastDrive)) {
    OpenDriveCommand(id);
    return true;
  }
  if (IsDvdMenuCommand(id)) {
    DvdMenuCommand(id);
    return true;
  }
  return false;
}

// The source menu: playback stops first, then the drive menu opens at the
// source button.
void CDialogSrcList::SourceMenu() {
  if (Recording()) return;
  batch_.HandleMessage({kCommandMessage, kCmdStop, 0});
  const int chosen = view_.ShowMenu(tarn::SourceMenu(BuildDriveMenu(parts_.listDrives())), MenuAnchor::kSourceButton);
  if (chosen != 0) Command(chosen);
}

void CDialogSrcList::OpenFromHardDisk() {
  if (Recording()) return;
  const std::string folder = DiscFolderFromBrowse(view_.PickFolder("Open DVD Directory ...", sourceFolder_));
  if (!folder.empty()) StartLoad(folder);
}

void CDialogSrcList::OpenDriveCommand(int id) {
  if (Recording()) return;
  const AVOutputProfile* p = parts_.catalogue->CurrentProfile();
  std::string disc;
  if (ApplyOpenDrive(id, parts_.listDrives(), p ? p->ext : std::string(), *parts_.settings, &disc)) StartLoad(disc);
}

void CDialogSrcList::OpenSource(const std::string& disc) {
  if (Recording() || disc.empty()) return;
  if (playback_.IsOpen()) batch_.HandleMessage({kCommandMessage, kCmdStop, 0});
  StartLoad(disc);
}

// The catalogue load runs on a thread of its own and fills the rows
// through the window's queue.
void CDialogSrcList::StartLoad(const std::string& folder) {
  sourceFolder_ = folder;
  loader_.Start(folder);
}

// The movie editor for the selected row (not while a job records, a seek
// runs or a disc is open for the preview: the editor opens its own). On OK
// a start or end moved by more than 0.1 s is stored with the trimmed flag,
// the estimated size and the row's cells.
void CDialogSrcList::EditRowRange() {
  if (Recording() || playback_.SeekPending() || playback_.IsOpen()) return;
  const int row = rows_.Selected();
  if (row < 0) return;
  RipJob& job = *rows_.Row(row)->job;
  const MovieEditorRange range{sourceFolder_, job.fullStart,  job.fullEnd,
                               job.trimmedStart, job.trimmedEnd, job.titleIndex + 1};
  double start = 0.0, end = 0.0;
  if (!view_.EditRange(range, &start, &end)) return;
  if (std::fabs(start - job.trimmedStart) <= 0.1 && std::fabs(end - job.trimmedEnd) <= 0.1) return;
  job.trimmedStart = start;
  job.trimmedEnd = end;
  job.trimmed = IsTrimmed(job);
  if (const AVOutputProfile* p = parts_.catalogue->CurrentProfile()) job.estimatedMB = EstimatedRowMB(job, *p);
  rows_.SetSubItem(row, kDurationCell, FormatClock(job.fullEnd - job.fullStart));
  rows_.SetSubItem(row, kColumnRange - 1, FormatClockRange(start, end));
  rows_.Refresh(row);
}

// The movie title dialog for the selected row's title: a new title names
// the row's outputs again. Not while a job records, as the conversion
// reads the destinations then.
void CDialogSrcList::EditMovieTitle() {
  const int row = rows_.Selected();
  const SourceRow* selected = rows_.Row(row);
  if (!selected || !selected->job->title || Recording()) return;
  std::string title;
  if (!view_.AskMovieTitle(selected->job->title->movieTitle, &title)) return;
  title = MovieTitleFromInput(title);
  if (title.empty()) return;
  selected->job->title->movieTitle = title;
  RenameRow(row);
}

// The crop editor for the selected row (not while a job records, a seek
// runs or a disc is open for the preview: the editor opens its own). On OK
// the row keeps the rectangle as its left, top, right and bottom edges,
// cropped when any of them is not 0.
void CDialogSrcList::EditRowCrop() {
  if (Recording() || playback_.SeekPending() || playback_.IsOpen()) return;
  const int row = rows_.Selected();
  if (row < 0) return;
  RipJob& job = *rows_.Row(row)->job;
  const CropRect crop{job.cropLeft, job.cropTop, job.cropRight - job.cropLeft, job.cropBottom - job.cropTop};
  CropRect result;
  if (!view_.EditCrop(crop, sourceFolder_, job.titleIndex + 1, &result)) return;
  job.cropLeft = result.x;
  job.cropTop = result.y;
  job.cropRight = result.x + result.width;
  job.cropBottom = result.y + result.height;
  job.cropOn = IsCropped(job);
  rows_.Refresh(row);
}

void CDialogSrcList::CheckAll(bool checked) {
  for (int i = 0; i < rows_.Count(); ++i) rows_.SetChecked(i, checked);
}

// "Play": with a disc open this is play/pause; otherwise the selected row's
// title is opened and sought.
void CDialogSrcList::PreviewPlay() {
  if (Recording() || playback_.SeekPending()) return;
  if (playback_.IsOpen()) {
    PlayPause();
    return;
  }
  const int row = rows_.Selected();
  if (sourceFolder_.empty() || row < 0) return;
  batch_.SetSourceFolder(sourceFolder_);
  batch_.PreviewTitle(rows_.Row(row)->job->titleIndex + 1);
}

void CDialogSrcList::PlayPause() {
  if (playback_.SeekPending() || Recording() || !playback_.IsOpen()) return;
  const int state = playback_.State();
  if (state == kCorePlaying) {
    playback_.Pause();
    view_.SetPlaying(false);
    batch_.OnTimeUpdate();
  } else if (state == kCorePaused) {
    playback_.Play();
    playback_.SetClockMode(0);
    view_.SetPlaying(true);
  }
  playback_.LayoutVideo();
}

void CDialogSrcList::ChapterStep(bool next) {
  if (playback_.SeekPending() || !playback_.IsOpen() || Recording()) return;
  if (next) playback_.NextChapter();
  else playback_.PrevChapter();
  batch_.OnTimeUpdate();
}

void CDialogSrcList::DvdMenuCommand(int id) { RunDvdMenuCommand(id, playback_, Recording()); }

// The DVD menu at the mouse, only with an open disc and not while a job records.
void CDialogSrcList::OnContextMenu() {
  if (!playback_.IsOpen() || Recording()) return;
  const int chosen = view_.ShowMenu(DvdMenu(playback_.MenuState(), domain_), MenuAnchor::kCursor);
  if (chosen != 0) Command(chosen);
}

void CDialogSrcList::SwitchWindow() {
  if (playback_.IsOpen()) {
    view_.Tell("DVD Player is running, please close it first.");
    return;
  }
  if (parts_.requestSwitch) parts_.requestSwitch();
  view_.EndWindow();
}

void CDialogSrcList::Close() {
  if (parts_.requestQuit) parts_.requestQuit();
}

void CDialogSrcList::OpenOutputFolder() {
  const std::string& folder = parts_.settings->outputFolder;
  if (!platform::IsFolder(folder) && !platform::MakeFolders(folder))
    Log(kLogError, "Cannot create the output folder %s\n", folder.c_str());
  const bool opened = view_.OpenOutputFolder(folder);
  Log(kLogInfo, "Open Output folder resault:%d.\n", opened ? 1 : 0);
}

// The position slider: while it is dragged, time updates leave it alone;
// its release seeks there.
void CDialogSrcList::SliderMoved(int position) {
  if (!playback_.IsOpen() || Recording()) return;
  SliderDragging() = 1;
  sliderPosition_ = position;
}

void CDialogSrcList::SliderReleased(int position) {
  if (!playback_.IsOpen() || Recording()) {
    SliderDragging() = 0;
    return;
  }
  sliderPosition_ = position;
  batch_.Queue().Post(UM_SEEK_TO_SLIDER, position, 0);
  SliderDragging() = 0;
}

void CDialogSrcList::SeekToSlider(intptr_t position, intptr_t wait) {
  Log(kLogInfo, "Seek To Time:%d\n", static_cast<int>(position));
  if (!playback_.IsOpen() || Recording()) return;
  // The slider counts real seconds; the navigator is sent the time code of
  // the picture shown then (its frames byte at least 1, as the first
  // picture of a second is asked for).
  DVD_HMSF_TIMECODE t = SecondsToTimecode(sliderPosition_, playback_.TimecodeRate());
  if (t.bFrames == 0) t.bFrames = 1;
  playback_.PlayTime(t, wait == 4);
}

// The lists store their choice: the selected row's streams, the aspect
// mode, the thread count and the quick setting.
void CDialogSrcList::ListChanged(int id, int index) {
  AppSettings& s = *parts_.settings;
  if (id == kIdQuickSettings) {
    // A quick setting sets both bit rates: the rows' sizes follow.
    if (parts_.catalogue->ChooseQuickSetting(index)) RefreshRowSizes();
    return;
  }
  if (id == kIdAspect) {
    if (index >= 0) s.videoAspectOption = index;
    return;
  }
  if (id == kIdThreads) {
    if (index >= 0 && index < 8) s.encoderThreads = index + 1;
    return;
  }
  const SourceRow* row = rows_.Row(rows_.Selected());
  if (!row || !row->job->title || index < 0) return;
  DvdTitleEntry& entry = *row->job->title;
  if (id == kIdAudio) entry.selectedAudio = index;
  else if (id == kIdSubtitle) entry.selectedSubtitle = index - 1;
  else if (id == kIdAngle) entry.selectedAngle = index + 1;
}

void CDialogSrcList::ShutdownToggled(bool checked) { parts_.settings->shutdownComputer = checked ? 1 : 0; }

// The selected row's streams: "None" and the subtitles, the audio tracks,
// the angle numbers.
void CDialogSrcList::FillStreamLists() {
  const SourceRow* row = rows_.Row(rows_.Selected());
  if (!row || !row->job->title) return;
  const DvdTitleEntry& e = *row->job->title;
  std::vector<std::string> subtitles = {"None"};
  subtitles.insert(subtitles.end(), e.subtitleNames.begin(), e.subtitleNames.end());
  view_.SetList(kIdSubtitle, subtitles, e.selectedSubtitle + 1);
  view_.SetList(kIdAudio, e.audioNames, e.selectedAudio);
  std::vector<std::string> angles;
  for (unsigned a : e.angleNumbers) angles.push_back(std::to_string(a));
  view_.SetList(kIdAngle, angles, e.selectedAngle == 0 ? 0 : e.selectedAngle - 1);
}

void CDialogSrcList::GridRowSelected(int row) {
  if (row != rows_.Selected()) rows_.Select(row);
}

void CDialogSrcList::GridCheckToggled(int row, bool checked) { rows_.SetChecked(row, checked); }

void CDialogSrcList::GridSpace() {
  if (const SourceRow* row = rows_.Row(rows_.Selected())) rows_.SetChecked(rows_.Selected(), !row->job->checked);
}

void CDialogSrcList::GridContextMenu(bool fromKeyboard) {
  const int chosen = view_.ShowMenu(GridMenu(), fromKeyboard ? MenuAnchor::kGridCorner : MenuAnchor::kCursor);
  if (chosen != 0) Command(chosen);
}

// The folder picker of the output folder field.
void CDialogSrcList::BrowseOutputFolder() {
  const std::string picked = view_.PickFolder("Select output folder", parts_.settings->outputFolder);
  if (picked.empty()) return;
  view_.SetOutputFolderText(platform::WithTrailingSlash(picked));
  batch_.Queue().Post(UM_OUTPUT_FOLDER_CHANGED, 0, 0);
}

void CDialogSrcList::OutputFolderEdited() { batch_.Queue().Post(UM_OUTPUT_FOLDER_CHANGED, 0, 0); }

// The field's text becomes the output folder (with its trailing "/", so
// the rows' names stay inside it) and every row is named again.
void CDialogSrcList::OutputFolderChanged() {
  std::string folder = view_.OutputFolderText().substr(0, kFolderFieldMax);
  if (folder.empty()) {
    view_.SetOutputFolderText(parts_.settings->outputFolder);
    return;
  }
  folder = platform::WithTrailingSlash(folder);
  if (folder == parts_.settings->outputFolder) return;
  parts_.settings->outputFolder = folder;
  RenameRows();
}

// The naming rule for every row with the current profile's extension.
void CDialogSrcList::RenameRows() {
  for (int i = 0; i < rows_.Count(); ++i) RenameRow(i);
}

void CDialogSrcList::RenameRow(int row) {
  const AVOutputProfile* p = parts_.catalogue->CurrentProfile();
  RipJob& job = *rows_.Row(row)->job;
  NameRowOutputs(job, parts_.settings->outputFolder, p ? p->ext : std::string());
  rows_.SetSubItem(row, kDestinationCell, FileNamePart(job.destination));
  rows_.Refresh(row);
}

void CDialogSrcList::RefreshRowSizes() {
  const AVOutputProfile* p = parts_.catalogue->CurrentProfile();
  for (int i = 0; i < rows_.Count(); ++i) {
    RipJob& job = *rows_.Row(i)->job;
    if (p) job.estimatedMB = EstimatedRowMB(job, *p);
    rows_.SetSubItem(i, kDurationCell, FormatClock(job.fullEnd - job.fullStart));
    rows_.Refresh(i);
  }
}

void CDialogSrcList::ProfileChanged() {
  FillProfileControls();
  RenameRows();
  RefreshRowSizes();
  const AVOutputProfile* p = parts_.catalogue->CurrentProfile();
  if (p && p->listIndex == kCustomizeAtOnceProfile) Customize();
}

// Customisation (1031): the dialog applies its choices to the current
// profile; after OK the quick-setting list shows the profile's quick
// setting again, the bit rates the dialog chose are kept, and the rows'
// sizes follow.
void CDialogSrcList::Customize() {
  if (!view_.RunCustomizeDialog()) return;
  const QuickSettingList quick = RefreshAfterCustomize(*parts_.catalogue);
  view_.SetQuickSettings(quick.names, quick.selected, quick.enable);
  RefreshRowSizes();
}

void CDialogSrcList::VideoPaneResized(int width, int height) { playback_.SetPaneSize(width, height); }
void CDialogSrcList::VideoKeyUp(int key) { playback_.VideoKeyUp(key); }
void CDialogSrcList::VideoMouseMove(int x, int y) { playback_.VideoMouseMove(x, y); }
void CDialogSrcList::VideoLeftButtonUp(int x, int y) { playback_.VideoLeftButtonUp(x, y); }
void CDialogSrcList::VideoRightButtonDown() { playback_.VideoRightButtonDown(); }

void CDialogSrcList::RowsReset() {
  if (gridView_) gridView_->RowsReset();
}

void CDialogSrcList::RowInserted(int index) {
  if (gridView_) gridView_->RowInserted(index);
}

void CDialogSrcList::RowChanged(int index) {
  if (gridView_) gridView_->RowChanged(index);
  if (index == rows_.Selected()) FillStreamLists();
}

void CDialogSrcList::RowSelected(int index) {
  if (gridView_) gridView_->RowSelected(index);
  FillStreamLists();
}

}  // namespace tarn

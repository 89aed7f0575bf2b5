#pragma once
// The title ripper window's logic: its controls' contents, commands, menus
// and messages, the grid's rows and the stream choices of the selected row,
// the preview and the DVD menu, around the batch run (CTitleRipperBatch),
// which shares the window's queue. Toolkit-free: the widgets implement
// TitleRipperView and forward every input here.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/message_queue.h"
#include "platform/optical_drives.h"
#include "playback/dvd_mpc_callback.h"
#include "ui/common/video_pane_input.h"
#include "ui/ripper_services.h"
#include "ui/source_rows.h"
#include "ui/title_catalogue.h"
#include "ui/title_ripper/title_ripper_view.h"
#include "ui/title_ripper_batch.h"

namespace tarn {

struct AppSettings;
class ProfileCatalogue;
class DvdReaderLibrary;

// What the window binds to besides its view and the two sides of the batch.
struct TitleRipperParts {
  AppSettings* settings = nullptr;
  ProfileCatalogue* catalogue = nullptr;
  std::string programFolder;                 // ends in "/"
  const DvdReaderLibrary* library = nullptr;  // the title catalogue's library; null: no source opens
  // The optical drives as the source menu lists them.
  std::function<std::vector<platform::OpticalDrive>()> listDrives;
  // The controller link: UM_APP_QUIT and UM_SWITCH_WINDOW (false without a
  // controller id).
  std::function<bool()> requestQuit;
  std::function<bool()> requestSwitch;
};

class CDialogSrcList : public IDvdMpcCallback, public VideoPaneInput, private SourceRowsView {
 public:
  CDialogSrcList(TitleRipperView& view, IRipperPlayback& playback, IRipperDriver& driver, TitleRipperParts parts);
  ~CDialogSrcList();
  CDialogSrcList(const CDialogSrcList&) = delete;
  CDialogSrcList& operator=(const CDialogSrcList&) = delete;

  // Fills every control from the settings and the current profile.
  void Open();

  SourceRows& Rows() { return rows_; }
  CTitleRipperBatch& Batch() { return batch_; }
  const platform::MessageQueue& Queue() const { return batch_.Queue(); }
  const std::string& SourceFolder() const { return sourceFolder_; }
  int Domain() const { return domain_; }
  // The grid view that shows the rows (the logic hears the rows first).
  void SetGridView(SourceRowsView* view) { gridView_ = view; }
  // True while a catalogue load runs.
  bool Loading() const { return loader_.Busy(); }
  void WaitForLoad() const { loader_.WaitIdle(); }

  // Input from the view.
  void Command(int id);  // a button or menu command
  void ListChanged(int id, int index);
  void ShutdownToggled(bool checked);
  void GridRowSelected(int row);
  void GridCheckToggled(int row, bool checked);
  void GridSpace();
  void GridContextMenu(bool fromKeyboard);
  void SliderMoved(int position);     // the user drags
  void SliderReleased(int position);  // end of tracking
  void BrowseOutputFolder();          // the folder field's browse button
  void OutputFolderEdited();          // the user finished typing in the field
  void VideoPaneResized(int width, int height) override;
  void VideoKeyUp(int key) override;
  void VideoMouseMove(int x, int y) override;
  void VideoLeftButtonUp(int x, int y) override;
  void VideoRightButtonDown() override;
  void Close();  // the close box

  // A disc named from outside (the command line, a second start): opened as
  // if chosen from the source menu.
  void OpenSource(const std::string& disc);

  // IDvdMpcCallback: what the core reports beyond the batch's time update.
  void OnContextMenu() override;
  void OnDomainChange(int32_t domain) override { domain_ = domain; }
  void OnChapterStart(uint32_t chapter) override { chapter_ = chapter; }
  void OnRateChange(int32_t rate) override { rate_ = rate; }

 private:
  bool HandleWindowMessage(const platform::Message& m, intptr_t* result);
  bool OnCommand(int id);
  void SourceMenu();
  void OpenFromHardDisk();
  void OpenDriveCommand(int id);
  void StartLoad(const std::string& folder);
  void PreviewPlay();
  void PlayPause();
  void ChapterStep(bool next);
  void DvdMenuCommand(int id);
  void EditRowRange();
  void EditMovieTitle();
  void EditRowCrop();
  void CheckAll(bool checked);
  void SwitchWindow();
  void OpenOutputFolder();
  void SeekToSlider(intptr_t position, intptr_t wait);
  void ProfileChanged();
  void Customize();
  void OutputFolderChanged();
  void FillProfileControls();
  void FillStreamLists();
  void RenameRows();
  void RenameRow(int row);
  void RefreshRowSizes();
  bool Recording() const;

  // SourceRowsView: the rows' changes reach the grid view; a changed or
  // selected row refills the stream lists.
  void RowsReset() override;
  void RowInserted(int index) override;
  void RowChanged(int index) override;
  void RowSelected(int index) override;

  TitleRipperView& view_;
  IRipperPlayback& playback_;
  TitleRipperParts parts_;
  SourceRows rows_;
  CTitleRipperBatch batch_;
  CatalogueLoader loader_;
  SourceRowsView* gridView_ = nullptr;

  std::string sourceFolder_;
  int32_t domain_ = 0;
  uint32_t chapter_ = 0;
  int32_t rate_ = 0;
  int sliderPosition_ = 0;
};

}  // namespace tarn

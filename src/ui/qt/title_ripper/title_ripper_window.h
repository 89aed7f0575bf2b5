#pragma once
// The title ripper main window: the source grid, the preview, the output
// choices and the batch's dialogs, assembled around the window's logic
// (CDialogSrcList). The window implements the logic's view: it shows what
// the logic sets and forwards every input to it; it decides nothing itself.
// It signals its init event early in its set-up, opens discs handed to it
// from outside (DiscOpenTarget) and, when it closes, asks the controller to
// end the program through its link.
#include <memory>

#include "dvd/dvd_reader_library.h"
#include "ui/qt/widgets/main_window_frame.h"
#include "ui/title_ripper/title_ripper_view.h"

namespace tarn {
class CDialogSrcList;
class CoreRipperPlayback;
class ConversionRipperDriver;
}  // namespace tarn

namespace tarn::qt {

class SourceGridModel;
class SourceGridView;
class PreviewPanel;
class OutputPanel;
class ImageButton;

class TitleRipperWindow : public MainWindowBase<TitleRipperView> {
  Q_OBJECT

 public:
  explicit TitleRipperWindow(const MainWindowContext& context, QWidget* parent = nullptr);
  ~TitleRipperWindow() override;

  void OpenDisc(const std::string& disc) override;

  // ITitleRipperView (the calls both main windows share are MainWindowBase's)
  void OpenLoading() override;
  void CloseLoading() override;
  void SetTimeText(const std::string& text) override;
  void SetPlaying(bool playing) override;
  void SetPosition(int position, int length) override;
  void ShowVideoPane(bool shown) override;
  void OpenFolder(const std::string& folder) override;
  // TitleRipperView
  void SetProfileButton(const std::string& text, int icon) override;
  void SetQuickSettings(const std::vector<std::string>& names, int selected, int enable) override;
  void SetList(int id, const std::vector<std::string>& items, int selected) override;
  void SetShutdownChecked(bool checked) override;
  void SetOutputFolderText(const std::string& folder) override;
  std::string OutputFolderText() const override;
  int ShowMenu(const std::vector<MenuItem>& items, MenuAnchor anchor) override;
  bool OpenOutputFolder(const std::string& folder) override;
  bool RunCustomizeDialog() override;
  bool EditRange(const MovieEditorRange& range, double* start, double* end) override;
  bool AskMovieTitle(const std::string& current, std::string* title) override;
  bool EditCrop(const CropRect& crop, const std::string& sourceFolder, int title, CropRect* result) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void ButtonCommand(int id) override;

 private:
  DvdReaderLibrary library_;
  PreviewPanel* preview_ = nullptr;
  OutputPanel* output_ = nullptr;
  ImageButton* sourceButton_ = nullptr;
  ImageButton* startButton_ = nullptr;
  SourceGridModel* model_ = nullptr;
  SourceGridView* grid_ = nullptr;
  std::unique_ptr<CoreRipperPlayback> playback_;
  std::unique_ptr<ConversionRipperDriver> driver_;
  std::unique_ptr<CDialogSrcList> logic_;
};

}  // namespace tarn::qt

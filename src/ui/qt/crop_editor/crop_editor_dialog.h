#pragma once
// The crop editor's dialog ("Video Crop", template 225): the video pane
// with its play button, position slider and position text on the left, the
// crop-line controls, OK and Cancel on the right. It implements the
// editor's view and forwards every input to CDialogEditInputsize.
//
// Entry point for the title ripper window: RunCropEditor().
#include <QDialog>
#include <QPointer>
#include <memory>
#include <string>

#include "playback/crop_overlay.h"
#include "ui/crop_editor/crop_dialog_views.h"
#include "ui/qt/widgets/message_box_prompt.h"

class QLabel;
class QSlider;

namespace tarn {
class CDialogEditInputsize;
}

namespace tarn::qt {

class CropLinesPanel;
class ImageButton;
class LoadingDialog;
class PicturePane;
class VideoPane;

class CropEditorDialog : public QDialog, public CropEditorView {
  Q_OBJECT

 public:
  CropEditorDialog(const CropRect& rowCrop, const std::string& sourceFolder, int title, QWidget* parent);
  ~CropEditorDialog() override;

  const CropRect& Result() const;
  VideoPane* Pane() const { return pane_; }

  // UserPrompt
  int Ask(PromptIcon icon, std::string_view text, std::string_view caption, PromptButtons buttons) override;
  // CropEditorView
  void SetAspectText(const std::string& text) override;
  void EndDialog(bool ok) override;
  void StartPlaybackTimer(int milliseconds) override;
  void OpenLoading() override;
  void CloseLoading() override;
  void ShowVideo(bool shown) override;
  void SetPlayButton(const std::string& tooltip, bool playing) override;
  void SetPositionText(const std::string& text) override;
  void SetSlider(int position, int maximum) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;  // Esc: as the Cancel button
  void resizeEvent(QResizeEvent* event) override;

 private:
  MessageBoxPrompt prompt_;
  PicturePane* background_;
  VideoPane* pane_;
  ImageButton* play_;
  QLabel* position_;
  QSlider* slider_;
  CropLinesPanel* lines_;
  QPointer<LoadingDialog> loading_;
  std::unique_ptr<CDialogEditInputsize> logic_;
  bool opened_ = false;
  bool ending_ = false;
};

// Runs the crop editor modally over `parent` for one row: its rectangle
// (x, y, width, height; all 0 for none), the source folder and the 1-based
// title. True on OK with the rectangle in `result`.
bool RunCropEditor(QWidget* parent, const CropRect& rowCrop, const std::string& sourceFolder, int title,
                   CropRect* result);

}  // namespace tarn::qt

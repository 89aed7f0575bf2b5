#pragma once
// The crop panel ("Video Crop", template 207): the small modeless dialog of
// the player/recorder window over the video already playing there. It
// implements the panel's view and forwards every input to
// CDialogInputSizeSetting (ui/crop_editor/dialog_input_size_setting.h).
//
// Entry point for the player/recorder window:
//   auto* panel = OpenCropPanel(window, windowQueueId);  // shown at once
//   panel->ForwardCropAspect(w, h);   // each UM_CROP_ASPECT of the core
//   panel->RequestClose();            // playback stops, recording starts, switch
// and forget the pointer when UM_CROP_SETTINGS_CLOSED reaches the window's
// queue: the panel has ended then and deletes itself.
#include <QDialog>
#include <memory>

#include "platform/message_queue.h"
#include "ui/crop_editor/crop_dialog_views.h"
#include "ui/qt/widgets/message_box_prompt.h"

namespace tarn {
class CDialogInputSizeSetting;
}

namespace tarn::qt {

class CropLinesPanel;

class CropPanelDialog : public QDialog, public CropLinesView {
  Q_OBJECT

 public:
  CropPanelDialog(QWidget* owner, platform::QueueId ownerQueue);
  ~CropPanelDialog() override;

  // Draws the lines (from the saved crop, else around the whole picture).
  void Open();
  void ForwardCropAspect(int width, int height);
  void RequestClose();

  // UserPrompt
  int Ask(PromptIcon icon, std::string_view text, std::string_view caption, PromptButtons buttons) override;
  // CropLinesView
  void SetAspectText(const std::string& text) override;
  void EndDialog(bool ok) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  MessageBoxPrompt prompt_;
  CropLinesPanel* lines_;
  std::unique_ptr<CDialogInputSizeSetting> logic_;
  bool ending_ = false;
};

// Creates the panel modeless over `owner`, centred on it, and shows it; the
// lines are drawn as soon as the owner's event loop runs again. The panel
// deletes itself when it ends.
CropPanelDialog* OpenCropPanel(QWidget* owner, platform::QueueId ownerQueue);

}  // namespace tarn::qt

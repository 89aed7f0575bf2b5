/*
 * Drives a ProgressDialogView from conversion updates and the preview setting; the mode left by
 * the last update picks which cancel question goes to the owner.
 */
#include "ui/common/progress_dialog_logic.h"

#include <algorithm>

#include "app/settings.h"
#include "app/user_messages.h"

namespace tarn {

ProgressDialogLogic::ProgressDialogLogic(ProgressDialogView& view, AppSettings& settings, platform::QueueId owner)
    : view_(view), settings_(settings), owner_(owner) {}

void ProgressDialogLogic::Init(const std::string& caption) {
  mode_ = kProgressModeRecording;
  view_.SetBar(0);
  view_.SetText("");
  view_.SetPreviewBoxShown(true);
  // The box is checked when the setting is 0, so the box and the setting run opposite.
  view_.SetPreviewBoxChecked(settings_.displayVideoWhenConvert == 0);
  view_.SetCaption(caption);
}

void ProgressDialogLogic::SetProgress(int percent, const std::string& text) {
  view_.SetBar(std::clamp(percent, 0, 100));
  view_.SetText(text);
}

void ProgressDialogLogic::SetRemuxProgress(int position) {
  // Remux mode stays once set; only Init returns to recording, so Cancel asks the remux question
  // from here on.
  mode_ = kProgressModeRemuxing;
  view_.SetBar(std::clamp(position, 0, 100));
  view_.SetText(kRemuxingText);
}

void ProgressDialogLogic::TogglePreview() {
  // Any nonzero value becomes 0, and 0 becomes 1.
  settings_.displayVideoWhenConvert = settings_.displayVideoWhenConvert == 0 ? 1 : 0;
  view_.SetPreviewBoxChecked(settings_.displayVideoWhenConvert == 0);
}

void ProgressDialogLogic::Cancel() {
  const uint32_t question = mode_ == kProgressModeRemuxing ? UM_CONFIRM_CANCEL_REMUX : UM_CONFIRM_CANCEL_RECORD;
  platform::SendToQueue(owner_, question, 0, 0);
}

}  // namespace tarn

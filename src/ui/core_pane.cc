/*
 * Keeps the pane size the view reports and forwards input to whatever core CurrentCore returns,
 * doing nothing when it is null.
 */
#include "ui/core_pane.h"

#include "playback/current_core.h"
#include "playback/dvd_mpc_core.h"

namespace tarn {

void CorePane::Resized(int width, int height) {
  // Negative sizes are stored as 0, so ClientSize never reports below zero.
  width_ = width > 0 ? width : 0;
  height_ = height > 0 ? height : 0;
  if (CDvdMpcCore* core = CurrentCore()) {
    core->Size();
    core->LayoutVideo();
  }
}

// Reads only the stored values, so it answers even with no core.
void CorePane::ClientSize(int32_t* width, int32_t* height) const {
  *width = width_;
  *height = height_;
}

void CorePane::KeyUp(int key) const {
  if (CDvdMpcCore* core = CurrentCore()) core->KeyUp(key);
}

void CorePane::MouseMove(int x, int y) const {
  if (CDvdMpcCore* core = CurrentCore()) core->MouseMove(x, y);
}

void CorePane::LeftButtonUp(int x, int y) const {
  if (CDvdMpcCore* core = CurrentCore()) core->LeftButtonUp(x, y);
}

void CorePane::RightButtonDown() const {
  if (CDvdMpcCore* core = CurrentCore()) core->RightButtonDown();
}

}  // namespace tarn

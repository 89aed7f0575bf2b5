/*
 * Picks a button's picture index; one picture serves every state, and pressed needs three.
 */
#include "ui/common/image_button_face.h"

namespace tarn {

int ButtonPictureIndex(bool pressed, bool mouseOver, int pictureCount) {
  if (pictureCount <= 1) return 0;
  if (pressed && pictureCount >= 3) return kPicturePressed;
  if (mouseOver) return kPictureHover;
  return kPictureNormal;
}

}  // namespace tarn

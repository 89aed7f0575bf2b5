#pragma once
// Which picture an image button shows. A button has up to three pictures in
// the order mouse over, normal, pressed; with one picture (or an icon) that
// one serves every state.
namespace tarn {

enum ButtonPicture { kPictureHover = 0, kPictureNormal = 1, kPicturePressed = 2 };

// The index into the button's pictures for its state: pressed shows the
// third picture when there is one, mouse over the first, otherwise the
// second. `pictureCount` is 1 to 3.
int ButtonPictureIndex(bool pressed, bool mouseOver, int pictureCount);

}  // namespace tarn

#include "convert/core_crop.h"

#include "playback/core_position.h"

namespace tarn {
namespace {

// The saved crop rectangle of the current core, through the record the core
// publishes (playback/core_position.h) like every other value this thread
// reads: the core object itself belongs to its window thread, which may
// destroy it at any time. Without a published core the crop reads as all
// zeros and setting it does nothing.
class CurrentCoreCropAccess final : public CoreCropAccess {
 public:
  void SetCrop(const CoreCrop& crop) override {
    CorePosition& p = CurrentCorePosition();
    if (p.exists.load() == 0) return;
    p.cropX = crop.x;
    p.cropY = crop.y;
    p.cropWidth = crop.width;
    p.cropHeight = crop.height;
  }
  CoreCrop GetCrop() override {
    const CorePosition& p = CurrentCorePosition();
    if (p.exists.load() == 0) return {};
    return {p.cropX.load(), p.cropY.load(), p.cropWidth.load(), p.cropHeight.load()};
  }
};

}  // namespace

CoreCropAccess& CurrentCoreCrop() {
  static CurrentCoreCropAccess access;
  return access;
}

}  // namespace tarn

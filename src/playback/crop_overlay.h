#pragma once
// The crop overlay: while a crop dialog is open, the playing picture shows
// the crop rectangle as a red frame. The frame is drawn without any toolkit
// into a plain 32-bit ARGB buffer the size of the source picture, copied
// into an opaque "surface" (the alpha channel dropped, so the background
// becomes pure black) and handed to the engine's mixer, which blends it over
// every picture with black as the colour key at opacity 0.5: only the red
// frame shows, half transparent. Each showing also reports to the owning
// dialog how large the cropped picture is once the disc's display aspect is
// applied. The playback core owns one overlay and runs it on its window
// thread.
#include <cstdint>
#include <vector>

#include "TarnPlayer.h"

namespace tarn {

class ICoreOwner;

// A rectangle in source picture pixels.
struct CropRect {
  int32_t x = 0, y = 0, width = 0, height = 0;
  bool operator==(const CropRect&) const = default;
  // All four values 0: no rectangle (a saved crop of none).
  bool IsZero() const { return x == 0 && y == 0 && width == 0 && height == 0; }
};

struct CropSize {
  int32_t width = 0, height = 0;
  bool operator==(const CropSize&) const = default;
};

inline constexpr uint32_t kCropBackground = 0xCF000000;  // ARGB: alpha 0xCF, black
inline constexpr uint32_t kCropFrameColour = 0xFFFF0000;  // opaque red
inline constexpr int kCropFrameWidth = 6;                 // the pen, centred on the rectangle's edges
inline constexpr float kCropOverlayOpacity = 0.5f;

// The drawing step: clears `pixels` (width x height ARGB) to the background
// and draws the rectangle's outline with the 6-pixel pen centred on its
// edges (3 pixels outside, 3 inside), clipped to the bitmap.
void DrawCropFrame(std::vector<uint32_t>& pixels, int32_t width, int32_t height, const CropRect& crop);

// The cropped picture's size once the display aspect ax:ay is applied to a
// picture of `bounds`: the side the aspect stretches grows by the relative
// difference of the two ratios (720x480 at 16:9 gives 853x480, at 4:3
// 720x533). An unknown aspect (a 0) or empty bounds leave the crop's size.
CropSize CorrectedCropSize(const CropRect& bounds, uint32_t aspectX, uint32_t aspectY, const CropRect& crop);

class CropOverlay {
 public:
  // Sizes the bitmap from the source picture; the crop rectangle becomes
  // the whole picture, or `saved` when it is not all zero; draws once.
  void Build(int32_t sourceWidth, int32_t sourceHeight, const CropRect& saved);
  // Creates the surface on first use, redraws, hands it to the mixer and
  // reports the corrected size to the owner (UM_CROP_ASPECT). On failure
  // the owner is told with a message box and false is returned; playback
  // goes on without the overlay.
  bool Show(tarnplayer::IVMRMixerBitmap9* mixer, uint32_t aspectX, uint32_t aspectY, ICoreOwner* owner);
  // Hides the overlay (an empty destination at opacity 0) and frees the
  // bitmap and the surface.
  void Release(tarnplayer::IVMRMixerBitmap9* mixer);

  bool Built() const { return !pixels_.empty(); }
  const CropRect& Crop() const { return crop_; }
  void SetCrop(const CropRect& crop) { crop_ = crop; }
  const CropRect& Bounds() const { return bounds_; }
  const std::vector<uint32_t>& Pixels() const { return pixels_; }
  const std::vector<uint32_t>& Surface() const { return surface_; }
  // How often a surface was created (it lives from the first Show to Release).
  int SurfacesCreated() const { return surfacesCreated_; }

 private:
  bool Fail(ICoreOwner* owner, const char* step, const char* box);
  bool LoadSurface();

  int32_t width_ = 0, height_ = 0;  // the bitmap, the source picture's size when built
  CropRect crop_;
  CropRect bounds_;
  std::vector<uint32_t> pixels_;   // the drawn ARGB bitmap
  std::vector<uint32_t> surface_;  // what the mixer gets: the bitmap without its alpha
  int32_t surfaceWidth_ = 0, surfaceHeight_ = 0;
  int surfacesCreated_ = 0;
};

}  // namespace tarn

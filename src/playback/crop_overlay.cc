/*
 * Draws the crop frame into an ARGB bitmap, copies it into an opaque surface for the engine's
 * mixer and computes the aspect-corrected crop size. Build sizes the bitmap and chooses the
 * rectangle. Show makes the surface when it is missing or resized, then redraws, loads and
 * displays it and reports the size. Release hides the overlay and frees both buffers. Each failure
 * in Show goes through Fail, which logs, tells the owner and returns false.
 */
#include "playback/crop_overlay.h"

#include <algorithm>

#include "app/log.h"
#include "playback/host_window.h"

namespace tarn {
namespace {

using tarnplayer::MixerAlphaBitmap;
using tarnplayer::Succeeded;

constexpr const char* kInitFailedBox = "Init Mix window failed, so cannot edit video input size.";
constexpr const char* kRenderFailedBox = "Create mix bitmap and render failed.";
constexpr const char* kSurfaceFailed = "Create Off Screen Plain Surface Failed.";
constexpr const char* kDisplayFailed = "Can't display the bitmap";
constexpr uint32_t kColourKeyBlack = 0x000000;

// Fills the pixels whose columns lie in [x0, x1) and rows in [y0, y1),
// clipped to the bitmap.
void FillBand(std::vector<uint32_t>& pixels, int32_t width, int32_t height, int32_t x0, int32_t y0, int32_t x1,
              int32_t y1) {
  // Clamping keeps bands from a rectangle near or past the picture's edge inside the vector; a
  // range that is empty or inverted after clamping fills nothing.
  x0 = std::clamp(x0, 0, width);
  x1 = std::clamp(x1, 0, width);
  y0 = std::clamp(y0, 0, height);
  y1 = std::clamp(y1, 0, height);
  for (int32_t y = y0; y < y1; ++y) {
    // Row y starts at y * width; the size_t cast keeps that product out of int32.
    const auto row = pixels.begin() + static_cast<size_t>(y) * width;
    std::fill(row + x0, row + x1, kCropFrameColour);
  }
}

MixerAlphaBitmap AlphaBitmap(const std::vector<uint32_t>& surface, int32_t width, int32_t height, bool shown) {
  MixerAlphaBitmap b{};
  b.flags = tarnplayer::VMR9AlphaBitmap_EntireDDS | tarnplayer::VMR9AlphaBitmap_SrcColorKey;
  b.pixels = surface.data();
  b.width = width;
  b.height = height;
  b.colorKey = kColourKeyBlack;
  b.destLeft = b.destTop = 0.0f;
  b.destRight = b.destBottom = shown ? 1.0f : 0.0f;
  b.alpha = shown ? kCropOverlayOpacity : 0.0f;
  return b;
}

}  // namespace

void DrawCropFrame(std::vector<uint32_t>& pixels, int32_t width, int32_t height, const CropRect& crop) {
  if (width <= 0 || height <= 0) return;
  pixels.assign(static_cast<size_t>(width) * height, kCropBackground);
  // A pixel is inked when its centre lies within half the pen's width of
  // an edge: the bands [edge - 3, edge + 3) along the outline.
  const int32_t half = kCropFrameWidth / 2;
  // For crop {10, 10, 100, 50}: right = 110 and bottom = 60. The top band covers rows 7..12 over
  // columns 7..112, and the right band covers columns 107..112 over rows 7..62.
  const int32_t left = crop.x, top = crop.y, right = crop.x + crop.width, bottom = crop.y + crop.height;
  FillBand(pixels, width, height, left - half, top - half, right + half, top + half);        // top
  FillBand(pixels, width, height, left - half, bottom - half, right + half, bottom + half);  // bottom
  FillBand(pixels, width, height, left - half, top - half, left + half, bottom + half);      // left
  FillBand(pixels, width, height, right - half, top - half, right + half, bottom + half);    // right
}

CropSize CorrectedCropSize(const CropRect& bounds, uint32_t aspectX, uint32_t aspectY, const CropRect& crop) {
  if (aspectX == 0 || aspectY == 0 || bounds.width <= 0 || bounds.height <= 0) return {crop.width, crop.height};
  const double w = static_cast<double>(bounds.width) / bounds.height;
  const double b = static_cast<double>(aspectX) / aspectY;
  // Only one side grows: the height when the display ratio b is below the picture's w, otherwise
  // the width, truncated. A 360x240 crop of 720x480 at 16:9 gives 360 × 1.185 ≈ 426 by 240.
  if (b < w) return {crop.width, static_cast<int32_t>(crop.height * (1.0 + (w - b) / w))};
  return {static_cast<int32_t>(crop.width * (1.0 + (b - w) / w)), crop.height};
}

void CropOverlay::Build(int32_t sourceWidth, int32_t sourceHeight, const CropRect& saved) {
  width_ = std::max(sourceWidth, 0);
  height_ = std::max(sourceHeight, 0);
  bounds_ = {0, 0, width_, height_};
  // An all-zero saved crop means none, so the frame surrounds the whole picture; negative sizes
  // count as 0.
  crop_ = saved.IsZero() ? bounds_ : saved;
  pixels_.clear();
  DrawCropFrame(pixels_, width_, height_, crop_);
}

bool CropOverlay::Fail(ICoreOwner* owner, const char* step, const char* box) {
  Log(kLogInfo, "%s\n", step);
  if (owner) owner->Prompt().Tell(box);
  Log(kLogInfo, "%s\n", box);
  return false;
}

// The bitmap into the surface: the alpha channel is dropped (the surface is
// opaque), so the half-transparent black background becomes pure black.
bool CropOverlay::LoadSurface() {
  // Nothing loads before Show has made a surface of the bitmap's size, or after a Build with
  // another size.
  if (pixels_.empty() || surface_.size() != pixels_.size()) return false;
  // Setting the top byte makes each pixel opaque and keeps its RGB, so the frame stays red.
  std::transform(pixels_.begin(), pixels_.end(), surface_.begin(), [](uint32_t p) { return p | 0xFF000000u; });
  return true;
}

bool CropOverlay::Show(tarnplayer::IVMRMixerBitmap9* mixer, uint32_t aspectX, uint32_t aspectY, ICoreOwner* owner) {
  if (!mixer) return Fail(owner, "Init IVMRMixerBitmap9 failed! So cannot edit input size.", kInitFailedBox);
  // The surface has the bitmap's size; a picture of no size (its attributes
  // not read yet) has none to give.
  if (surface_.empty() || surfaceWidth_ != width_ || surfaceHeight_ != height_) {
    if (width_ <= 0 || height_ <= 0) return Fail(owner, kSurfaceFailed, kInitFailedBox);
    surface_.assign(static_cast<size_t>(width_) * height_, 0);
    surfaceWidth_ = width_;
    surfaceHeight_ = height_;
    ++surfacesCreated_;
  }
  Log(kLogInfo, "Init Mix window successful.\n");
  // Redrawn each time, since SetCrop may have moved the rectangle.
  DrawCropFrame(pixels_, width_, height_, crop_);
  if (!LoadSurface()) return Fail(owner, kSurfaceFailed, kRenderFailedBox);
  const MixerAlphaBitmap bitmap = AlphaBitmap(surface_, width_, height_, true);
  if (!Succeeded(mixer->SetAlphaBitmap(&bitmap))) return Fail(owner, kDisplayFailed, kRenderFailedBox);
  const CropSize size = CorrectedCropSize(bounds_, aspectX, aspectY, crop_);
  if (owner) owner->OnCropAspect(size.width, size.height);
  Log(kLogInfo, "Create mix bitmap and render successful.\n");
  return true;
}

void CropOverlay::Release(tarnplayer::IVMRMixerBitmap9* mixer) {
  // Only a mixer that has a surface needs hiding; the surface's own size is used because Build may
  // have changed width_ since.
  if (mixer && !surface_.empty()) {
    DrawCropFrame(pixels_, width_, height_, crop_);
    if (!LoadSurface()) Log(kLogInfo, "%s\n", kSurfaceFailed);
    const MixerAlphaBitmap bitmap = AlphaBitmap(surface_, surfaceWidth_, surfaceHeight_, false);
    if (!Succeeded(mixer->SetAlphaBitmap(&bitmap))) Log(kLogInfo, "%s\n", kDisplayFailed);
  }
  pixels_.clear();
  pixels_.shrink_to_fit();
  surface_.clear();
  surface_.shrink_to_fit();
  surfaceWidth_ = surfaceHeight_ = 0;
}

}  // namespace tarn

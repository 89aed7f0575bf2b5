// The crop overlay without a display: the frame drawn into the ARGB buffer,
// the corrected size reported to the owner, the failures with their log
// lines and message boxes, and the overlay going with its core. The real
// engine's mixer is exercised through the crop editor's tests.
#include <gtest/gtest.h>

#include "convert/core_crop.h"
#include "core_test_support.h"
#include "playback/core_position.h"
#include "playback/crop_overlay.h"
#include "scripted_graph.h"
#include "test_support.h"

namespace tarn {
namespace {

using tarnplayer::HRESULT;
using tarnplayer::MixerAlphaBitmap;

uint32_t At(const std::vector<uint32_t>& pixels, int width, int x, int y) {
  return pixels[static_cast<size_t>(y) * width + x];
}

TEST(CropFrame, SixPixelPenCentredOnTheEdgesAndClipped) {
  std::vector<uint32_t> pixels;
  // A 40x30 bitmap with the rectangle (10, 8) 20x12: edges at x 10 and 30,
  // y 8 and 20.
  DrawCropFrame(pixels, 40, 30, {10, 8, 20, 12});
  ASSERT_EQ(pixels.size(), 40u * 30u);
  struct Probe {
    int x, y;
    bool red;
  };
  for (const Probe& p : std::vector<Probe>{
           {7, 14, true},    // 3 pixels left of the left edge
           {6, 14, false},   // 4 pixels left: outside the pen
           {12, 14, true},   // 2 pixels inside
           {13, 14, false},  // 3 pixels inside: the picture shows
           {20, 5, true},    // above the top edge
           {20, 4, false},
           {20, 10, true},
           {20, 11, false},
           {32, 22, true},   // the bottom-right corner is closed
           {33, 22, false},
           {20, 14, false},  // the middle
       }) {
    EXPECT_EQ(At(pixels, 40, p.x, p.y), p.red ? kCropFrameColour : kCropBackground) << p.x << "," << p.y;
  }

  // The whole picture: the half of the pen outside the bitmap is clipped,
  // three pixels show along every border.
  DrawCropFrame(pixels, 40, 30, {0, 0, 40, 30});
  EXPECT_EQ(At(pixels, 40, 0, 15), kCropFrameColour);
  EXPECT_EQ(At(pixels, 40, 2, 15), kCropFrameColour);
  EXPECT_EQ(At(pixels, 40, 3, 15), kCropBackground);
  EXPECT_EQ(At(pixels, 40, 39, 29), kCropFrameColour);
  EXPECT_EQ(At(pixels, 40, 36, 15), kCropBackground);
  EXPECT_EQ(At(pixels, 40, 20, 27), kCropFrameColour);
}

TEST(CropFrame, CorrectedSize) {
  struct Case {
    CropRect bounds;
    uint32_t ax, ay;
    CropRect crop;
    CropSize expected;
  };
  for (const Case& c : std::vector<Case>{
           {{0, 0, 720, 480}, 16, 9, {0, 0, 720, 480}, {853, 480}},  // the display aspect widens
           {{0, 0, 720, 480}, 4, 3, {0, 0, 720, 480}, {720, 533}},   // and here heightens
           {{0, 0, 720, 480}, 4, 3, {8, 0, 704, 480}, {704, 533}},
           {{0, 0, 720, 576}, 4, 3, {0, 96, 720, 384}, {768, 384}},  // PAL 4:3: 1.25 against 1.333
           {{0, 0, 720, 576}, 16, 9, {0, 0, 720, 576}, {1023, 576}},  // 1023.99.. truncated
           {{0, 0, 720, 480}, 3, 2, {0, 0, 720, 480}, {720, 480}},   // square pixels: unchanged
           {{0, 0, 720, 480}, 0, 0, {4, 4, 100, 60}, {100, 60}},     // aspect not read yet
           {{0, 0, 0, 0}, 16, 9, {0, 0, 0, 0}, {0, 0}},              // no picture
       }) {
    EXPECT_EQ(CorrectedCropSize(c.bounds, c.ax, c.ay, c.crop), c.expected)
        << c.bounds.width << "x" << c.bounds.height << " " << c.ax << ":" << c.ay << " crop " << c.crop.width;
  }
}

// The mixer refusing the bitmap: a fault the real engine only shows for a
// broken bitmap.
class RefusingMixer final : public tarnplayer::IVMRMixerBitmap9 {
 public:
  HRESULT SetAlphaBitmap(const MixerAlphaBitmap* b) override {
    calls.push_back(*b);
    return refuse ? tarnplayer::E_FAIL : tarnplayer::S_OK;
  }
  HRESULT UpdateAlphaBitmapParameters(const MixerAlphaBitmap*) override { return tarnplayer::E_FAIL; }
  unsigned long AddRef() override { return 1; }
  unsigned long Release() override { return 1; }
  bool refuse = true;
  std::vector<MixerAlphaBitmap> calls;
};

class Owner final : public ICoreOwner, public UserPrompt {
 public:
  UserPrompt& Prompt() override { return *this; }
  int Ask(PromptIcon, std::string_view text, std::string_view, PromptButtons) override {
    boxes.emplace_back(text);
    return kPromptOk;
  }
  void OnCropAspect(int32_t w, int32_t h) override { sizes.push_back({w, h}); }
  std::vector<std::string> boxes;
  std::vector<CropSize> sizes;
};

TEST(CropOverlayFailure, EachStepIsLoggedAndShown) {
  test::LogCapture log;
  Owner owner;
  RefusingMixer mixer;
  CropOverlay overlay;

  // No mixer from the engine.
  overlay.Build(720, 480, {});
  EXPECT_FALSE(overlay.Show(nullptr, 16, 9, &owner));
  EXPECT_TRUE(log.Contains("Init IVMRMixerBitmap9 failed! So cannot edit input size.\n"));
  EXPECT_TRUE(log.Contains("Init Mix window failed, so cannot edit video input size.\n"));

  // A picture whose size is not known yet has no surface to give.
  CropOverlay unsized;
  unsized.Build(0, 0, {});
  EXPECT_FALSE(unsized.Show(&mixer, 16, 9, &owner));
  EXPECT_TRUE(log.Contains("Create Off Screen Plain Surface Failed.\n"));

  // The mixer refuses the bitmap.
  EXPECT_FALSE(overlay.Show(&mixer, 16, 9, &owner));
  EXPECT_TRUE(log.Contains("Can't display the bitmap\n"));
  EXPECT_TRUE(log.Contains("Create mix bitmap and render failed.\n"));
  EXPECT_FALSE(log.Contains("Create mix bitmap and render successful.\n"));
  EXPECT_EQ(owner.boxes, (std::vector<std::string>{"Init Mix window failed, so cannot edit video input size.",
                                                    "Init Mix window failed, so cannot edit video input size.",
                                                    "Create mix bitmap and render failed."}));
  EXPECT_TRUE(owner.sizes.empty()) << "no size is reported for a frame that is not shown";

  // Accepted: the surface made once, black as the key at half opacity over
  // the whole picture, the background black without its alpha.
  mixer.refuse = false;
  mixer.calls.clear();
  EXPECT_TRUE(overlay.Show(&mixer, 16, 9, &owner));
  overlay.SetCrop({8, 0, 704, 480});
  EXPECT_TRUE(overlay.Show(&mixer, 16, 9, &owner));
  EXPECT_EQ(overlay.SurfacesCreated(), 1);
  ASSERT_EQ(mixer.calls.size(), 2u);
  const MixerAlphaBitmap& shown = mixer.calls.back();
  EXPECT_EQ(shown.flags, 4u | 8u);
  EXPECT_EQ(shown.colorKey, 0u);
  EXPECT_FLOAT_EQ(shown.alpha, 0.5f);
  EXPECT_FLOAT_EQ(shown.destRight, 1.0f);
  EXPECT_FLOAT_EQ(shown.destBottom, 1.0f);
  EXPECT_EQ(At(overlay.Surface(), 720, 360, 240), 0xFF000000u);
  EXPECT_EQ(At(overlay.Surface(), 720, 8, 240), kCropFrameColour);
  EXPECT_EQ(At(overlay.Pixels(), 720, 360, 240), kCropBackground);
  EXPECT_EQ(owner.sizes, (std::vector<CropSize>{{853, 480}, {834, 480}}));
  EXPECT_TRUE(log.Contains("Init Mix window successful.\n"));
  EXPECT_TRUE(log.Contains("Create mix bitmap and render successful.\n"));

  // Release hides it (an empty destination at opacity 0) and frees it all.
  overlay.Release(&mixer);
  ASSERT_EQ(mixer.calls.size(), 3u);
  EXPECT_FLOAT_EQ(mixer.calls.back().alpha, 0.0f);
  EXPECT_FLOAT_EQ(mixer.calls.back().destRight, 0.0f);
  EXPECT_FALSE(overlay.Built());
  EXPECT_TRUE(overlay.Surface().empty());
}

TEST(CropOverlayCore, SavedCropStartsTheNextBitmapAndGoesWithTheCore) {
  test::ResetGraph();
  test::TestWindow window;
  {
    CDvdMpcCore core(&window, &window, &window, test::ScriptedEngine());
    ASSERT_TRUE(core.Open());
    core.RefreshTitleInfo(1);
    ASSERT_EQ(core.SourceWidth(), 720);

    core.BuildCropBitmap();
    EXPECT_EQ(core.GetCropRect(), (CropRect{0, 0, 720, 576}));
    EXPECT_EQ(core.GetBoundsRect(), (CropRect{0, 0, 720, 576}));

    core.SetSavedCrop({8, 0, 704, 480});
    core.BuildCropBitmap();
    EXPECT_EQ(core.GetCropRect(), (CropRect{8, 0, 704, 480}));
    // The conversion thread reads the saved crop from the published record.
    const CorePosition& p = CurrentCorePosition();
    EXPECT_EQ(p.cropX.load(), 8);
    EXPECT_EQ(p.cropWidth.load(), 704);

    // The scripted graph has no mixer: the overlay says so and playback
    // goes on without it.
    test::LogCapture log;
    EXPECT_FALSE(core.ShowCropOverlay());
    EXPECT_TRUE(log.Contains("Init IVMRMixerBitmap9 failed! So cannot edit input size.\n"));
    EXPECT_EQ(window.boxes.size(), 1u);
  }
  // The core is gone: its saved crop with it.
  EXPECT_EQ(CurrentCorePosition().cropWidth.load(), 0);
  EXPECT_EQ(CurrentCorePosition().exists.load(), 0);
}

// The conversion thread reaches the saved crop only through the record the
// core publishes: nothing while no core lives, the core's own value while
// one does.
TEST(CropOverlayCore, ConversionSetsAndReadsTheSavedCropThroughTheRecord) {
  CoreCropAccess& access = CurrentCoreCrop();
  access.SetCrop({8, 0, 704, 480});  // no core: nothing is kept
  EXPECT_EQ(access.GetCrop().width, 0);

  test::ResetGraph();
  test::TestWindow window;
  auto core = std::make_unique<CDvdMpcCore>(&window, &window, &window, test::ScriptedEngine());
  access.SetCrop({8, 0, 704, 480});
  EXPECT_EQ(core->GetSavedCrop(), (CropRect{8, 0, 704, 480}));
  core->SetSavedCrop({0, 96, 720, 384});
  const CoreCrop read = access.GetCrop();
  EXPECT_EQ((CropRect{read.x, read.y, read.width, read.height}), (CropRect{0, 96, 720, 384}));
  core.reset();
  EXPECT_EQ(access.GetCrop().height, 0);
}

}  // namespace
}  // namespace tarn

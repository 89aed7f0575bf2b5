// The engine's deinterlacer against libavfilter's yadif doing the same work
// (send_frame, parity auto, interlaced pictures only; the same output pixels,
// which the component tests check): 720x480 top-field-first pictures with
// moving edges and noise, one thread each.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "deinterlacer.h"
#include "yadif_reference.h"

extern "C" {
#include <libavutil/cpu.h>
}

using namespace tarnplayer;

namespace {

constexpr int kWidth = 720, kHeight = 480, kPictures = 8;

std::vector<AVFrame*> Pictures() {
  std::mt19937 random(1);
  std::vector<AVFrame*> pictures;
  for (int i = 0; i < kPictures; ++i) pictures.push_back(test::MakeMovingPicture(kWidth, kHeight, i, {}, random));
  return pictures;
}

// The argument is the vector width: 0 baseline (SSE2), 1 AVX2, 2 AVX-512.
void BM_Deinterlacer(benchmark::State& state) {
  const auto level = static_cast<SimdLevel>(state.range(0));
  if (level > BestSimdLevel()) {
    state.SkipWithError("this CPU lacks that vector width");
    return;
  }
  UseSimdLevel(level);
  std::vector<AVFrame*> pictures = Pictures();
  Deinterlacer deinterlacer;
  std::vector<uint8_t> data;
  int width = 0, height = 0;
  size_t i = 0;
  for (auto _ : state) {
    deinterlacer.Push(pictures[i++ % pictures.size()], data, width, height);
    benchmark::DoNotOptimize(data.data());
  }
  state.SetItemsProcessed(state.iterations());
  for (AVFrame*& f : pictures) av_frame_free(&f);
}

// yadif plus the copy into a packed picture that the engine needed after it.
// The argument limits the vector code libavfilter may pick, as the CPU would:
// 0 whatever this CPU has, 1 SSE2 only, 2 up to SSSE3.
void BM_LibavfilterYadif(benchmark::State& state) {
  constexpr int kSse2 = AV_CPU_FLAG_MMX | AV_CPU_FLAG_MMXEXT | AV_CPU_FLAG_SSE | AV_CPU_FLAG_SSE2;
  const int limits[] = {-1, kSse2, kSse2 | AV_CPU_FLAG_SSE3 | AV_CPU_FLAG_SSSE3};
  av_force_cpu_flags(limits[state.range(0)]);
  std::vector<AVFrame*> pictures = Pictures();
  test::YadifReference yadif(kWidth, kHeight);
  av_force_cpu_flags(-1);
  if (!yadif.Ready()) {
    state.SkipWithError("yadif is not available");
    return;
  }
  std::vector<uint8_t> data;
  auto pack = [&data](const AVFrame* filtered) { test::PackPlanes(filtered, data); };
  size_t i = 0;
  for (auto _ : state) {
    if (!yadif.Push(pictures[i++ % pictures.size()], pack)) {
      state.SkipWithError("yadif refused a picture");
      break;
    }
    benchmark::DoNotOptimize(data.data());
  }
  state.SetItemsProcessed(state.iterations());
  for (AVFrame*& f : pictures) av_frame_free(&f);
}

}  // namespace

BENCHMARK(BM_Deinterlacer)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_LibavfilterYadif)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK_MAIN();

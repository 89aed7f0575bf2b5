// The preview's load on the machine: the title ripper window (offscreen)
// previews a 90 s NTSC 720x480 benchmark title at its full frame rate
// through the real engine and video pane, and the process's CPU time over
// twenty seconds of playback is set against the wall time. Prints the share
// of one core the preview takes (decoding, scaling into the pane, painting)
// and how much of it the pane's scaling is. A measurement, not a test.
#include <sys/resource.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QToolButton>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>

#include "app/settings.h"
#include "playback/seek_state.h"
#include "profiles/profile_catalogue.h"
#include "ui/common/main_window_link.h"
#include "ui/qt/title_ripper/title_ripper_window.h"
#include "ui/qt/title_ripper/video_pane.h"

namespace {

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs the event loop until `done` holds or `seconds` pass; false on time-out.
template <typename Done>
bool RunUntil(Done done, double seconds) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > seconds * 1000) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tarn;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const std::string home = std::string(TARN_BENCH_BINARY_DIR) + "bench-preview/home/";
  setenv("TARN_ORVANE_HOME", home.c_str(), 1);
  const std::string disc = std::string(TARN_BENCH_BINARY_DIR) + "bench-preview/disc";
  const std::string make = std::string(TARN_BENCH_SOURCE_DIR) + "bench/make-bench-disc '" + disc + "' 90";
  if (std::system(make.c_str()) != 0) {
    std::fprintf(stderr, "preview_bench: could not author the disc\n");
    return 1;
  }

  QApplication app(argc, argv);
  const std::string programFolder = std::string(TARN_BENCH_BINARY_DIR) + "bin/";
  AppSettings& settings = Settings();
  ProfileCatalogue& catalogue = Catalogue();
  LoadSettings(settings, catalogue, programFolder, home, static_cast<int64_t>(std::time(nullptr)));
  MainWindowLink link(MainWindowKind::kTitleRipper);
  MainWindowContext context{&settings, &catalogue, programFolder, home, &link};
  qt::TitleRipperWindow window(context);
  window.show();
  window.OpenDisc(disc);

  auto* grid = window.findChild<QAbstractItemView*>(QStringLiteral("id1000"));
  auto* play = window.findChild<QToolButton*>(QStringLiteral("id1023"));
  auto* pane = window.findChild<qt::VideoPane*>(QStringLiteral("id1050"));
  if (!grid || !play || !pane || !RunUntil([&] { return grid->model()->rowCount() > 0; }, 30)) {
    std::fprintf(stderr, "preview_bench: the disc's title did not appear\n");
    return 1;
  }
  play->click();
  // The title seek runs first (fast clock); measure once plain playback runs.
  if (!RunUntil([&] { return SeekPending().load() == 0 && pane->PicturesPresented() > 30; }, 60)) {
    std::fprintf(stderr, "preview_bench: the preview did not start\n");
    return 1;
  }
  RunUntil([] { return false; }, 2);

  const double seconds = 20;
  const int64_t pictures0 = pane->PicturesPresented();
  const int64_t scaleNs0 = pane->PresentNanoseconds();
  const double cpu0 = CpuSeconds();
  const auto wall0 = std::chrono::steady_clock::now();
  RunUntil([] { return false; }, seconds);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  const double cpu = CpuSeconds() - cpu0;
  const int64_t pictures = pane->PicturesPresented() - pictures0;
  const double scaling = (pane->PresentNanoseconds() - scaleNs0) / 1e9;

  std::printf("preview of 720x480 at 29.97/s into a %dx%d pane, %.0f s of playback:\n", pane->width(),
              pane->height(), wall);
  std::printf("  pictures shown     %8.2f /s\n", pictures / wall);
  std::printf("  process CPU        %8.1f %% of one core (decode, scale, paint; quarter = 25 %%)\n",
              100.0 * cpu / wall);
  std::printf("  of it, scaling     %8.1f %% of one core\n", 100.0 * scaling / wall);
  return 0;
}

// "seek" and "play": the disc opened as the title ripper opens it, the title
// seek run on this thread (its message queue stands for the window), and
// playback for a stretch of disc time with what reached the frame callbacks
// counted.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/user_messages.h"
#include "cli/cli_context.h"
#include "cli/json_writer.h"
#include "dvd/open_disc_playback.h"
#include "platform/message_queue.h"
#include "platform/named_event.h"
#include "platform/number_text.h"
#include "playback/clock_mode.h"
#include "playback/core_position.h"
#include "playback/current_core.h"
#include "playback/dvd_mpc_core.h"
#include "playback/safe_search.h"
#include "playback/seek_state.h"
#include "playback/virtual_clock.h"

namespace tarn::cli {
namespace {

// What reached the engine's callbacks; written on the engine's threads.
struct Arrivals {
  // Atomics, because the engine's threads write these while the command thread later reads them.
  std::atomic<int64_t> pictures{0};
  std::atomic<int32_t> width{0}, height{0};
  std::atomic<int64_t> audioBlocks{0};
  std::atomic<int64_t> audioMicroseconds{0};
};

// The frame callbacks are plain C functions with no context argument, so they reach the counts
// through this one function-local instance.
Arrivals& Counts() {
  static Arrivals a;
  return a;
}

extern "C" int CountVideoFrame(int width, int height, int64_t, int64_t, int64_t, unsigned char*) {
  Counts().pictures++;
  Counts().width = width;
  Counts().height = height;
  return 1;
}

extern "C" int CountAudioBlock(int channels, int sampleRate, int samplesPerChannel, int64_t, unsigned char*) {
  Counts().audioBlocks++;
  // Adds the block's length in microseconds: 1152 samples per channel at 48000 Hz adds 24000. A
  // zero rate is skipped, so there is no division by zero.
  if (sampleRate > 0) Counts().audioMicroseconds += int64_t{samplesPerChannel} * 1000000 / sampleRate;
  return 0;
}

// This thread as the playing window: its queue hosts the video, it answers
// the core's and the seek's message boxes on stderr (a question with No),
// and it hears the core.
class CliPlaybackWindow : public IHostWindow,
                          public ICoreOwner,
                          public IDvdMpcCallback,
                          public ISeekHost,
                          public UserPrompt {
 public:
  // The queue's handler hands UM_DVD_GRAPH_EVENT to the current core when there is one and answers
  // every other message with 0.
  explicit CliPlaybackWindow(int32_t target)
      : m_target(target), m_queue([](const platform::Message& m) -> intptr_t {
          if (m.message == UM_DVD_GRAPH_EVENT && CurrentCore()) return CurrentCore()->HandleGraphEvent();
          return 0;
        }) {}

  platform::QueueId QueueId() const override { return m_queue.Id(); }
  // A fixed 720x576 client area stands in for a window's size.
  void ClientSize(int32_t* width, int32_t* height) const override {
    *width = 720;
    *height = 576;
  }
  UserPrompt& Prompt() override { return *this; }
  // The caption and text are string_views, so they are printed with explicit lengths. Yes/No
  // questions are answered No and notices OK, so nothing waits for a user.
  int Ask(PromptIcon, std::string_view text, std::string_view caption, PromptButtons buttons) override {
    std::fprintf(stderr, "tarn-orvane-cli: %.*s: %.*s\n", static_cast<int>(caption.size()), caption.data(),
                 static_cast<int>(text.size()), text.data());
    return buttons == PromptButtons::kYesNo ? kPromptNo : kPromptOk;
  }
  // Messages meant for a window are dropped and answered with 0.
  intptr_t SendToWindow(uint32_t, intptr_t, intptr_t) override { return 0; }
  // The windows' note points to a screen the command line does not have;
  // seek and play report a title not reached in their own words.
  void TitleNotReached(int32_t) override {}

  // Counts the update and passes the seek's target title to the title ripper's time handling.
  void OnTimeUpdate() override {
    ++timeEvents;
    TitleRipperTimeUpdate(m_target);
  }
  // Title and domain changes are counted and wake a seek waiting on seekEvent.
  void OnTitleChange(uint32_t) override {
    ++titleChanges;
    SignalSeekEvent(seekEvent);
  }
  void OnDomainChange(int32_t) override {
    ++domainChanges;
    SignalSeekEvent(seekEvent);
  }

  // The auto-reset event SafeSearch waits on; the title and domain callbacks signal it.
  platform::AutoResetEvent seekEvent;
  // Public, so RunPlay can zero these before its stretch of play and read them after.
  int64_t timeEvents = 0, titleChanges = 0, domainChanges = 0;

 private:
  int32_t m_target;
  platform::MessageQueue m_queue;
};

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Opens the disc as the title ripper does (fast mode, muted, seek pending)
// and lets the disc's first navigator events in, as the window does before
// its posted seek command runs.
bool OpenAsTitleRipper(CliPlaybackWindow& window, const std::string& disc) {
  // The same object serves as host window, core owner and callback, and the window kind is the
  // title ripper's.
  PlaybackWindow pw{PlaybackWindowKind::TitleRipper, &window, &window, &window, nullptr};
  // The engine puts each picture and PCM block into these before the calls.
  static std::vector<unsigned char> videoScratch(1 << 20), audioScratch(1 << 20);
  CaptureHooks hooks;
  hooks.video = CountVideoFrame;
  hooks.audio = CountAudioBlock;
  hooks.videoScratch = videoScratch.data();
  hooks.audioScratch = audioScratch.data();
  if (!OpenDiscPlayback(pw, disc, hooks)) return false;
  // Settled means a domain is known and, in the title domain, a title other than 0. The wait pumps
  // messages in 10 ms steps for at most 200 steps (2 s), and the open counts as done even if the
  // disc never settles.
  auto settled = [] {
    const CorePosition& p = CurrentCorePosition();
    return p.domain != 0 && (p.domain != tarnplayer::DVD_DOMAIN_Title || p.title != 0);
  };
  for (int i = 0; i < 200 && !settled(); ++i) platform::PumpingSleep(10);
  return true;
}

// Returns false when --title is absent; when it is present the text goes through ParseInt32, and
// the callers check the range.
bool ReadTitle(const CliContext& ctx, int32_t* title) {
  auto it = ctx.values.find("title");
  if (it == ctx.values.end()) return false;
  *title = platform::ParseInt32(it->second);
  return true;
}

// Domain and current title come from the live core, and are 0 when no core exists.
void WriteSeekFields(JsonWriter& w, const SafeSearchResult& r) {
  const CDvdMpcCore* core = CurrentCore();
  w.Field("reached", r.reached)
      .Field("attempts", static_cast<int64_t>(r.attempts))
      .Field("domain", static_cast<int64_t>(core ? core->CurrentDomain() : 0))
      .Field("currentTitle", static_cast<int64_t>(core ? core->CurrentTitle() : 0));
  if (!r.problem.empty()) w.Field("problem", r.problem);
}

// A stated problem takes the place of the attempt count in the message.
void ReportNotReached(int32_t target, const SafeSearchResult& r) {
  if (!r.problem.empty()) {
    std::fprintf(stderr, "tarn-orvane-cli: title %d cannot be played: %s\n", target, r.problem.c_str());
    return;
  }
  std::fprintf(stderr, "tarn-orvane-cli: title %d was not reached after %d attempts, so it cannot be played\n",
               target, r.attempts);
}

void PrintSeekText(const SafeSearchResult& r) {
  const CDvdMpcCore* core = CurrentCore();
  std::printf("reached: %s\nattempts: %d\ndomain: %d\ncurrentTitle: %u\n", r.reached ? "true" : "false", r.attempts,
              core ? core->CurrentDomain() : 0, core ? core->CurrentTitle() : 0u);
}

}  // namespace

// The title is checked against 1..99 before the disc is opened. The timing covers both the open
// and the seek.
int RunSeek(CliContext& ctx) {
  int32_t target = 0;
  if (ctx.args.size() != 1 || !ReadTitle(ctx, &target) || target < 1 || target > 99)
    return UsageError("seek needs one disc and --title N (1..99)");
  const auto start = std::chrono::steady_clock::now();
  CliPlaybackWindow window(target);
  if (!OpenAsTitleRipper(window, ctx.args[0])) return kExitUsage;
  const SafeSearchResult result = SafeSearch(window, SeekForm::TitleRipper, target, window.seekEvent);
  const double seconds = SecondsSince(start);
  if (ctx.json) {
    JsonWriter w;
    w.BeginObject();
    WriteSeekFields(w, result);
    w.Field("seconds", seconds).EndObject();
    std::printf("%s\n", w.Text().c_str());
  } else {
    PrintSeekText(result);
    std::printf("seconds: %.1f\n", seconds);
  }
  // The result goes to stdout first; the reason for a miss then goes to stderr.
  if (!result.reached) ReportNotReached(target, result);
  // The core is destroyed before the exit code is returned: 0 when the title was reached, 1
  // otherwise.
  DestroyCurrentCore();
  return result.reached ? kExitOk : kExitFailure;
}

// Defaults: 5 seconds of disc time, normal clock. --seconds must lie in (0, 3600] and --clock must
// be exactly "0" or "1".
int RunPlay(CliContext& ctx) {
  if (ctx.args.size() != 1) return UsageError("play needs one disc");
  int32_t target = 0;
  const bool seek = ReadTitle(ctx, &target);
  if (seek && (target < 1 || target > 99)) return UsageError("--title takes 1..99");
  double seconds = 5.0;
  if (auto it = ctx.values.find("seconds"); it != ctx.values.end()) seconds = platform::ParseDouble(it->second);
  if (seconds <= 0.0 || seconds > 3600.0) return UsageError("--seconds takes more than 0 and at most 3600");
  int32_t clockMode = CVirtualClock::kModeNormal;
  if (auto it = ctx.values.find("clock"); it != ctx.values.end()) {
    if (it->second != "0" && it->second != "1") return UsageError("--clock takes 0 or 1");
    clockMode = platform::ParseInt32(it->second);
  }

  CliPlaybackWindow window(target);
  if (!OpenAsTitleRipper(window, ctx.args[0])) return kExitUsage;
  SafeSearchResult seekResult;
  // The seek is optional: without --title, play starts wherever the disc settled after opening.
  if (seek) {
    seekResult = SafeSearch(window, SeekForm::TitleRipper, target, window.seekEvent);
    if (!seekResult.reached) {
      ReportNotReached(target, seekResult);
      DestroyCurrentCore();
      return kExitFailure;
    }
  }
  // Undoes the title ripper's opening state (seek pending and muted) and sets the chosen clock
  // mode, so what follows is ordinary playback.
  SeekPending() = 0;
  SetClockMode(clockMode);
  if (CDvdMpcCore* core = CurrentCore()) core->SetVolume(100);

  // Count from here on: what the stretch of disc time delivers.
  window.timeEvents = window.titleChanges = window.domainChanges = 0;
  // Zeroed after the seek, so only the stretch of play is counted. Width and height are not reset;
  // they keep the last picture size seen, even one from the seek.
  Arrivals& a = Counts();
  a.pictures = 0;
  a.audioBlocks = 0;
  a.audioMicroseconds = 0;
  const auto playStart = std::chrono::steady_clock::now();
  CVirtualClock* clock = CurrentClock();
  int64_t clockStart = 0;
  if (clock) clock->GetTime(&clockStart);
  // The span is the seconds times 10^7, the scale the loop compares clock differences against: 5 s
  // gives 50,000,000.
  const int64_t span = static_cast<int64_t>(seconds * 1e7);
  // The wall-clock guard expects fast mode to run eight times faster, then adds 10 s of slack: 5 s
  // gives 15 s normally and 10.625 s in fast mode.
  const double wallLimit = (clockMode == CVirtualClock::kModeFast ? seconds / 8.0 : seconds) + 10.0;
  // The loop stops when the clock is gone, when the disc-time span has passed, or when the
  // wall-clock guard runs out.
  for (;;) {
    platform::PumpingSleep(10);
    // The clock is fetched again on every pass, because the core and its clock can go away while
    // messages are pumped.
    clock = CurrentClock();
    if (!clock) break;
    int64_t now = 0;
    clock->GetTime(&now);
    if (now - clockStart >= span || SecondsSince(playStart) > wallLimit) break;
  }
  const double wall = SecondsSince(playStart);
  DestroyCurrentCore();  // no callback runs after this

  if (ctx.json) {
    JsonWriter w;
    w.BeginObject()
        .Field("pictures", a.pictures.load())
        .Field("width", static_cast<int64_t>(a.width.load()))
        .Field("height", static_cast<int64_t>(a.height.load()))
        .Field("audioBlocks", a.audioBlocks.load())
        .Field("audioSeconds", static_cast<double>(a.audioMicroseconds.load()) / 1e6)
        .Field("timeEvents", window.timeEvents)
        .Field("domainChanges", window.domainChanges)
        .Field("titleChanges", window.titleChanges)
        .Field("seconds", wall)
        .EndObject();
    std::printf("%s\n", w.Text().c_str());
  } else {
    std::printf("pictures: %lld (last %dx%d)\naudio blocks: %lld (%.2f s)\ntime events: %lld\n"
                "domain changes: %lld\ntitle changes: %lld\nseconds: %.1f\n",
                static_cast<long long>(a.pictures.load()), a.width.load(), a.height.load(),
                static_cast<long long>(a.audioBlocks.load()), static_cast<double>(a.audioMicroseconds.load()) / 1e6,
                static_cast<long long>(window.timeEvents), static_cast<long long>(window.domainChanges),
                static_cast<long long>(window.titleChanges), wall);
  }
  // The exit code is 0 even if nothing was decoded; the printed counts tell what happened.
  return kExitOk;
}

}  // namespace tarn::cli

#include "convert/conversion_steps.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/log.h"
#include "app/settings.h"
#include "app/user_messages.h"
#include "RIDirud.h"
#include "convert/encoder_library.h"
#include "convert/encoder_settings.h"
#include "convert/job_range.h"
#include "convert/output_check.h"
#include "convert/output_frame.h"
#include "convert/output_geometry.h"
#include "jobs/output_naming.h"
#include "playback/core_position.h"
#include "platform/message_queue.h"
#include "platform/paths.h"
#include "profiles/profile_catalogue.h"

namespace tarn {
namespace {

constexpr int kPlayerCloseLimitMs = 60000;

// Makes sure the output folder exists and a file can be created in it, by
// creating and removing a probe file of a name nobody else uses. An empty
// text on success, else the reason.
std::string OutputFolderProblem(const std::string& folder) {
  if (folder.empty()) return "no output folder is set";
  if (!platform::MakeFolders(folder)) return std::strerror(errno != 0 ? errno : ENOENT);
  std::string probe = platform::WithTrailingSlash(folder) + ".tarn-write-test-XXXXXX";
  std::vector<char> name(probe.begin(), probe.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return std::strerror(errno);
  ::close(fd);
  ::unlink(name.data());
  return {};
}

// Less room than this on the output folder's file system after a failed
// step means the disk filled up.
constexpr uint64_t kFullDiskBytes = 1024 * 1024;

bool FolderIsFull(const std::string& folder) {
  struct statvfs fs {};
  if (folder.empty() || ::statvfs(folder.c_str(), &fs) != 0) return false;
  return static_cast<uint64_t>(fs.f_bavail) * fs.f_frsize < kFullDiskBytes;
}

// Moves a finished side file into place; a file already under its name is
// left alone and the new one dropped.
void CommitSideFile(const std::string& temp, const std::string& finalPath) {
  if (temp.empty() || !platform::FileExists(temp)) return;
  if (!MoveIntoPlace(temp, finalPath))
    Log(kLogError, "%s was not written: %s\n", finalPath.c_str(),
        errno == EEXIST ? "a file of that name is there and is kept" : std::strerror(errno));
  std::remove(temp.c_str());
}

GeometryInputs GeometryFor(const AVOutputProfile& profile, const CoreCropReading& crop) {
  const CorePosition& core = CurrentCorePosition();
  GeometryInputs in;
  const uint32_t ax = core.aspectX.load(), ay = core.aspectY.load();
  in.displayAspect = ay != 0 ? static_cast<float>(ax) / static_cast<float>(ay) : 0.0f;
  in.cropOn = crop.on;
  in.sourceWidth = core.width.load();
  in.sourceHeight = core.height.load();
  in.crop = {crop.left, crop.top, crop.right, crop.bottom};
  in.videoAspectOption = Settings().videoAspectOption;
  in.profileSize = profile.videoSize.value;
  in.profileAspect = profile.aspectRate.value;
  in.profileListIndex = profile.listIndex;
  return in;
}

}  // namespace

void SendToWindow(const platform::MessageQueue* window, uint32_t message, intptr_t wparam) {
  if (window) window->Send(message, wparam, 0);
}

void PostToWindow(const platform::MessageQueue* window, uint32_t message, intptr_t wparam) {
  if (window) window->Post(message, wparam, 0);
}

void SendProgressOpen(const platform::MessageQueue* window, const char* prefix, const std::string& path) {
  const std::string title = std::string(prefix) + " " + path;
  SendToWindow(window, UM_PROGRESS_OPEN, reinterpret_cast<intptr_t>(title.c_str()));
}

CoreCropReading ReadCoreCrop(CoreCropAccess& access) {
  const CoreCrop c = access.GetCrop();
  CoreCropReading r;
  r.on = c.x != 0 || c.y != 0 || c.width != 0 || c.height != 0;
  r.left = c.x;
  r.top = c.y;
  r.right = c.x + c.width;
  r.bottom = c.y + c.height;
  return r;
}

int64_t FileSizeOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  return static_cast<int64_t>(st.st_size);
}

std::vector<std::string> SideFilesFor(const std::string& format, const std::string& destination) {
  if (format == "flv" || format == "swf") return {HtmlPagePath(FolderPart(destination), destination)};
  if (format == "psp-mp4" || format == "psp-avc") return {ThumbnailPath(destination)};
  return {};
}

bool ClaimOutput(OutputClaim& claim, const std::string& desired, const std::string& format) {
  platform::MakeFolders(FolderPart(desired));
  std::string problem;
  if (claim.Claim(desired, [&](const std::string& c) { return SideFilesFor(format, c); }, &problem)) return true;
  Log(kLogError, "Cannot write to the output folder %s (%s)\n", FolderPart(desired).c_str(), problem.c_str());
  return false;
}

JobFiles PlanJobFiles(const OutputClaim& claim, const std::string& format, const std::string& audioCodec) {
  JobFiles files;
  files.destination = claim.path();
  const std::string folder = FolderPart(files.destination);
  files.finished = claim.TempPath("movie");
  const bool libraryStep = EncoderTargetPath(folder, format, audioCodec, files.destination) != files.destination;
  files.encoded = libraryStep ? claim.TempPath("encode") : files.finished;
  if (format == "flv" || format == "swf") {
    files.page = HtmlPagePath(folder, files.destination);
    files.pageTemp = claim.TempPath("page");
  }
  if (format == "psp-mp4" || format == "psp-avc") {
    files.thumbnail = ThumbnailPath(files.destination);
    files.thumbnailTemp = claim.TempPath("thumb");
  }
  return files;
}

bool CommitJobFiles(JobFiles& files) {
  const std::string claimed = files.destination;
  for (int attempt = 0; !MoveIntoPlace(files.finished, files.destination); ++attempt) {
    if (errno != EEXIST || attempt >= 1000) {
      Log(kLogError, "Cannot move the finished %s into place: %s\n", files.destination.c_str(), std::strerror(errno));
      return false;
    }
    // A file appeared under the claimed name (not by a conversion: those
    // respect the claim); it is kept and the movie takes the next name.
    files.destination = NextUniqueCandidate(files.destination);
  }
  if (files.destination != claimed) {
    Log(kLogInfo, "%s appeared while converting; the output is %s\n", claimed.c_str(), files.destination.c_str());
    // The page names the movie, so it would lead nowhere.
    if (!files.pageTemp.empty()) std::remove(files.pageTemp.c_str());
    files.page.clear();
    if (!files.thumbnail.empty()) files.thumbnail = ThumbnailPath(files.destination);
  }
  if (!files.page.empty()) CommitSideFile(files.pageTemp, files.page);
  if (!files.thumbnail.empty()) CommitSideFile(files.thumbnailTemp, files.thumbnail);
  return true;
}

std::string FailureCause(const EncodeOutcome& outcome, const std::string& folder, const std::string& fallback) {
  if (outcome.encoderResult == kEncodeResultNoSpace || FolderIsFull(folder)) return "not enough space on " + folder;
  return fallback;
}

EncodeOutcome EncodeJob(const ConversionJobContext& context, const AVOutputProfile& profile,
                        const std::string& outputPath, const std::string& encoderTarget,
                        const CoreCropReading& crop) {
  const AppSettings& settings = Settings();
  const std::string settingsFolder = platform::SettingsFolder();
  platform::MakeFolders(settingsFolder);
  const std::string scratch = ScratchFilePath(settingsFolder);
  CreateScratchFile(scratch);  // a failure is not reported; the path goes to the encoder all the same

  const OutputGeometryResult geometry = OutputGeometry(GeometryFor(profile, crop));
  CurrentOutputFrame().width = geometry.frameWidth;
  CurrentOutputFrame().height = geometry.frameHeight;

  Log(kLogInfo, "Start real convert output %s, target format:%d\n", outputPath.c_str(), profile.listIndex);

  EncodeOutcome outcome;
  outcome.encoderOutput = encoderTarget;

  std::string problem = OutputFolderProblem(settings.outputFolder);
  if (problem.empty() && encoderTarget.empty()) problem = "no free name for " + outputPath;
  if (!problem.empty()) {
    Log(kLogError, "Cannot write to the output folder %s (%s), so %s is not converted\n",
        settings.outputFolder.c_str(), problem.c_str(), outputPath.c_str());
    if (context.reportProblem) {
      const std::string text = "Cannot write to the output folder " + settings.outputFolder + " (" + problem + ").";
      auto show = [&] { context.reportProblem(text); };
      if (context.window) context.window->SendCall(show);
      else show();
    }
  } else {
    const EncoderSettings es =
        MakeEncoderSettings(profile, settings, geometry, scratch, outcome.encoderOutput, context.window);
    const auto& run = context.hooks.runEncoder;
    outcome.encoderResult = run ? run(es) : RunEncoder(es);
    outcome.encoderRan = true;
  }
  outcome.sizeBytes = outcome.encoderRan ? FileSizeOf(outcome.encoderOutput) : 0;
  std::remove(scratch.c_str());
  return outcome;
}

void WaitForPlayerToClose() {
  CorePosition& core = CurrentCorePosition();
  const uint32_t sink = core.eventSinkQueue.load();
  // Without a window to ask there is nobody who could close the core.
  if (sink == 0 || !platform::PostToQueue(sink, UM_STOP_CONVERT, 0, 0)) return;
  // The window closes the player at once; a window that never does must not
  // hold the conversion thread (and the job's result) forever. The player is
  // looked at in short steps: it closes within a few milliseconds, and every
  // job would otherwise wait out most of a longer step for nothing.
  constexpr int kStepMs = 5;
  for (int waited = 0; core.exists.load() != 0; waited += kStepMs) {
    if (waited >= kPlayerCloseLimitMs) {
      Log(kLogError, "The player did not close within %d s; the conversion goes on\n", kPlayerCloseLimitMs / 1000);
      return;
    }
    platform::PumpingSleep(kStepMs);
  }
}

bool EncodedOutputUsable(const ConversionJobContext& context, const EncodeOutcome& outcome,
                         const std::string& format, const std::string& folder, std::string* cause) {
  if (!outcome.encoderRan) {  // the folder problem was reported already
    if (cause) *cause = "the output folder " + folder + " cannot be written to";
    return false;
  }
  const bool wantVideo = !IsSoundOnlyFormat(format);
  OutputVerdict verdict = context.hooks.judgeOutput ? context.hooks.judgeOutput(outcome.encoderOutput, wantVideo)
                                                    : JudgeOutput(outcome.encoderOutput, wantVideo, true);
  // The output lasts what the pictures that reached the capture covered
  // (stretches the disc could not give are counted apart), give or take a
  // few frames at the ends and the encoder's last audio frame.
  const double covered = static_cast<double>(CurrentJobRange().covered.load()) / 1e7;
  const double tolerance = std::max(1.0, covered * 0.05);
  if (verdict.usable && covered > 0.0 && verdict.seconds + tolerance < covered) {
    char text[160];
    std::snprintf(text, sizeof text, "the output lasts %.1f s of the %.1f s the disc gave", verdict.seconds, covered);
    verdict.usable = false;
    verdict.reason = text;
  }
  if (verdict.usable) return true;
  const std::string why = FailureCause(outcome, folder, verdict.reason);
  Log(kLogError, "%s\n", why.c_str());
  if (cause) *cause = why;
  return false;
}

}  // namespace tarn

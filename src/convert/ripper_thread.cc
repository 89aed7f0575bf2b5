#include <pthread.h>

#include <cstdio>

#include "app/log.h"
#include "app/settings.h"
#include "app/user_messages.h"
#include "convert/conversion_steps.h"
#include "convert/job_range.h"
#include "jobs/output_naming.h"
#include "jobs/rip_job.h"
#include "playback/core_position.h"
#include "platform/message_queue.h"
#include "profiles/profile_catalogue.h"

namespace tarn {

RipJob* FindCheckedJob(const std::vector<RipJob*>& rows, int32_t targetTitle) {
  for (RipJob* job : rows)
    if (job && job->checked != 0 && job->titleIndex + 1 == targetTitle) return job;
  return nullptr;
}

namespace {

// The end of every ripper run (step 17).
void EndRipper() {
  ConversionState& state = Conversion();
  state.remuxRunning = 0;
  state.recording = 0;
}

// How much of the job's range no picture covered: the stretches the disc
// could not be read, which the conversion skipped. The gaps inside the range
// were logged as the pictures came; the tail is logged here.
double MeasureMissingRange(const std::string& outputPath) {
  const JobRange& range = CurrentJobRange();
  if (const RangeGap tail = UncoveredTail(range); tail.Length() >= kReportedGap) {
    Log(kLogInfo, "No picture of the title from %s to the end of the range at %s reached the conversion\n",
        TitleTimeText(tail.from).c_str(), TitleTimeText(tail.to).c_str());
  }
  const double missing = MissingSeconds(range);
  const double length = static_cast<double>(range.end.load() - range.start.load()) / 1e7;
  if (RangeIncomplete(missing)) {
    Log(kLogError, "%.1f s of the %.1f s range could not be read from the disc and are missing from %s\n", missing,
        length, outputPath.c_str());
  } else {
    Log(kLogInfo, "Pictures cover the range but for %.2f s\n", missing);
  }
  return missing;
}

// Writes what the job's end found into its row, on the window's thread,
// before the result message that makes the window read it.
void RecordOutcome(const ConversionJobContext& context, RipJob* job, double missing, const std::string& reason) {
  if (!job) return;
  auto record = [&] {
    job->missingSeconds = missing;
    job->failureReason = reason;
  };
  if (context.window) context.window->SendCall(record);
  else record();
}

// A job that cannot even start (no row, no profile) ends as Failed and the
// batch goes on, as after an encode that wrote nothing.
void FailWithoutEncode(const ConversionJobContext& context, RipJob* job, const char* reason) {
  Log(kLogError, "%s\n", reason);
  RecordOutcome(context, job, 0.0, reason);
  Conversion().encodeDone = 1;
  PostToWindow(context.window, UM_JOB_RESULT, 1);
  PostToWindow(context.window, UM_NEXT_TITLE, 0);
  EndRipper();
}

}  // namespace

void RipperThreadMain(const ConversionJobContext& context) {
  // Named so that top, gdb and perf tell the job's threads apart.
  pthread_setname_np(pthread_self(), "convert");
  ConversionState& state = Conversion();
  state.encodeDone = 0;
  state.recording = 1;
  state.remuxRunning = 0;

  RipJob* job = context.findJob ? context.findJob(state.startTitle.load()) : nullptr;
  const AVOutputProfile* current = Catalogue().CurrentProfile();
  if (!job) return FailWithoutEncode(context, job, "No checked job for the title being converted");
  if (!current) return FailWithoutEncode(context, job, "No output profile is selected");
  // A range that holds nothing, or a crop outside the picture the core
  // plays, would convert something other than what the row says.
  const CorePosition& core = CurrentCorePosition();
  std::string refused = job->trimmed != 0 ? RangeProblem(*job) : std::string();
  if (refused.empty())
    refused = CropProblem(*job, static_cast<int32_t>(core.width.load()), static_cast<int32_t>(core.height.load()));
  // The windows refuse profile changes while a job runs.
  const AVOutputProfile& profile = *current;
  const JobProfile jobProfile{profile.format, profile.audioCodec.value, profile.listIndex};

  // The destination once more through the unique-name rule, this time
  // claimed so no other job can take the name; the row belongs to the
  // window's thread, so it is written there.
  OutputClaim claim;
  const bool claimed = ClaimOutput(claim, job->destination, jobProfile.format);
  JobFiles files = claimed ? PlanJobFiles(claim, jobProfile.format, jobProfile.audioCodec) : JobFiles{};
  std::string outputPath = claimed ? claim.path() : MakeUniquePath(job->destination);
  auto writeBack = [&] {
    job->destination = outputPath;
    Settings().outputPath = outputPath;
  };
  if (context.window) context.window->SendCall(writeBack);
  else writeBack();

  SendProgressOpen(context.window, "Converting", outputPath);
  if (!refused.empty()) {
    claim.Release();
    SendToWindow(context.window, UM_PROGRESS_CLOSE, 0);
    return FailWithoutEncode(context, job, refused.c_str());
  }

  CoreCropAccess& crop = context.hooks.crop ? *context.hooks.crop : CurrentCoreCrop();
  if (job->cropOn != 0)
    crop.SetCrop({job->cropLeft, job->cropTop, job->cropRight - job->cropLeft, job->cropBottom - job->cropTop});
  const CoreCropReading cropReading = ReadCoreCrop(crop);

  const EncodeOutcome outcome = EncodeJob(context, profile, outputPath, files.encoded, cropReading);
  if (state.userStopped.load() != 0) claim.Release();  // the partial output goes

  SendToWindow(context.window, UM_PROGRESS_CLOSE, 0);
  state.encodeDone = 1;

  WaitForPlayerToClose();
  Log(kLogInfo, "Output file is %lld\n", static_cast<long long>(outcome.sizeBytes));

  if (state.userStopped.load() != 0) {
    RecordOutcome(context, job, 0.0, "stopped by the user");
    SendToWindow(context.window, UM_JOB_RESULT, 1);
    PostToWindow(context.window, UM_BATCH_DONE, 0);
    Log(kLogInfo, "user stopped ripper process, so send complete message\n");
    return EndRipper();
  }
  const double missing = MeasureMissingRange(outputPath);
  std::string cause;
  if (!EncodedOutputUsable(context, outcome, jobProfile.format, Settings().outputFolder, &cause)) {
    RecordOutcome(context, job, missing, cause);
    claim.Release();
    PostToWindow(context.window, UM_JOB_RESULT, 1);
    PostToWindow(context.window, UM_NEXT_TITLE, 0);
    Log(kLogInfo,
        "Output file is too small so guess this ripper is failed for unknow reason, and ripper next\n");
    return EndRipper();
  }

  SendProgressOpen(context.window, "Remuxing", outputPath);
  state.remuxRunning = 1;
  bool postProcessed = RunPostProcess(context, jobProfile, files);

  SendToWindow(context.window, UM_PROGRESS_CLOSE, 0);
  if (!postProcessed) {
    // The output never reached its final form: a failed job, not a completed one.
    cause = FailureCause(outcome, Settings().outputFolder, "post-processing of " + outputPath + " failed");
    Log(kLogError, "%s\n", cause.c_str());
  } else {
    postProcessed = CommitJobFiles(files);
    if (!postProcessed) cause = "the finished output could not be moved to " + outputPath;
    if (files.destination != outputPath) {
      outputPath = files.destination;
      if (context.window) context.window->SendCall(writeBack);
      else writeBack();
    }
  }
  claim.Release();
  RecordOutcome(context, job, missing, postProcessed ? std::string() : cause);
  PostToWindow(context.window, UM_JOB_RESULT, postProcessed ? 0 : 1);
  PostToWindow(context.window, UM_NEXT_TITLE, 0);
  Log(kLogInfo, "Send ripper next title message\n");
  EndRipper();
}

std::thread StartRipperThread(ConversionJobContext context) {
  return std::thread([context = std::move(context)] { RipperThreadMain(context); });
}

}  // namespace tarn

#include <pthread.h>

#include "app/log.h"
#include "app/settings.h"
#include "app/user_messages.h"
#include "convert/conversion_steps.h"
#include "jobs/output_naming.h"
#include "jobs/rip_job.h"
#include "platform/message_queue.h"
#include "platform/paths.h"
#include "profiles/profile_catalogue.h"

namespace tarn {

namespace {

// The end of a recording: the window's stop procedure clears the recording
// flag.
void EndRecorder(const ConversionJobContext& context) {
  SendToWindow(context.window, UM_PROGRESS_CLOSE, 0);
  Conversion().remuxRunning = 0;
  PostToWindow(context.window, UM_BATCH_DONE, 0);
  Log(kLogInfo, "Send complete message\n");
}

}  // namespace

void RecorderThreadMain(const ConversionJobContext& context) {
  // Named so that top, gdb and perf tell the job's threads apart.
  pthread_setname_np(pthread_self(), "record");
  ConversionState& state = Conversion();
  state.encodeDone = 0;
  state.remuxRunning = 0;

  const AVOutputProfile* current = Catalogue().CurrentProfile();
  if (!current) {
    Log(kLogError, "No output profile is selected\n");
    state.encodeDone = 1;
    PostToWindow(context.window, UM_JOB_RESULT, 1);
    PostToWindow(context.window, UM_NEXT_TITLE, 0);
    return EndRecorder(context);
  }
  const AVOutputProfile& profile = *current;  // the window refuses profile changes while recording
  const JobProfile jobProfile{profile.format, profile.audioCodec.value, profile.listIndex};

  // The window made outputPath unique when it composed it; a file (or
  // another job's claim) that has appeared under that name since moves the
  // recording on to the next free name.
  OutputClaim claim;
  const bool claimed = ClaimOutput(claim, Settings().outputPath, jobProfile.format);
  JobFiles files = claimed ? PlanJobFiles(claim, jobProfile.format, jobProfile.audioCodec) : JobFiles{};
  std::string outputPath = Settings().outputPath;
  auto writeBack = [&] { Settings().outputPath = outputPath; };
  auto takeName = [&](const std::string& name) {
    if (name == outputPath) return;
    Log(kLogInfo, "%s is taken, recording to %s\n", outputPath.c_str(), name.c_str());
    outputPath = name;
    if (context.window) context.window->SendCall(writeBack);
    else writeBack();
  };
  if (claimed) takeName(claim.path());

  SendProgressOpen(context.window, "Converting", outputPath);

  // The crop stays as the crop dialogs set it on the core.
  CoreCropAccess& crop = context.hooks.crop ? *context.hooks.crop : CurrentCoreCrop();
  const CoreCropReading cropReading = ReadCoreCrop(crop);

  const EncodeOutcome outcome = EncodeJob(context, profile, outputPath, files.encoded, cropReading);
  Log(kLogInfo, "Complete convert first step\n");
  state.encodeDone = 1;

  WaitForPlayerToClose();
  Log(kLogInfo, "Output file is %lld\n", static_cast<long long>(outcome.sizeBytes));

  if (!EncodedOutputUsable(context, outcome, jobProfile.format, Settings().outputFolder)) {
    claim.Release();
    PostToWindow(context.window, UM_JOB_RESULT, 1);
    PostToWindow(context.window, UM_NEXT_TITLE, 0);
    Log(kLogInfo,
        "Output file is too small so guess this ripper is failed for unknow reason, and ripper next\n");
    return EndRecorder(context);
  }

  // A stopped recording keeps what was recorded and is post-processed too.
  SendProgressOpen(context.window, "Remuxing", outputPath);
  state.remuxRunning = 1;
  if (!RunPostProcess(context, jobProfile, files))
    Log(kLogError, "%s\n",
        FailureCause(outcome, Settings().outputFolder, "post-processing of " + outputPath + " failed").c_str());
  else if (CommitJobFiles(files))
    takeName(files.destination);
  claim.Release();
  EndRecorder(context);
}

std::thread StartRecorderThread(ConversionJobContext context) {
  return std::thread([context = std::move(context)] { RecorderThreadMain(context); });
}

}  // namespace tarn

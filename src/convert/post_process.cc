/*
 * Runs the step that finishes an encoded file, picked by its format: a 3GP/3G2 AMR-NB remux, an
 * audio conversion, an FLV page, or an SWF remux with its page. PSP formats then also get a
 * thumbnail. Each library step goes through WithEntry, which loads libTarnEncoder.so from
 * PostProcessProgramFolder() for that one call, finds the named entry point and turns its return
 * code into a PostProcessResult. The profile values are read once per run by CurrentStepValues.
 * Progress reaches the window through RemuxProgress, which also reads the remux-running flag to
 * decide whether to cancel.
 */
#include "convert/post_process.h"

#include <cstdio>
#include <mutex>

#include "TarnEncoder.h"
#include "app/log.h"
#include "app/settings.h"
#include "app/user_messages.h"
#include "convert/conversion_steps.h"
#include "convert/html_pages.h"
#include "convert/output_frame.h"
#include "convert/page_player_files.h"
#include "jobs/output_naming.h"
#include "jobs/rip_job.h"
#include "platform/dynamic_library.h"
#include "platform/message_queue.h"
#include "platform/paths.h"
#include "profiles/profile_catalogue.h"

namespace tarn {
namespace {

// Guards g_programFolder, since SetPostProcessProgramFolder and PostProcessProgramFolder may run
// on different threads.
std::mutex g_folderMutex;
std::string g_programFolder;  // empty: the program folder

// The current profile's values that the library calls pass on.
struct StepValues {
  std::string ext, videoCodec, videoBitrate, audioCodec, audioBitrate, sampleRate, channels;
};

// With no current profile every field stays empty, and the library steps still run with empty
// strings. channels keeps only the first character of the profile's value, so a value starting
// with "2" passes just "2".
StepValues CurrentStepValues() {
  StepValues v;
  if (const AVOutputProfile* profile = Catalogue().CurrentProfile()) {
    v.ext = profile->ext;
    v.videoCodec = profile->videoCodec.value;
    v.videoBitrate = profile->videoBitrate.value;
    v.audioCodec = profile->audioCodec.value;
    v.audioBitrate = profile->audioBitrate.value;
    v.sampleRate = profile->sampleRate.value;
    v.channels = profile->channels.value.substr(0, 1);
  }
  return v;
}

// Loads the library for one call, runs `call` with it and unloads it. A
// missing library or entry point skips the call (kFailed).
template <typename Fn, typename Call>
PostProcessResult WithEntry(const char* name, Call call) {
  platform::DynamicLibrary library;
  const std::string path = PostProcessProgramFolder() + kPostProcessLibraryName;
  if (!library.Open(path)) {
    Log(kLogError, "Cannot load %s: %s\n", path.c_str(), library.Error().c_str());
    return PostProcessResult::kFailed;
  }
  Fn entry = library.Entry<Fn>(name);
  if (!entry) {
    Log(kLogError, "%s has no entry point %s\n", path.c_str(), name);
    return PostProcessResult::kFailed;
  }
  const int result = call(entry);
  // TARNENC_OK gives kDone and TARNENC_ERROR_CANCELLED gives kCancelled; any other code is logged
  // and gives kFailed.
  if (result == TARNENC_OK) return PostProcessResult::kDone;
  if (result == TARNENC_ERROR_CANCELLED) return PostProcessResult::kCancelled;
  Log(kLogError, "Convert file: %s failed with code %d\n", name, result);
  return PostProcessResult::kFailed;
}

// The library's callback argument is a plain void*, so constness is cast away here and
// RemuxProgress casts it back to const platform::MessageQueue* before use.
void* WindowArg(const platform::MessageQueue* window) {
  return const_cast<void*>(static_cast<const void*>(window));
}

PostProcessResult RemuxThreeGp(const PostProcessFiles& files, const StepValues& v,
                               const platform::MessageQueue* window) {
  const std::string& temp = files.input;
  const std::string& outputPath = files.output;
  Log(kLogInfo, "Convert file: begin remux 3gp, 3ggp2 file.\n");
  SendToWindow(window, UM_REMUX_PROGRESS, 0);
  // The library takes bitrates with a "k" suffix, so a profile value of "384" is passed as "384k".
  const std::string videoBitrate = v.videoBitrate + "k";
  const PostProcessResult result = WithEntry<Recreate3gpFn>("Recreate3gp", [&](Recreate3gpFn fn) {
    return fn(temp.c_str(), outputPath.c_str(), v.ext.c_str(), v.videoCodec.c_str(), videoBitrate.c_str(),
              v.audioCodec.c_str(), v.audioBitrate.c_str(), &RemuxProgress, WindowArg(window));
  });
  // The encoder's temporary file is deleted whatever the result, including a failed or cancelled
  // remux.
  std::remove(temp.c_str());
  Log(kLogInfo, "Convert file: End remux 3gp, 3ggp2 file.\n");
  SendToWindow(window, UM_PROGRESS_CLOSE, 0);
  return result;
}

PostProcessResult ConvertAudio(const std::string& format, const PostProcessFiles& files, const StepValues& v,
                               const platform::MessageQueue* window) {
  const std::string& temp = files.input;
  const std::string& outputPath = files.output;
  // M4A may be converted into a staging MP4 file and moved into place.
  const bool m4a = format == "m4a" && !files.staging.empty();
  const std::string target = m4a ? files.staging : outputPath;
  // Deleting any earlier staging file first means the move below can only pick up a file that this
  // conversion wrote.
  if (m4a) std::remove(target.c_str());
  Log(kLogInfo, "Convert file: begin remux au, amr, m4a wav file.\n");
  SendToWindow(window, UM_REMUX_PROGRESS, 0);
  const std::string audioBitrate = v.audioBitrate + "k";
  const PostProcessResult result = WithEntry<ConvertAudioFileFn>("ConvertAudioFile", [&](ConvertAudioFileFn fn) {
    return fn(temp.c_str(), target.c_str(), format.c_str(), v.audioCodec.c_str(), audioBitrate.c_str(),
              v.sampleRate.c_str(), v.channels.c_str(), &RemuxProgress, WindowArg(window));
  });
  std::remove(temp.c_str());
  // A failed conversion leaves no temporary MP4, so the move fails too and
  // the destination is not touched.
  if (m4a && result == PostProcessResult::kDone) std::rename(target.c_str(), outputPath.c_str());
  Log(kLogInfo, "Convert file: end remux au, amr, m4a wav file.\n");
  SendToWindow(window, UM_PROGRESS_CLOSE, 0);
  return result;
}

// FLV has no library step, so the caller's result stays kDone. The player files go into the
// destination's folder, and the page takes the frame size as it stands at this moment.
void WriteFlvPage(const PostProcessFiles& files) {
  Log(kLogInfo, "Convert file: begin wite flv html file.\n");
  PlacePagePlayerFiles(PostProcessProgramFolder(), FolderPart(files.destination), kFlvPlayerFile);
  const OutputFrame& frame = CurrentOutputFrame();
  WriteHtmlPage(files.page,
                FlvPageText(HtmlMovieName(files.destination, "flv"), frame.width.load(), frame.height.load()));
  Log(kLogInfo, "Convert file: end wite flv html file.\n");
}

PostProcessResult RemuxSwf(const PostProcessFiles& files, const StepValues& v, const platform::MessageQueue* window) {
  const std::string& temp = files.input;
  const std::string& outputPath = files.output;
  Log(kLogInfo, "Convert file: begin remux swf file.\n");
  SendToWindow(window, UM_REMUX_PROGRESS, 0);
  const std::string videoBitrate = v.videoBitrate + "k";
  const std::string audioBitrate = v.audioBitrate + "k";
  const PostProcessResult result = WithEntry<RemuxSWFFileFn>("RemuxSWFFile", [&](RemuxSWFFileFn fn) {
    return fn(temp.c_str(), outputPath.c_str(), videoBitrate.c_str(), audioBitrate.c_str(), &RemuxProgress,
              WindowArg(window));
  });
  std::remove(temp.c_str());
  Log(kLogInfo, "Convert file: end remux swf file.\n");

  // The page and player files are written even when the remux failed or was cancelled; the
  // returned result reflects only the remux.
  Log(kLogInfo, "Convert file: begin write swf html file.\n");
  PlacePagePlayerFiles(PostProcessProgramFolder(), FolderPart(files.destination), kSwfPlayerFile);
  const OutputFrame& frame = CurrentOutputFrame();
  WriteHtmlPage(files.page,
                SwfPageText(HtmlMovieName(files.destination, "swf"), frame.width.load(), frame.height.load()));
  Log(kLogInfo, "Convert file: end write swf html file.\n");
  SendToWindow(window, UM_PROGRESS_CLOSE, 0);
  return result;
}

// Reads files.output, so it must run after the format's own step has produced that file.
PostProcessResult CaptureThumbnail(const PostProcessFiles& files) {
  Log(kLogInfo, "Convert file: begin write THM File.\n");
  const PostProcessResult result = WithEntry<CaptureTHMFn>(
      "CaptureTHM", [&](CaptureTHMFn fn) { return fn(files.output.c_str(), files.thumbnail.c_str()); });
  Log(kLogInfo, "Convert file: end THM File.\n");
  return result;
}

// Relies on the order of the enumerators (kDone < kFailed < kCancelled), so Worse(kFailed,
// kCancelled) is kCancelled.
PostProcessResult Worse(PostProcessResult a, PostProcessResult b) {
  return static_cast<int>(a) > static_cast<int>(b) ? a : b;
}

}  // namespace

std::string PostProcessProgramFolder() {
  std::lock_guard<std::mutex> lock(g_folderMutex);
  // An empty override means platform::ProgramFolder(). A copy is returned under the lock, so a
  // later Set does not change a folder already handed out.
  return g_programFolder.empty() ? platform::ProgramFolder() : g_programFolder;
}

void SetPostProcessProgramFolder(const std::string& folder) {
  std::lock_guard<std::mutex> lock(g_folderMutex);
  g_programFolder = folder;
}

// The percentage is cut to a whole number, so 42.7 is sent as 42. Pumping messages lets the thread
// handle its pending messages during a long library call. Once the remux-running flag is cleared
// the callback returns 1, which the library reports back as TARNENC_ERROR_CANCELLED.
int RemuxProgress(float percentage, void* window) {
  SendToWindow(static_cast<const platform::MessageQueue*>(window), UM_REMUX_PROGRESS,
               static_cast<intptr_t>(percentage));
  platform::PumpMessages();
  return Conversion().remuxRunning.load() ? 0 : 1;
}

PostProcessFiles FixedPostProcessFiles(const std::string& format, const std::string& audioCodec,
                                       const std::string& outputFolder, const std::string& destination) {
  PostProcessFiles files;
  files.input = EncoderTargetPath(outputFolder, format, audioCodec, destination);
  files.output = destination;
  // Only M4A gets a staging file. For the other formats staging stays empty, so ConvertAudio
  // writes straight to the destination.
  if (format == "m4a") files.staging = outputFolder + "temp.mp4";
  files.destination = destination;
  files.page = HtmlPagePath(outputFolder, destination);
  files.thumbnail = ThumbnailPath(destination);
  return files;
}

PostProcessResult PostProcessOutput(const std::string& format, const std::string& audioCodec,
                                    const platform::MessageQueue* window) {
  // Reads the output folder and path from Settings() at call time, so they must already hold this
  // job's values.
  return PostProcessOutput(format, audioCodec, window,
                           FixedPostProcessFiles(format, audioCodec, Settings().outputFolder, Settings().outputPath));
}

PostProcessResult PostProcessOutput(const std::string& format, const std::string& audioCodec,
                                    const platform::MessageQueue* window, const PostProcessFiles& files) {
  const StepValues values = CurrentStepValues();

  PostProcessResult result = PostProcessResult::kDone;
  // 3GP formats are remuxed only with the amr_nb audio codec. With any other codec, and for
  // formats not listed here, nothing runs and the result stays kDone.
  if ((format == "3ggp" || format == "3ggp2") && audioCodec == "amr_nb")
    result = RemuxThreeGp(files, values, window);
  else if (format == "au" || format == "amr" || format == "wav" || format == "m4a")
    result = ConvertAudio(format, files, values, window);
  else if (format == "flv")
    WriteFlvPage(files);
  else if (format == "swf")
    result = RemuxSwf(files, values, window);

  // This check stands apart from the chain above because PSP formats take none of its branches.
  // Their result is therefore just the thumbnail's.
  if (format == "psp-mp4" || format == "psp-avc") result = Worse(result, CaptureThumbnail(files));
  return result;
}

void PostProcess(const std::string& format, const std::string& audioCodec, const platform::MessageQueue* window) {
  // The result is dropped, so a caller of PostProcess cannot tell a failed or cancelled step from
  // a successful one.
  PostProcessOutput(format, audioCodec, window);
}

}  // namespace tarn

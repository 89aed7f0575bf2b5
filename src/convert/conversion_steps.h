#pragma once
// The steps the ripper and the recorder thread share: one encode of the
// current job from its preparation to the wait for the player to close.
#include <cstdint>
#include <string>
#include <vector>

#include "convert/conversion_driver.h"
#include "convert/core_crop.h"
#include "jobs/output_claim.h"

namespace tarn {

struct AVOutputProfile;

// What one encode produced.
struct EncodeOutcome {
  std::string encoderOutput;  // the file the encoder was told to write
  int64_t sizeBytes = 0;      // its size afterwards (0 when missing)
  bool encoderRan = false;    // false when the output folder was unusable
  int encoderResult = 0;      // what the encoder returned
};

// The files of one job. Everything is written under the temporary names of
// the job's claim and moved to its final name once complete.
struct JobFiles {
  std::string destination;  // the claimed final name of the movie
  std::string encoded;      // what the encoder writes
  std::string finished;     // the finished movie before the move (== encoded without a library step)
  std::string page, pageTemp;            // the HTML page of FLV and SWF; empty otherwise
  std::string thumbnail, thumbnailTemp;  // the THM thumbnail of the console formats; empty otherwise
};

// The side files a format gives a movie named `destination`.
std::vector<std::string> SideFilesFor(const std::string& format, const std::string& destination);
// The job's files under the claim of its destination.
JobFiles PlanJobFiles(const OutputClaim& claim, const std::string& format, const std::string& audioCodec);
// Claims the first free name from `desired` for the movie and the side files
// of `format`; false with the reason logged when the folder takes no file.
bool ClaimOutput(OutputClaim& claim, const std::string& desired, const std::string& format);

// Moves the finished movie and its side files to their final names, never
// replacing a file. When a file appeared under the movie's name meanwhile,
// the movie takes the next free name and files.destination changes. False
// (with the reason logged) when the movie could not be moved.
bool CommitJobFiles(JobFiles& files);

// Judges the encoder's file by what it holds (and, when pictures reached the
// capture, whether it lasts as long as they cover); logs the cause as an
// error when it is not usable and hands it out through `cause`.
bool EncodedOutputUsable(const ConversionJobContext& context, const EncodeOutcome& outcome,
                         const std::string& format, const std::string& folder, std::string* cause = nullptr);

// Why an encode left no usable output, in the user's words: the full disk
// when the encoder or the folder says so, else `fallback`.
std::string FailureCause(const EncodeOutcome& outcome, const std::string& folder, const std::string& fallback);

// The profile values the thread needs after the encode (copied, so a later
// profile change cannot pull them away).
struct JobProfile {
  std::string format;
  std::string audioCodec;
  int32_t listIndex = 0;
};

void SendToWindow(const platform::MessageQueue* window, uint32_t message, intptr_t wparam = 0);
void PostToWindow(const platform::MessageQueue* window, uint32_t message, intptr_t wparam = 0);
// Sends UM_PROGRESS_OPEN with "<prefix> <path>".
void SendProgressOpen(const platform::MessageQueue* window, const char* prefix, const std::string& path);

// The crop rectangle read back from the core (right = x + width, ...); crop
// is on when any of the core's four values is not 0.
struct CoreCropReading {
  bool on = false;
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};
CoreCropReading ReadCoreCrop(CoreCropAccess& crop);

// Creates the scratch file, computes the geometry (kept process-wide for the
// HTML pages), fills the encoder settings, runs the encoder and measures the
// file it wrote. Removes the scratch file afterwards. `outputPath` is the
// job's final output (for the log), `encoderTarget` the file the encoder
// writes.
EncodeOutcome EncodeJob(const ConversionJobContext& context, const AVOutputProfile& profile,
                        const std::string& outputPath, const std::string& encoderTarget,
                        const CoreCropReading& crop);

// The format's post step (hook or the real post-processing) on the job's
// files; false when a step failed and the output is not in its final form.
bool RunPostProcess(const ConversionJobContext& context, const JobProfile& profile, const JobFiles& files);

// Posts UM_STOP_CONVERT to the playback core's window and waits, handling
// messages, until no core exists any more.
void WaitForPlayerToClose();

// The file's size in bytes, 0 when it does not exist.
int64_t FileSizeOf(const std::string& path);

}  // namespace tarn

/*
 * Provides the trimmed and cropped flags, the range and crop checks that StartProblem runs before
 * a job starts, and the process-wide conversion and progress objects.
 */
#include "jobs/rip_job.h"

#include <cmath>

namespace tarn {

int32_t IsTrimmed(const RipJob& job) {
  return (std::fabs(job.trimmedStart - job.fullStart) > 0.1 || std::fabs(job.trimmedEnd - job.fullEnd) > 0.1) ? 1 : 0;
}

int32_t IsCropped(const RipJob& job) {
  return (job.cropLeft || job.cropTop || job.cropRight || job.cropBottom) ? 1 : 0;
}

ConversionState& Conversion() {
  // A function-local static is built on the first call, and since C++11 that construction is
  // thread-safe, so every caller gets the same object.
  static ConversionState state;
  return state;
}

RipProgress& Progress() {
  static RipProgress progress;
  return progress;
}

std::string RangeProblem(const RipJob& job) {
  if (job.trimmedEnd == job.trimmedStart) return "Invalid, Start time = End time!";
  if (job.trimmedEnd < job.trimmedStart) return "Invalid, the end time lies before the start time";
  return "";
}

std::string CropProblem(const RipJob& job, int32_t pictureWidth, int32_t pictureHeight) {
  if (!IsCropped(job)) return "";
  // Crop values are edges, not sizes: left 10 and right 10 give width 0, which is reported as not
  // a rectangle.
  const int32_t width = job.cropRight - job.cropLeft, height = job.cropBottom - job.cropTop;
  const std::string crop = std::to_string(job.cropLeft) + "," + std::to_string(job.cropTop) + " " +
                           std::to_string(width) + "x" + std::to_string(height);
  if (job.cropLeft < 0 || job.cropTop < 0 || width <= 0 || height <= 0)
    return "the crop " + crop + " is not a rectangle of the picture";
  if (pictureWidth > 0 && pictureHeight > 0 && (job.cropRight > pictureWidth || job.cropBottom > pictureHeight))
    return "the crop " + crop + " reaches outside the " + std::to_string(pictureWidth) + "x" +
           std::to_string(pictureHeight) + " picture";
  return "";
}

std::string StartProblem(const RipJob& job) {
  // The range is checked only when the job is marked trimmed; without a title both picture sizes
  // are 0, which skips the check against the picture.
  if (job.trimmed != 0) {
    if (std::string problem = RangeProblem(job); !problem.empty()) return problem;
  }
  const int32_t width = job.title ? job.title->pictureWidth : 0;
  const int32_t height = job.title ? job.title->pictureHeight : 0;
  return CropProblem(job, width, height);
}

}  // namespace tarn

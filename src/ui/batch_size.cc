/*
 * Estimates output sizes from a profile's bit rates: one row's megabytes from its trimmed length,
 * and a batch total summed from the checked rows' stored estimates. The total is doubled for
 * certain formats.
 */
#include "ui/batch_size.h"

#include <cmath>

#include "platform/number_text.h"
#include "profiles/profile_catalogue.h"

namespace tarn {

double ProfileRateKbps(const AVOutputProfile& profile) {
  double rate = 0;
  // Profiles 307 and 308 use a fixed 172, whatever their bit-rate fields hold.
  if (profile.listIndex == 307 || profile.listIndex == 308) {
    rate = 172;
  } else if (profile.videoBitrate.valueListCount >= 0 && profile.audioBitrate.valueListCount >= 0) {
    if (profile.videoBitrate.valueListCount > 0) rate += std::trunc(platform::ParseDouble(profile.videoBitrate.value));
    if (profile.audioBitrate.valueListCount > 0) rate += std::trunc(platform::ParseDouble(profile.audioBitrate.value));
  }
  return rate;
}

double EstimatedRowMB(const RipJob& job, const AVOutputProfile& profile) {
  // A trimmed length of 600 at 1128 kbit/s gives 600*1128/1024/8 ≈ 82.6 MB.
  return (job.trimmedEnd - job.trimmedStart) * ProfileRateKbps(profile) / 1024 / 8;
}

bool DoublesBatchEstimate(const AVOutputProfile& profile) {
  const std::string& f = profile.format;
  if (f == "au" || f == "amr" || f == "m4a" || f == "wav") return true;
  return (f == "3ggp" || f == "3ggp2") && profile.audioCodec.value == "amr_nb";
}

double BatchTotalMB(const SourceRows& rows, const AVOutputProfile& profile) {
  double total = 0.0;
  for (int i = 0; i < rows.Count(); ++i)
    if (rows.Row(i)->job->checked) total += rows.Row(i)->job->estimatedMB;
  return DoublesBatchEstimate(profile) ? total * 2 : total;
}

}  // namespace tarn

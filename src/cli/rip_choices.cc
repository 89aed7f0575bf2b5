/*
 * Applies the rip command's parsed options in three stages: the profile, quick setting and profile
 * values on the catalogue's current profile, then the settings fields, then each checked row's
 * job. The two checking stages return an empty string on success, or else a message for the first
 * bad option, often listing the allowed values. Changes made before that failure stay applied.
 * ApplyJobOptions names each output from the settings' folder and the profile's extension, and
 * sizes it from the profile, so the output folder and profile options only reach the names and
 * sizes when the other two stages ran first.
 */
#include "cli/rip_choices.h"

#include <algorithm>
#include <filesystem>

#include "app/settings.h"
#include "jobs/output_naming.h"
#include "jobs/rip_job.h"
#include "jobs/timecode.h"
#include "ui/source_rows.h"
#include "profiles/profile_catalogue.h"
#include "ui/batch_size.h"

namespace tarn::cli {
namespace {

// Joins with ", ": {"a", "b"} gives "a, b", and an empty list gives "".
std::string Joined(const std::vector<std::string>& texts) {
  std::string all;
  for (const std::string& t : texts) all += (all.empty() ? "" : ", ") + t;
  return all;
}

// Lists each number with its name, such as "128 English, 129 French", or "none" when there are
// none.
std::string StreamList(const std::vector<unsigned>& numbers, const std::vector<std::string>& names) {
  std::vector<std::string> items;
  for (size_t i = 0; i < numbers.size() && i < names.size(); ++i)
    items.push_back(std::to_string(numbers[i]) + " " + names[i]);
  return items.empty() ? "none" : Joined(items);
}

// Returns the position of a stream number, or -1: with {128, 129}, 129 gives 1.
int PositionOf(const std::vector<unsigned>& numbers, int number) {
  const auto it = std::find(numbers.begin(), numbers.end(), static_cast<unsigned>(number));
  return it == numbers.end() ? -1 : static_cast<int>(it - numbers.begin());
}

}  // namespace

// The profile id is matched against listIndex before it is selected, so an unknown id leaves the
// current selection as it was.
std::string ApplyProfileOptions(const RipOptions& o, ProfileCatalogue& catalogue) {
  if (o.profileId) {
    const bool known = std::any_of(catalogue.profiles.begin(), catalogue.profiles.end(),
                                   [&](const auto& p) { return p->listIndex == *o.profileId; });
    if (!known) return "no profile " + std::to_string(*o.profileId) + " (see the profiles command)";
    catalogue.SelectProfileById(*o.profileId);
  }
  AVOutputProfile* p = catalogue.CurrentProfile();
  if (!p) return "no output profile is selected; choose one with --profile (see the profiles command)";

  // A negative index turns into a huge size_t, so it fails the bound check too.
  if (o.quick) {
    if (static_cast<size_t>(*o.quick) >= p->quickSettings.size()) {
      std::vector<std::string> names;
      for (size_t i = 0; i < p->quickSettings.size(); ++i)
        names.push_back(std::to_string(i) + " " + p->quickSettings[i]->name);
      return "--quick must be one of: " + (names.empty() ? std::string("(this profile has none)") : Joined(names));
    }
    catalogue.ChooseQuickSetting(*o.quick);
  }
  // The option values line up by index with kProfileValueItems and kValueOptionNames. A value must
  // equal one of the item's values exactly, and the item then chooses that position.
  for (size_t k = 0; k < o.values.size(); ++k) {
    if (!o.values[k]) continue;
    ProfileValueItem& item = p->*kProfileValueItems[k].member;
    std::vector<std::string> allowed;
    int position = -1;
    for (size_t i = 0; i < item.valueList.size(); ++i) {
      allowed.push_back(item.valueList[i]->value);
      if (item.valueList[i]->value == *o.values[k]) position = static_cast<int>(i);
    }
    if (position < 0)
      return std::string(kValueOptionNames[k]) + " must be one of: " +
             (allowed.empty() ? std::string("(no values in this profile)") : Joined(allowed));
    item.Choose(position);
  }
  if (o.volume) p->volume = static_cast<float>(*o.volume);
  return "";
}

// Only the options that were given overwrite settings fields.
void ApplySettingsOptions(const RipOptions& o, AppSettings& s) {
  if (o.outputFolder) {
    std::error_code ec;
    // Relative folders become absolute and normalised, with a trailing "/": "out" run from /home/u
    // gives "/home/u/out/". If the path cannot be made absolute, the text is kept as given.
    std::string folder = std::filesystem::absolute(*o.outputFolder, ec).lexically_normal().string();
    if (ec) folder = *o.outputFolder;
    if (folder.empty() || folder.back() != '/') folder += '/';
    s.outputFolder = folder;
  }
  if (o.aspect) s.videoAspectOption = *o.aspect;
  if (o.threads) s.encoderThreads = *o.threads;
  if (o.author) s.author = *o.author;
  if (o.album) s.album = *o.album;
  if (o.genre) s.genre = *o.genre;
  if (o.year) s.year = *o.year;
  if (o.comment) s.comment = *o.comment;
  if (o.track) s.track = *o.track;
}

std::string ApplyJobOptions(const RipOptions& o, SourceRows& rows, const AppSettings& settings,
                            const AVOutputProfile& profile) {
  // With --title, exactly the listed titles are checked, matched by their 1-based numbers. Listed
  // numbers that no row carries are ignored.
  if (!o.titles.empty()) {
    for (int i = 0; i < rows.Count(); ++i) {
      const int number = rows.Row(i)->job->titleIndex + 1;
      rows.SetChecked(i, std::find(o.titles.begin(), o.titles.end(), number) != o.titles.end());
    }
  }
  // Each later option applies to every checked row; the first row that fails ends the whole call.
  int checked = 0;
  for (int i = 0; i < rows.Count(); ++i) {
    RipJob& job = *rows.Row(i)->job;
    if (!job.checked) continue;
    ++checked;
    DvdTitleEntry& e = *job.title;
    const std::string title = "title " + std::to_string(job.titleIndex + 1);
    // The audio stream is given by its number but stored as its position in the title's list.
    if (o.audio) {
      const int at = PositionOf(e.audioStreamNumbers, *o.audio);
      if (at < 0)
        return title + " has no audio stream " + std::to_string(*o.audio) + " (it has: " +
               StreamList(e.audioStreamNumbers, e.audioNames) + ")";
      e.selectedAudio = at;
    }
    if (o.subtitle) {
      // A negative subtitle number stores -1, with no lookup.
      const int at = *o.subtitle < 0 ? -1 : PositionOf(e.subtitleStreamNumbers, *o.subtitle);
      if (*o.subtitle >= 0 && at < 0)
        return title + " has no subtitle stream " + std::to_string(*o.subtitle) + " (it has: " +
               StreamList(e.subtitleStreamNumbers, e.subtitleNames) + ")";
      e.selectedSubtitle = at;
    }
    if (o.angle) {
      // An angle is rejected only when it exceeds the number of angles: with 3 angles, 3 passes
      // and 4 fails.
      if (static_cast<size_t>(*o.angle) > e.angleNumbers.size())
        return title + " has no angle " + std::to_string(*o.angle) + " (it has " +
               std::to_string(e.angleNumbers.size()) + ")";
      e.selectedAngle = *o.angle;
    }
    // A missing start takes fullStart and a missing end takes fullEnd. When the length is known,
    // the end is clipped to it: length 3600 with --start 60 --end 4000 gives 60..3600.
    if (o.start || o.end) {
      const double length = job.fullEnd;
      const double start = o.start.value_or(job.fullStart);
      double end = o.end.value_or(length);
      if (length > 0 && start >= length)
        return "--start lies beyond the end of " + title + " (" + FormatClock(length) + ")";
      if (length > 0) end = std::min(end, length);
      job.trimmedStart = start;
      job.trimmedEnd = end;
      job.trimmed = IsTrimmed(job);
      if (const std::string problem = RangeProblem(job); !problem.empty())
        return problem + " (" + title + ", --start " + FormatClock(start) + " --end " + FormatClock(end) + ")";
      // The column constants count the first column, which is not among the sub-items, hence the
      // minus one.
      rows.SetSubItem(i, kColumnRange - 1, FormatClockRange(job.trimmedStart, job.trimmedEnd));
    }
    if (o.crop) {
      const auto& c = *o.crop;
      // The crop comes as left, top, width, height: {8, 0, 704, 576} gives right 712 and bottom
      // 576.
      job.cropLeft = c[0];
      job.cropTop = c[1];
      job.cropRight = c[0] + c[2];
      job.cropBottom = c[1] + c[3];
      job.cropOn = IsCropped(job);
      if (const std::string problem = StartProblem(job); !problem.empty()) return problem + " (" + title + ")";
    }
    if (o.name) e.movieTitle = *o.name;
    // The name and size estimate are computed again after the name, range and crop changes, so the
    // destination column shows the final file name.
    NameRowOutputs(job, settings.outputFolder, profile.ext);
    job.estimatedMB = EstimatedRowMB(job, profile);
    rows.SetSubItem(i, kColumnDestination - 1, FileNamePart(job.destination));
  }
  if (checked == 0)
    return "no title to convert: the disc has no title of a minute or more; choose one with --title N";
  return "";
}

}  // namespace tarn::cli

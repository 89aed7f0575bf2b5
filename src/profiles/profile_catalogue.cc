/*
 * Holds the process-wide lists of output profiles and categories and the user's current choices
 * among them. Load fills both lists through the profile reader, ties each profile to the category
 * named by its profile type, turns its list_index into an identifier and sorts by it. The windows
 * and the command line then pick a profile by identifier, list profiles by visible category number
 * and change the value items and quick setting in place. recentIds holds identifiers, newest
 * first, and they are resolved to profiles only when listed.
 */
#include "profiles/profile_catalogue.h"

#include <algorithm>

#include "app/log.h"
#include "profiles/profile_reader.h"

namespace tarn {

// The order is relied on by index: the reader fills entries 0 to 4 from <video> and 5 to 9 from
// <audio>, and ApplyProfileChoices treats entry 4 as the TV mode.
const std::array<ValueItemField, 10> kProfileValueItems = {{
    {"videoCodec", &AVOutputProfile::videoCodec},
    {"videoSize", &AVOutputProfile::videoSize},
    {"videoBitrate", &AVOutputProfile::videoBitrate},
    {"frameRate", &AVOutputProfile::frameRate},
    {"tvMode", &AVOutputProfile::tvMode},
    {"audioCodec", &AVOutputProfile::audioCodec},
    {"audioBitrate", &AVOutputProfile::audioBitrate},
    {"sampleRate", &AVOutputProfile::sampleRate},
    {"channels", &AVOutputProfile::channels},
    {"aspect", &AVOutputProfile::aspectRate},
}};

bool ProfileValueItem::Choose(int position) {
  // A negative or too large position leaves the item unchanged. The stored listIndex is the
  // entry's own index, which the reader sets equal to its position.
  if (position < 0 || static_cast<size_t>(position) >= valueList.size()) return false;
  listIndex = valueList[static_cast<size_t>(position)]->index;
  value = valueList[static_cast<size_t>(position)]->value;
  return true;
}

ProfileCatalogue& Catalogue() {
  static ProfileCatalogue catalogue;
  return catalogue;
}

void ProfileCatalogue::Clear() {
  recentIds.fill(-1);
  categories.clear();
  profiles.clear();
  currentProfile = 0;
  loadProblem_.clear();
  skipped_.clear();
}

bool ProfileCatalogue::Load(const std::string& programFolder) {
  Clear();
  const std::string folder = programFolder + "profile/";
  ReadProfileFiles(folder, profiles, skipped_);
  const std::string configPath = folder + "ProfileConfig.xml";
  if (std::string problem; !ReadProfileConfig(configPath, categories, &problem)) {
    // A profile's identifier is its list_index plus its category's start,
    // and Settings.ini stores the identifier. Without categories every
    // profile would be renumbered and the saved choice would point at
    // another profile, so the list installed with the program stands in.
    categories.clear();
    ReadShippedProfileConfig(categories);
    Log(kLogError, "The profile list %s is not usable (%s); the list built into the program is used\n",
        configPath.c_str(), problem.c_str());
    skipped_.push_back({configPath, problem + "; the category list built into the program is used instead"});
  }

  // A profile joins the category whose name equals its profileType: list_index 3 in a category
  // with profileIDStart 200 gives identifier 203. A profile with no matching category keeps its
  // raw list_index and category 0.
  for (auto& profile : profiles) {
    for (auto& category : categories) {
      if (profile->profileType != category->name) continue;
      category->hasProfiles = 1;
      profile->category = category->id;
      profile->listIndex += category->profileIDStart;
    }
  }
  // Both categories are indexed by position here, which assumes ids equal positions: the
  // all-profiles category is hidden and the recent category is shown whenever there are
  // categories.
  if (categories.size() > kAllProfilesCategory) categories[kAllProfilesCategory]->hasProfiles = 0;
  if (!categories.empty()) categories[kRecentCategory]->hasProfiles = 1;
  if (!categories.empty() && categories.size() < kExpectedCategories)
    Log(kLogError, "The profile list names %zu categories, %d are expected\n", categories.size(),
        kExpectedCategories);

  // The stable sort keeps profiles with equal identifiers in reading order.
  std::stable_sort(profiles.begin(), profiles.end(),
                   [](const auto& a, const auto& b) { return a->listIndex < b->listIndex; });
  if (profiles.empty()) {
    loadProblem_ = "No output profile could be read from " + folder;
    Log(kLogError, "%s\n", loadProblem_.c_str());
  }
  return !profiles.empty();
}

void ProfileCatalogue::SelectProfileById(int32_t id) {
  // An identifier no profile has falls back to position 0, the lowest identifier after the sort;
  // with no profiles CurrentProfile then returns null.
  currentProfile = 0;
  for (size_t i = 0; i < profiles.size(); ++i) {
    if (profiles[i]->listIndex == id) {
      currentProfile = static_cast<int32_t>(i);
      return;
    }
  }
}

AVOutputProfile* ProfileCatalogue::CurrentProfile() {
  if (currentProfile < 0 || static_cast<size_t>(currentProfile) >= profiles.size()) return nullptr;
  return profiles[static_cast<size_t>(currentProfile)].get();
}

const AVOutputProfile* ProfileCatalogue::CurrentProfile() const {
  return const_cast<ProfileCatalogue*>(this)->CurrentProfile();
}

void ProfileCatalogue::AddRecentProfile(int32_t id) {
  // A known identifier is not moved to the front. Otherwise every entry shifts one place back and
  // the last falls out: [5, 7, -1, ...] with 9 added becomes [9, 5, 7, ...].
  if (std::find(recentIds.begin(), recentIds.end(), id) != recentIds.end()) return;
  std::move_backward(recentIds.begin(), recentIds.end() - 1, recentIds.end());
  recentIds[0] = id;
}

std::vector<AVOutputProfile*> ProfileCatalogue::RecentList() const {
  std::vector<AVOutputProfile*> list;
  for (int32_t id : recentIds) {
    if (id == -1) continue;
    // Of several profiles sharing the identifier the last in sorted order is listed; identifiers
    // with no profile left are skipped.
    AVOutputProfile* last = nullptr;
    for (const auto& p : profiles)
      if (p->listIndex == id) last = p.get();
    if (last) list.push_back(last);
  }
  return list;
}

std::vector<AVOutputProfile*> ProfileCatalogue::ListCategoryProfiles(int visibleNumber) const {
  int visible = 0;
  for (const auto& category : categories) {
    if (!category->hasProfiles) continue;
    // Only categories with hasProfiles are counted, so visible number 2 is the third such category
    // in file order, not necessarily categories[2].
    if (visible++ != visibleNumber) continue;
    if (category->id == kRecentCategory) return RecentList();
    std::vector<AVOutputProfile*> list;
    for (const auto& p : profiles)
      if (category->id == kAllProfilesCategory || p->category == category->id) list.push_back(p.get());
    return list;
  }
  return RecentList();
}

std::pair<int, int> ProfileCatalogue::LocateCurrentProfile() const {
  const AVOutputProfile* current = CurrentProfile();
  if (!current) return {-1, -1};
  // The profile's category id is its category's position in the file.
  const int position = current->category;
  if (position < 0 || static_cast<size_t>(position) >= categories.size()) return {-1, -1};
  // With categories 0, 1 and 3 visible and the profile in category 3, two visible categories come
  // before it and visibleNumber is 2.
  int visibleNumber = 0;
  for (int i = 0; i < position; ++i)
    if (categories[static_cast<size_t>(i)]->hasProfiles) ++visibleNumber;
  auto list = ListCategoryProfiles(visibleNumber);
  auto it = std::find(list.begin(), list.end(), current);
  return {visibleNumber, it == list.end() ? -1 : static_cast<int>(it - list.begin())};
}

void ProfileCatalogue::SetCurrentQuickSetting(int position) {
  AVOutputProfile* p = CurrentProfile();
  if (!p || position < 0 || static_cast<size_t>(position) >= p->quickSettings.size()) return;
  // Copies the entry by value and leaves the bit rates alone; ChooseQuickSetting moves them.
  p->currentQuickSetting = *p->quickSettings[static_cast<size_t>(position)];
}

void ProfileCatalogue::SetVideoBitratePosition(int position) {
  if (AVOutputProfile* p = CurrentProfile()) p->videoBitrate.Choose(position);
}

void ProfileCatalogue::SetAudioBitratePosition(int position) {
  if (AVOutputProfile* p = CurrentProfile()) p->audioBitrate.Choose(position);
}

bool ProfileCatalogue::ChooseQuickSetting(int position) {
  AVOutputProfile* p = CurrentProfile();
  if (!p || position < 0 || static_cast<size_t>(position) >= p->quickSettings.size()) return false;
  SetCurrentQuickSetting(position);
  // The bit rates come from the quick setting the chosen one names by its
  // id; in a file whose ids do not match the positions, the chosen entry.
  const struQuickSettingItem* source = p->quickSettings[static_cast<size_t>(position)].get();
  const int32_t id = p->currentQuickSetting.id;
  // Choosing position 2 whose entry has id 0 takes vb and ab from the entry at position 0; an id
  // outside the list keeps the chosen entry. A position outside a bit rate's value list leaves
  // that bit rate unchanged.
  if (id >= 0 && static_cast<size_t>(id) < p->quickSettings.size()) source = p->quickSettings[static_cast<size_t>(id)].get();
  SetVideoBitratePosition(source->vb);
  SetAudioBitratePosition(source->ab);
  p->volume = 100.0f;
  return true;
}

void ProfileCatalogue::ApplyProfileChoices(AVOutputProfile& profile, const std::array<int, 10>& positions,
                                           float volume) {
  // TV mode (position 4) is applied last, after the volume.
  for (size_t i = 0; i < kProfileValueItems.size(); ++i) {
    // Each Choose ignores an out-of-range position, leaving that item as it was.
    if (i == 4) continue;
    (profile.*kProfileValueItems[i].member).Choose(positions[i]);
  }
  profile.volume = volume;
  profile.tvMode.Choose(positions[4]);
}

}  // namespace tarn

/*
 * Reads the output profile XML files and the category list into the catalogue's structures by
 * moving a CMarkup cursor. ReadProfileFiles walks each subfolder of the profile folder, and
 * ReadProfile descends a fixed nesting of output_profile, format, parameters, quicksettings, video
 * and audio, failing with a user-worded reason at the first missing element. A failed file is
 * recorded as skipped and dropped while the others are kept. ReadProfileConfig and
 * ReadShippedProfileConfig share ReadCategories, one reading a file, the other the category text
 * built into the program.
 */
#include "profiles/profile_reader.h"

#include <dirent.h>

#include <algorithm>
#include <cctype>

#include "app/log.h"
#include "platform/number_text.h"
#include "platform/paths.h"
#include "profiles/markup.h"

namespace tarn {
namespace {

using platform::ParseInt32;

// Entry names of a folder in the order the file system returns them,
// without "." and "..".
std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  // A folder that cannot be opened yields no names, so a missing profile folder gives no profiles.
  if (!dir) return names;
  while (dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

bool HasXmlExtension(std::string name) {
  // Lower-cases a copy, so "A.XML" and "a.xml" both match.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  return name.size() >= 4 && name.compare(name.size() - 4, 4, ".xml") == 0;
}

int32_t IntAttribute(const CMarkup& xml, const char* name) { return ParseInt32(xml.GetAttribute(name)); }

// Positioned on the value item's element.
void ReadValueItem(CMarkup& xml, ProfileValueItem& item) {
  item.value = xml.GetAttribute("value");
  item.listIndex = IntAttribute(xml, "list_index");
  item.defaultValue = item.value;
  item.defaultListIndex = item.listIndex;
  item.valueListCount = IntAttribute(xml, "value_list_count");
  item.style = IntAttribute(xml, "style");
  // Stepping in makes the value_list children searchable; the LeaveElement at the end makes the
  // item element current again, so the caller's next search starts after it.
  xml.EnterElement();
  // value_list_count caps the entries read: a count of 3 over five value_list children keeps the
  // first three, and a count of zero or below reads none.
  for (int32_t i = 0; i < item.valueListCount; ++i) {
    // Once one is missing the rest are too: the cursor does not move on a
    // failed search, so stop instead of repeating it count times.
    if (!xml.FindElement("value_list")) break;
    auto entry = std::make_unique<struValueListItem>();
    entry->index = i;
    entry->value = xml.GetAttribute("value");
    item.valueList.push_back(std::move(entry));
  }
  xml.LeaveElement();
}

// Finds the next element `name` at the cursor's level; when there is none,
// logs it and says so in `problem`.
bool Require(CMarkup& xml, const char* name, const std::string& path, std::string& problem) {
  // FindElement only looks after the current element, so required elements must appear in the
  // order asked for: a <size> placed before <codec> is not found once <codec> is current.
  if (xml.FindElement(name)) return true;
  Log(kLogError, "Profile %s has no element %s\n", path.c_str(), name);
  problem = std::string("it has no element <") + name + ">";
  return false;
}

bool ReadValueItems(CMarkup& xml, AVOutputProfile& p, const char* const names[5], size_t first,
                    const std::string& path, std::string& problem) {
  for (size_t i = 0; i < 5; ++i) {
    if (!Require(xml, names[i], path, problem)) return false;
    // names[i] fills kProfileValueItems[first + i]: with first 5, "aspectrate" under <audio> lands
    // in entry 9, aspectRate.
    ReadValueItem(xml, p.*kProfileValueItems[first + i].member);
  }
  return true;
}

void ReadQuickSettings(CMarkup& xml, AVOutputProfile& p, const std::string& path) {
  // A profile without <quicksetting> is not rejected; it keeps an empty list and
  // default-constructed quick settings.
  if (!xml.FindElement("quicksetting")) return;
  p.quickSettingStyle = IntAttribute(xml, "style");
  const int32_t defaultPosition = IntAttribute(xml, "list_index");
  p.quickSettingCount = IntAttribute(xml, "value_list_count");
  xml.EnterElement();
  // Every child is read whatever its name; quickSettingCount is stored but does not cap the list.
  while (xml.FindElement()) {
    auto q = std::make_unique<struQuickSettingItem>();
    q->id = IntAttribute(xml, "id");
    q->name = xml.GetAttribute("name");
    q->vb = IntAttribute(xml, "vb");
    q->ab = IntAttribute(xml, "ab");
    p.quickSettings.push_back(std::move(q));
  }
  xml.LeaveElement();
  // list_index 4 with three entries is out of range, so the first entry becomes the default and
  // this is logged.
  if (defaultPosition >= 0 && static_cast<size_t>(defaultPosition) < p.quickSettings.size()) {
    p.defaultQuickSetting = *p.quickSettings[static_cast<size_t>(defaultPosition)];
  } else if (!p.quickSettings.empty()) {
    Log(kLogError, "Profile %s: default quick setting %d is not in its list, the first one is used\n", path.c_str(),
        defaultPosition);
    p.defaultQuickSetting = *p.quickSettings.front();
  }
  p.currentQuickSetting = p.defaultQuickSetting;
}

// ReadProfileFile with the reason of a failure in `problem`.
bool ReadProfile(const std::string& path, AVOutputProfile& p, std::string& problem) {
  CMarkup xml;
  p.volume = 100.0f;
  if (!xml.LoadDocumentFile(path)) {
    problem = xml.FileProblem();
    return false;
  }
  if (!Require(xml, "output_profile", path, problem)) return false;
  xml.EnterElement();
  if (!Require(xml, "format", path, problem)) return false;
  p.format = xml.GetAttribute("format");
  p.ext = xml.GetAttribute("ext");
  p.descShort = xml.GetAttribute("desc_s");
  p.descLong = xml.GetAttribute("desc_l");
  p.listIndex = IntAttribute(xml, "list_index");
  p.profileType = xml.GetAttribute("ProfileType");
  p.profileIcon = IntAttribute(xml, "ProfileIcon");

  if (!Require(xml, "parameters", path, problem)) return false;
  xml.EnterElement();
  if (!Require(xml, "quicksettings", path, problem)) return false;
  xml.EnterElement();
  ReadQuickSettings(xml, p, path);
  // Back at <quicksettings>, so <video> and then <audio> are searched among its later siblings
  // inside <parameters>.
  xml.LeaveElement();

  static const char* const kVideo[5] = {"codec", "size", "bitrate", "framerate", "tvmode"};
  static const char* const kAudio[5] = {"codec", "bitrate", "samplerate", "channel", "aspectrate"};
  if (!Require(xml, "video", path, problem)) return false;
  xml.EnterElement();
  if (!ReadValueItems(xml, p, kVideo, 0, path, problem)) return false;
  xml.LeaveElement();
  if (!Require(xml, "audio", path, problem)) return false;
  xml.EnterElement();
  return ReadValueItems(xml, p, kAudio, 5, path, problem);
}

}  // namespace

bool ReadProfileFile(const std::string& path, AVOutputProfile& profile) {
  std::string problem;
  return ReadProfile(path, profile, problem);
}

void ReadProfileFiles(const std::string& profileFolder, std::vector<std::unique_ptr<AVOutputProfile>>& profiles,
                      std::vector<SkippedProfileFile>& skipped) {
  for (const std::string& sub : FolderEntries(profileFolder)) {
    // Only one level of subfolders is read; plain files directly in the profile folder are passed
    // by.
    const std::string subFolder = profileFolder + sub + "/";
    if (!platform::IsFolder(subFolder)) continue;
    for (const std::string& name : FolderEntries(subFolder)) {
      if (!HasXmlExtension(name)) continue;
      const std::string path = subFolder + name;
      // A file that cannot be read is passed over alone: every other
      // profile stays, and with it the profile identifiers the settings
      // and the user's habits refer to.
      auto profile = std::make_unique<AVOutputProfile>();
      std::string problem;
      if (!ReadProfile(path, *profile, problem)) {
        Log(kLogError, "Profile file %s is skipped: %s\n", path.c_str(), problem.c_str());
        skipped.push_back({path, problem});
        continue;
      }
      profiles.push_back(std::move(profile));
    }
  }
}

namespace {

// The categories of a loaded "ProfileConfig.xml"; false without its root.
bool ReadCategories(CMarkup& xml, std::vector<std::unique_ptr<AVOutputProfileTypeData>>& categories) {
  if (!xml.FindElement("profile_config")) return false;
  xml.EnterElement();
  while (xml.FindElement("profile_item")) {
    auto c = std::make_unique<AVOutputProfileTypeData>();
    // Negative ids and starts become 0, and an icon index outside 0 to 17 becomes 0.
    c->id = std::max(0, IntAttribute(xml, "id"));
    c->name = xml.GetAttribute("name");
    c->profileIDStart = std::max(0, IntAttribute(xml, "profileIDStart"));
    c->profileIconIndex = IntAttribute(xml, "profileIconIndex");
    if (c->profileIconIndex < 0 || c->profileIconIndex > 17) c->profileIconIndex = 0;
    categories.push_back(std::move(c));
  }
  // A root with no profile_item still counts as success, giving no categories.
  return true;
}

}  // namespace

bool ReadProfileConfig(const std::string& path, std::vector<std::unique_ptr<AVOutputProfileTypeData>>& categories,
                       std::string* problem) {
  CMarkup xml;
  if (!xml.LoadDocumentFile(path)) {
    if (problem) *problem = xml.FileProblem();
    return false;
  }
  // ReadCategories adds nothing before it finds the root, so on this failure `categories` is as
  // the caller passed it.
  if (!ReadCategories(xml, categories)) {
    if (problem) *problem = "it has no element <profile_config>";
    return false;
  }
  return true;
}

void ReadShippedProfileConfig(std::vector<std::unique_ptr<AVOutputProfileTypeData>>& categories) {
  CMarkup xml;
  xml.SetDocument(kShippedProfileConfig);
  // Both results are ignored: whatever categories the built-in text yields are appended.
  ReadCategories(xml, categories);
}

}  // namespace tarn

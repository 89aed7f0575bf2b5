// Checks the profile catalogue installed with the program (data/profile/,
// copied into the build's program folder) against the value vocabulary of
// data/profile/README.md and the identifiers other parts of the program rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/log.h"
#include "profiles/profile_catalogue.h"
#include "test_support.h"

namespace tarn {
namespace {

using Texts = std::set<std::string>;

// The exact aspect text that a fixed aspect row must hold in every profile except 10 and 111.
const std::string kKeepAspect = "Keep original aspect rate";
// The value of every video item in an audio-only profile.
const std::string kNone = "None";

// What each format code may hold: the extension and the codec names.
struct FormatRule {
  // The format code as a profile stores it, and the extension such profiles must carry.
  std::string format;
  std::string ext;
  Texts videoCodecs;  // empty: an audio-only format
  Texts audioCodecs;
};

// EveryFormatOfTheSystemIsOffered requires the installed formats to equal exactly this set. A
// profile with a new format therefore needs a row here, and a row with no profile fails.
const std::vector<FormatRule> kFormats = {
    {"3ggp", "3gp", {"h263", "mpeg4"}, {"amr_nb", "aac"}},
    {"3ggp2", "3g2", {"h263", "mpeg4"}, {"amr_nb", "aac"}},
    {"mp4", "mp4", {"mpeg4", "h264"}, {"aac"}},
    {"psp-mp4", "mp4", {"mpeg4"}, {"aac"}},
    {"psp-avc", "mp4", {"h264"}, {"aac"}},
    {"flv", "flv", {"flv", "h264"}, {"mp3"}},
    {"swf", "swf", {"flv"}, {"mp3"}},
    {"mp3", "mp3", {}, {"mp3"}},
    {"m4a", "m4a", {}, {"aac"}},
    {"wav", "wav", {}, {"pcm_s16le"}},
    {"au", "au", {}, {"pcm_s16be", "pcm_mulaw"}},
    {"amr", "amr", {}, {"amr_nb"}},
};

// A linear search by format code. The nullptr it returns for an unknown format becomes a test
// failure in EveryProfileUsesTheVocabulary and false in IsAudioOnly.
const FormatRule* RuleFor(const std::string& format) {
  for (const auto& r : kFormats)
    if (r.format == format) return &r;
  return nullptr;
}

// The only sizes allowed when a profile offers h263.
const Texts kH263Sizes = {"128x96", "176x144", "352x288"};
const Texts kConsoleSizes = {"320x240", "480x272"};
// The only bit rates allowed when amr_nb is offered.
const Texts kAmrBitrates = {"4.75", "5.15", "5.9", "6.7", "7.4", "7.95", "10.2", "12.2"};
const Texts kSampleRates = {"8000", "11025", "16000", "22050", "24000", "32000", "44100", "48000"};
const Texts kMp3SampleRates = {"8000", "11025", "12000", "16000", "22050", "24000", "32000", "44100", "48000"};
const Texts kFlashMp3SampleRates = {"11025", "22050", "44100"};  // all that FLV and SWF store for MP3
const Texts kAspects = {"4:3", "16:9", kKeepAspect};

// A set collapses repeated values, so CheckValueItem compares its size with the list length to
// find repeats.
Texts Values(const ProfileValueItem& item) {
  Texts out;
  for (const auto& v : item.valueList) out.insert(v->value);
  return out;
}

// std::includes needs both ranges sorted, which std::set gives. An empty inner set is always a
// subset.
bool Subset(const Texts& inner, const Texts& outer) {
  return std::includes(outer.begin(), outer.end(), inner.begin(), inner.end());
}

// Digits with at most one decimal point inside, above zero ("29.97", "12.2").
bool IsPositiveDecimal(const std::string& s) {
  // Rejects a leading or trailing point, such as ".5" or "12.". A second point fails the count
  // check, and "0" or "0.0" fail the final test against zero.
  if (s.empty() || s.front() == '.' || s.back() == '.') return false;
  if (std::count(s.begin(), s.end(), '.') > 1) return false;
  if (!std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; })) return false;
  return std::strtod(s.c_str(), nullptr) > 0.0;
}

// "640" passes, while "12.2" fails because of the point.
bool IsPositiveInteger(const std::string& s) { return IsPositiveDecimal(s) && s.find('.') == std::string::npos; }

// "WxH" with even, positive numbers (every 4:2:0 encoder needs even sizes).
bool ParseSize(const std::string& s, int& w, int& h) {
  // Splits at the first 'x': "640x480" gives 640 and 480, "641x480" fails for the odd width, and
  // "1x2x3" fails because "2x3" is not all digits.
  const size_t x = s.find('x');
  if (x == std::string::npos) return false;
  const std::string ws = s.substr(0, x), hs = s.substr(x + 1);
  if (!IsPositiveInteger(ws) || !IsPositiveInteger(hs)) return false;
  w = std::atoi(ws.c_str());
  h = std::atoi(hs.c_str());
  return w % 2 == 0 && h % 2 == 0;
}

// "Original" is allowed as a size without numbers.
bool IsSize(const std::string& s) {
  int w = 0, h = 0;
  return s == "Original" || ParseSize(s, w, h);
}

// A fixed item has style 1, exactly one entry and that entry as its current value.
bool IsFixedSingle(const ProfileValueItem& item, const std::string& value) {
  return item.style == 1 && item.valueList.size() == 1 && item.value == value;
}

// An unknown format counts as not audio-only.
bool IsAudioOnly(const AVOutputProfile& p) {
  const FormatRule* r = RuleFor(p.format);
  return r && r->videoCodecs.empty();
}

// The installed catalogue is loaded once for the whole suite and shared by every test through the
// static members.
class ShippedCatalogue : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The capture lives only during Load, so only errors from loading end up in errors_.
    test::LogCapture log;
    catalogue_ = new ProfileCatalogue;
    // The result is kept so the first test can report LoadProblem when loading failed.
    loaded_ = catalogue_->Load(test::ProgramDir());
    for (const auto& [level, text] : log.records())
      if (level == kLogError) errors_ += text;
  }
  static void TearDownTestSuite() {
    delete catalogue_;
    catalogue_ = nullptr;
  }

  // Returns the first profile whose identifier matches, or nullptr.
  static const AVOutputProfile* Find(int32_t id) {
    for (const auto& p : catalogue_->profiles)
      if (p->listIndex == id) return p.get();
    return nullptr;
  }

  static ProfileCatalogue* catalogue_;
  static bool loaded_;
  static std::string errors_;
};

ProfileCatalogue* ShippedCatalogue::catalogue_ = nullptr;
bool ShippedCatalogue::loaded_ = false;
std::string ShippedCatalogue::errors_;

TEST_F(ShippedCatalogue, LoadsEveryFileWithoutComplaint) {
  ASSERT_TRUE(loaded_) << catalogue_->LoadProblem();
  EXPECT_EQ(catalogue_->LoadProblem(), "");
  EXPECT_EQ(errors_, "");

  // Every profile file of the program folder is read.
  size_t files = 0;
  // Only subfolders of profile/ are scanned, so ProfileConfig.xml at the top level is not counted.
  // The total matches the profile count only if every .xml file yields one profile.
  for (const auto& folder : std::filesystem::directory_iterator(test::ProgramDir() + "profile")) {
    if (!folder.is_directory()) continue;
    for (const auto& e : std::filesystem::directory_iterator(folder.path())) {
      std::string ext = e.path().extension().string();
      // Extensions are compared in lower case, so ".XML" counts like ".xml".
      std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
      if (ext == ".xml") ++files;
    }
  }
  EXPECT_GT(files, 0u);
  EXPECT_EQ(catalogue_->profiles.size(), files);
}

TEST_F(ShippedCatalogue, HasEighteenCategoriesAddressedByPosition) {
  const auto& cats = catalogue_->categories;
  ASSERT_EQ(cats.size(), size_t(ProfileCatalogue::kExpectedCategories));
  Texts names;
  for (size_t i = 0; i < cats.size(); ++i) {
    SCOPED_TRACE(cats[i]->name);
    // Categories are addressed by position, so the id and the icon index must both equal the
    // position.
    EXPECT_EQ(cats[i]->id, int32_t(i));
    EXPECT_EQ(cats[i]->profileIconIndex, int32_t(i));
    EXPECT_FALSE(cats[i]->name.empty());
    EXPECT_TRUE(names.insert(cats[i]->name).second) << "a name joins profiles to every category that has it";
  }
  EXPECT_EQ(cats[ProfileCatalogue::kRecentCategory]->hasProfiles, 1);
  EXPECT_EQ(cats[ProfileCatalogue::kAllProfilesCategory]->hasProfiles, 0);
}

// Each profile's category must lie strictly between Recent and All profiles, and the profile's
// profileType must equal that category's name. Its identifier must also fall in the category's
// range, which runs from its start up to the next greater start: with starts 100 and 300, a
// profile in the category starting at 100 must be in [100, 300). The category with the highest
// start has no upper bound.
TEST_F(ShippedCatalogue, IdentifiersAreUniqueAndInsideTheirCategoryRange) {
  const auto& cats = catalogue_->categories;
  ASSERT_EQ(cats.size(), size_t(ProfileCatalogue::kExpectedCategories));
  std::set<int32_t> starts;
  for (const auto& c : cats) starts.insert(c->profileIDStart);

  std::set<int32_t> ids;
  for (const auto& p : catalogue_->profiles) {
    SCOPED_TRACE(p->descShort + " #" + std::to_string(p->listIndex));
    EXPECT_TRUE(ids.insert(p->listIndex).second) << "identifier used twice";
    // These are assertions because the category is used as an index on the next line.
    ASSERT_GT(p->category, ProfileCatalogue::kRecentCategory);
    ASSERT_LT(p->category, ProfileCatalogue::kAllProfilesCategory);
    const auto& cat = *cats[size_t(p->category)];
    EXPECT_EQ(cat.name, p->profileType);
    // The range of a category runs up to the next greater start value.
    EXPECT_GE(p->listIndex, cat.profileIDStart);
    auto next = starts.upper_bound(cat.profileIDStart);
    if (next != starts.end()) {
      EXPECT_LT(p->listIndex, *next);
    }
    // Audio-only profiles must be exactly those with identifiers from 300 on.
    EXPECT_EQ(IsAudioOnly(*p), p->listIndex >= 300) << "identifiers from 300 on are exactly the audio-only profiles";
  }
}

TEST_F(ShippedCatalogue, EveryFormatOfTheSystemIsOffered) {
  Texts offered, known;
  for (const auto& p : catalogue_->profiles) offered.insert(p->format);
  for (const auto& r : kFormats) known.insert(r.format);
  EXPECT_EQ(offered, known);
}

// Generic rules of one value item: list and attributes agree.
void CheckValueItem(const char* name, const ProfileValueItem& item) {
  SCOPED_TRACE(name);
  ASSERT_FALSE(item.valueList.empty());
  // The stored count must match the real list length; the loader keeps a claimed count even when
  // fewer entries are listed.
  EXPECT_EQ(item.valueListCount, int32_t(item.valueList.size()));
  ASSERT_GE(item.listIndex, 0);
  // The range is checked first, because the next line indexes the list with listIndex.
  ASSERT_LT(item.listIndex, int32_t(item.valueList.size()));
  EXPECT_EQ(item.value, item.valueList[size_t(item.listIndex)]->value);
  // Every installed profile starts on its default position and value.
  EXPECT_EQ(item.defaultListIndex, item.listIndex);
  EXPECT_EQ(item.defaultValue, item.value);
  EXPECT_TRUE(item.style == 1 || item.style == 5) << item.style;
  if (item.valueList.size() == 1) {
    EXPECT_EQ(item.style, 1) << "a single value is fixed";
  }
  // Each entry's index must equal its position in the list.
  for (size_t i = 0; i < item.valueList.size(); ++i) EXPECT_EQ(item.valueList[i]->index, int32_t(i));
  EXPECT_EQ(Values(item).size(), item.valueList.size()) << "values repeat";
}

void CheckQuickSettings(const AVOutputProfile& p) {
  ASSERT_FALSE(p.quickSettings.empty());
  EXPECT_EQ(p.quickSettingCount, int32_t(p.quickSettings.size()));
  EXPECT_TRUE(p.quickSettingStyle == 1 || p.quickSettingStyle == 5);
  Texts names;
  for (size_t i = 0; i < p.quickSettings.size(); ++i) {
    const auto& q = *p.quickSettings[i];
    SCOPED_TRACE(q.name);
    // The dialogs look a quick setting up by its id as a position.
    EXPECT_EQ(q.id, int32_t(i));
    EXPECT_TRUE(names.insert(q.name).second && !q.name.empty());
    EXPECT_GE(q.vb, 0);
    // ChooseQuickSetting moves the bit rates to these vb and ab positions, so each one must lie
    // inside its bit rate list.
    EXPECT_LT(q.vb, int32_t(p.videoBitrate.valueList.size()));
    EXPECT_GE(q.ab, 0);
    EXPECT_LT(q.ab, int32_t(p.audioBitrate.valueList.size()));
  }
  // The default quick setting agrees with the bit rates chosen by default.
  EXPECT_EQ(p.currentQuickSetting.id, p.defaultQuickSetting.id);
  EXPECT_EQ(p.defaultQuickSetting.vb, p.videoBitrate.defaultListIndex);
  EXPECT_EQ(p.defaultQuickSetting.ab, p.audioBitrate.defaultListIndex);
}

TEST_F(ShippedCatalogue, EveryProfileUsesTheVocabulary) {
  ASSERT_FALSE(catalogue_->profiles.empty());
  for (const auto& pp : catalogue_->profiles) {
    const AVOutputProfile& p = *pp;
    SCOPED_TRACE(p.descShort + " #" + std::to_string(p.listIndex));
    const FormatRule* rule = RuleFor(p.format);
    ASSERT_NE(rule, nullptr) << p.format;
    EXPECT_EQ(p.ext, rule->ext);
    EXPECT_FALSE(p.descShort.empty());
    EXPECT_FALSE(p.descLong.empty());
    EXPECT_GE(p.profileIcon, 0);
    EXPECT_LE(p.profileIcon, 71);
    EXPECT_FLOAT_EQ(p.volume, 100.0f);
    // Each value item is reached through its member pointer in kProfileValueItems and checked
    // under its jsonName.
    for (const auto& field : kProfileValueItems) CheckValueItem(field.jsonName, p.*field.member);
    CheckQuickSettings(p);

    if (rule->videoCodecs.empty()) {
      // Audio-only formats must hold "None" as the single fixed value of every video item.
      for (const ProfileValueItem* v : {&p.videoCodec, &p.videoSize, &p.videoBitrate, &p.frameRate, &p.tvMode})
        EXPECT_TRUE(IsFixedSingle(*v, kNone)) << v->value;
    } else {
      EXPECT_TRUE(Subset(Values(p.videoCodec), rule->videoCodecs));
      for (const auto& s : Values(p.videoSize)) EXPECT_TRUE(IsSize(s)) << s;
      for (const auto& b : Values(p.videoBitrate)) EXPECT_TRUE(IsPositiveDecimal(b)) << b;
      for (const auto& f : Values(p.frameRate))
        EXPECT_TRUE(IsPositiveDecimal(f) && std::strtod(f.c_str(), nullptr) <= 60.0) << f;
      if (Values(p.videoCodec).count("h263")) {
        // A profile with h263 offers no other codec, and its sizes come only from kH263Sizes.
        EXPECT_EQ(Values(p.videoCodec).size(), 1u) << "H.263 sizes would not fit the other codec";
        EXPECT_TRUE(Subset(Values(p.videoSize), kH263Sizes));
      }
      if (p.format == "psp-mp4" || p.format == "psp-avc") {
        EXPECT_TRUE(Subset(Values(p.videoSize), kConsoleSizes));
        EXPECT_EQ(Values(p.frameRate), Texts{"29.97"});
      }
    }
    // Only profile 10 may offer a TV mode.
    if (p.listIndex != 10) {
      EXPECT_TRUE(IsFixedSingle(p.tvMode, kNone)) << p.tvMode.value;
    }
    if (p.listIndex != 10 && p.listIndex != 111) {
      EXPECT_TRUE(IsFixedSingle(p.aspectRate, kKeepAspect)) << "the aspect row is shown only for 10 and 111";
    }
    EXPECT_TRUE(Subset(Values(p.aspectRate), kAspects));

    EXPECT_TRUE(Subset(Values(p.audioCodec), rule->audioCodecs));
    for (const auto& b : Values(p.audioBitrate)) EXPECT_TRUE(IsPositiveDecimal(b)) << b;
    EXPECT_TRUE(Subset(Values(p.sampleRate), kSampleRates));
    EXPECT_TRUE(Subset(Values(p.channels), Texts{"1", "2"}));
    // amr_nb must be the only audio codec, with AMR bit rates, 8000 Hz and mono.
    if (Values(p.audioCodec).count("amr_nb")) {
      EXPECT_EQ(Values(p.audioCodec).size(), 1u);
      EXPECT_TRUE(Subset(Values(p.audioBitrate), kAmrBitrates));
      EXPECT_EQ(Values(p.sampleRate), Texts{"8000"});
      EXPECT_EQ(Values(p.channels), Texts{"1"});
    }
    if (Values(p.audioCodec).count("mp3")) {
      // The mp3 format takes the wider list of sample rates; FLV and SWF take only the three Flash
      // rates.
      EXPECT_TRUE(Subset(Values(p.sampleRate), p.format == "mp3" ? kMp3SampleRates : kFlashMp3SampleRates));
    }
  }
}

// The identifiers the dialogs, the estimate and the encoder test.
struct SpecialProfile {
  // The identifier looked up with Find.
  int32_t id;
  const char* format;  // empty: any video format
  bool audioOnly;
  // Whether the TV mode list has more than one entry.
  bool tvMode;         // NTSC/PAL row
  bool aspectChoice;   // aspect row with a choice
};

// Profile 10 has both rows, 111 only the aspect row, and the audio profiles 302, 307 and 308
// neither.
const SpecialProfile kSpecialProfiles[] = {
    {10, "", false, true, true},           // customisation opens at once; TV mode and aspect rows
    {111, "", false, false, true},         // aspect row without TV mode
    {302, "mp3", true, false, false},      // the one with the metadata rows
    {307, "wav", true, false, false},      // estimated at the fixed 172 kbit/s
    {308, "au", true, false, false},       // estimated at the fixed 172 kbit/s
};

TEST_F(ShippedCatalogue, SpecialIdentifiersExistWithTheirRows) {
  for (const auto& s : kSpecialProfiles) {
    SCOPED_TRACE(s.id);
    const AVOutputProfile* p = Find(s.id);
    ASSERT_NE(p, nullptr);
    // An empty format text skips the format check.
    if (*s.format) {
      EXPECT_EQ(p->format, s.format);
    }
    EXPECT_EQ(IsAudioOnly(*p), s.audioOnly);
    EXPECT_EQ(p->tvMode.valueList.size() > 1, s.tvMode);
    // A real aspect choice needs more than one entry as well as style 5.
    EXPECT_EQ(p->aspectRate.valueList.size() > 1 && p->aspectRate.style == 5, s.aspectChoice);
  }
}

// The TV mode choice moves frame rate and size together: "NTSC" picks frame
// rate 1 and size 0, "PAL" frame rate 0 and size 1; the lists must match.
TEST_F(ShippedCatalogue, TvModeProfileListsFitTheNtscPalRule) {
  const AVOutputProfile* p = Find(10);
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->tvMode.valueList.size(), 2u);
  EXPECT_EQ(Values(p->tvMode), (Texts{"NTSC", "PAL"}));
  EXPECT_EQ(p->tvMode.style, 5);
  ASSERT_EQ(p->frameRate.valueList.size(), 2u);
  // Frame rate 0 is "25" and 1 is "29.97", so NTSC (1) takes 29.97 and PAL (0) takes 25.
  EXPECT_EQ(p->frameRate.valueList[0]->value, "25");
  EXPECT_EQ(p->frameRate.valueList[1]->value, "29.97");
  ASSERT_EQ(p->videoSize.valueList.size(), 2u);
  int nw = 0, nh = 0, pw = 0, ph = 0;
  ASSERT_TRUE(ParseSize(p->videoSize.valueList[0]->value, nw, nh));
  ASSERT_TRUE(ParseSize(p->videoSize.valueList[1]->value, pw, ph));
  EXPECT_EQ(nw, pw);
  // Size 0 is the NTSC height and size 1 the PAL height, with the same width: 480 and 576, or 240
  // and 288.
  EXPECT_TRUE((nh == 480 && ph == 576) || (nh == 240 && ph == 288)) << nh << " " << ph;

  // The positions stored at load must agree with the TV mode value currently chosen.
  const bool ntsc = p->tvMode.value == "NTSC";
  EXPECT_EQ(p->frameRate.listIndex, ntsc ? 1 : 0);
  EXPECT_EQ(p->videoSize.listIndex, ntsc ? 0 : 1);
}

// Identifier and short name of every profile.
std::map<int32_t, std::string> Identifiers(const ProfileCatalogue& c) {
  // Maps identifier to short name. A repeated identifier would keep the last name, but the shipped
  // identifiers are checked as unique above.
  std::map<int32_t, std::string> ids;
  for (const auto& p : c.profiles) ids[p->listIndex] = p->descShort;
  return ids;
}

// A copy of the installed profile folder under `dir`, with `file` (relative
// to "profile/") cut to `keep` of its bytes, or removed when `keep` < 0.
void CopyWithCutFile(const test::TempDir& dir, const std::string& file, double keep) {
  // Copies the whole installed profile folder, with its subfolders.
  std::filesystem::copy(test::ProgramDir() + "profile", dir / "profile", std::filesystem::copy_options::recursive);
  const std::string path = dir / ("profile/" + file);
  if (keep < 0) {
    std::filesystem::remove(path);
    return;
  }
  const std::string whole = test::ReadFile(path);
  // Keeps the first size × keep bytes, rounded down: 1000 bytes at 0.97 keeps 970, and 0.0 leaves
  // an empty file.
  test::WriteFile(path, whole.substr(0, static_cast<size_t>(static_cast<double>(whole.size()) * keep)));
}

// Three files, each cut three ways. Every load must succeed with exactly one skipped file, the cut
// one. Every remaining identifier must keep the short name it had in the intact catalogue; an
// identifier absent from it compares against "(new)" and fails.
TEST(DamagedShippedCatalogue, ACutProfileFileIsSkippedAloneAndTheOthersKeepTheirIdentifiers) {
  ProfileCatalogue intact;
  ASSERT_TRUE(intact.Load(test::ProgramDir()));
  const auto all = Identifiers(intact);
  // Files early and late in their folders; cut in the middle, just before
  // the closing tags, and to nothing.
  for (const std::string file : {"3gp/3gp_h263_128x96_amr.xml", "mp4/mp4_original_size.xml", "audio/audio_wav.xml"}) {
    for (double keep : {0.5, 0.97, 0.0}) {
      SCOPED_TRACE(file + " cut to " + std::to_string(keep));
      test::TempDir dir;
      CopyWithCutFile(dir, file, keep);
      ProfileCatalogue cut;
      ASSERT_TRUE(cut.Load(dir.path()));
      ASSERT_EQ(cut.Skipped().size(), 1u);
      EXPECT_EQ(cut.Skipped()[0].path, dir / ("profile/" + file));
      EXPECT_FALSE(cut.Skipped()[0].reason.empty());
      EXPECT_NE(cut.Skipped()[0].Message().find(file), std::string::npos);
      // Exactly one profile is missing; every other one keeps its identifier.
      const auto left = Identifiers(cut);
      EXPECT_EQ(left.size() + 1, all.size());
      for (const auto& [id, name] : left) EXPECT_EQ(all.count(id) ? all.at(id) : "(new)", name) << id;
      // The choice saved as an identifier still finds its profile.
      for (int32_t id : {61, 301}) {
        if (!left.count(id)) continue;
        cut.SelectProfileById(id);
        EXPECT_EQ(cut.CurrentProfile()->listIndex, id);
      }
    }
  }
}

// The category list is cut to half, emptied or removed. Each time, the built-in list stands in
// with the same names and visibility, the identifiers stay unchanged, and one skipped entry plus a
// log line name ProfileConfig.xml.
TEST(DamagedShippedCatalogue, ADamagedCategoryListRenumbersNoProfile) {
  ProfileCatalogue intact;
  ASSERT_TRUE(intact.Load(test::ProgramDir()));
  for (double keep : {0.5, 0.0, -1.0}) {
    SCOPED_TRACE(keep);
    test::TempDir dir;
    CopyWithCutFile(dir, "ProfileConfig.xml", keep);
    test::LogCapture log;
    ProfileCatalogue cut;
    ASSERT_TRUE(cut.Load(dir.path()));
    EXPECT_EQ(Identifiers(cut), Identifiers(intact));
    ASSERT_EQ(cut.categories.size(), intact.categories.size());
    for (size_t i = 0; i < cut.categories.size(); ++i) {
      EXPECT_EQ(cut.categories[i]->name, intact.categories[i]->name);
      EXPECT_EQ(cut.categories[i]->hasProfiles, intact.categories[i]->hasProfiles);
    }
    ASSERT_EQ(cut.Skipped().size(), 1u);
    EXPECT_EQ(cut.Skipped()[0].path, dir / "profile/ProfileConfig.xml");
    EXPECT_NE(cut.Skipped()[0].reason.find("built into the program"), std::string::npos);
    EXPECT_TRUE(log.Contains("ProfileConfig.xml"));
  }
}

}  // namespace
}  // namespace tarn

// The start-up checks against the build's own program folder and against
// an empty one.
#include "ui/app/runtime_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

#include "app/settings.h"
#include "profiles/profile_catalogue.h"
#include "test_support.h"

namespace tarn {
namespace {

class RuntimeChecksTest : public ::testing::Test {
 protected:
  // Loads the settings from the build's program folder to fill the catalogue; the AppSettings
  // object is discarded and only the catalogue is kept.
  void SetUp() override {
    AppSettings settings;
    LoadSettings(settings, catalogue, test::ProgramDir(), home.path(), static_cast<int64_t>(std::time(nullptr)));
  }
  test::TempDir home;
  ProfileCatalogue catalogue;
};

// Each listed encoder must appear exactly once, even when several profiles share it.
TEST_F(RuntimeChecksTest, TheProfilesNeedTheirEncodersOnce) {
  const std::vector<std::string> encoders = EncodersNeeded(catalogue);
  for (const char* expected : {"libx264", "mpeg4", "h263", "flv", "aac", "libmp3lame"})
    EXPECT_EQ(std::count(encoders.begin(), encoders.end(), expected), 1) << expected;
}

// The build's folder yields no problems. An empty folder yields two: the encoding problem first,
// naming libRIDirud.so, and then the preview problem, naming libTarnPlayer.so.
TEST_F(RuntimeChecksTest, TheBuiltProgramPassesAndAnEmptyFolderFailsBothChecks) {
  EXPECT_TRUE(CheckRuntime(test::ProgramDir(), catalogue).empty());

  test::TempDir empty;
  const std::vector<RuntimeProblem> problems = CheckRuntime(empty.path(), catalogue);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].templateId, kEncodingProblemTemplate);
  EXPECT_NE(problems[0].text.find("libRIDirud.so"), std::string::npos) << problems[0].text;
  EXPECT_EQ(problems[1].templateId, kPreviewProblemTemplate);
  EXPECT_NE(problems[1].text.find("libTarnPlayer.so"), std::string::npos) << problems[1].text;
}

// The missing encoders appear joined by single spaces in the order given.
TEST(RuntimeProblemTextTest, NamesTheMissingEncoders) {
  const std::string text = EncodingProblemText({"libx264", "libmp3lame"}, "");
  EXPECT_NE(text.find("libx264 libmp3lame"), std::string::npos) << text;
}

}  // namespace
}  // namespace tarn

/*
 * Checks link-info lookups against the shipped file and a temporary program folder: keys match
 * regardless of case, a missing file is prompted about, and long values are cut to 255 characters.
 */
#include "app/link_info.h"

#include <gtest/gtest.h>

#include "app/log_message_box.h"
#include "test_support.h"

namespace tarn {
namespace {

TEST(LinkInfo, ReadsTheShippedFile) {
  EXPECT_EQ(ReadLinkInfo(test::ProgramDir(), "Title"), "Tarn Orvane 1.0.0");
  EXPECT_EQ(ReadLinkInfo(test::ProgramDir(), "version"), "1.0.0");  // keys ignore case
  EXPECT_EQ(ReadLinkInfo(test::ProgramDir(), "Home page"), "http://www.tarnsoftware.example/");
  EXPECT_FALSE(ReadLinkInfo(test::ProgramDir(), "Support").empty());
}

TEST(LinkInfo, CutsLongValuesAndReportsAMissingFile) {
  test::TempDir programs;
  test::RecordingPrompt prompt;
  SetMessagePrompt(&prompt);
  const std::vector<std::string>& shown = prompt.shown;
  EXPECT_EQ(ReadLinkInfo(programs.path(), "Title"), "");
  EXPECT_FALSE(TryReadLinkInfo(programs.path(), "Title").has_value());
  SetMessagePrompt(nullptr);
  // Across both lookups above, the missing-file message is recorded just once.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "Cannot find ini file: " + programs.path() + "link.ini!");

  test::WriteFile(programs / "link.ini", "[Link]\nTitle=" + std::string(300, 't') + "\n");
  // A 300-character value comes back as its first 255 characters, and a key absent from the file
  // gives an empty string.
  EXPECT_EQ(ReadLinkInfo(programs.path(), "Title"), std::string(255, 't'));
  EXPECT_EQ(ReadLinkInfo(programs.path(), "Version"), "");
}

}  // namespace
}  // namespace tarn

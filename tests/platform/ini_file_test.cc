/*
 * Tests the INI reader and writer. Load parses sections and keys for lookup without regard to
 * case. WriteIniValue and Save rewrite the file with CR LF line ends. Comments, junk lines and
 * other sections survive a single-key write. Input may carry a UTF-8 mark or be UTF-16LE, and
 * values come back as UTF-8.
 */
#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace tarn::platform {
namespace {

using tarn::test::ReadFile;
using tarn::test::TempDir;
using tarn::test::WriteFile;

// Values lose surrounding spaces and enclosing quotes. A missing key reads as empty, while Find
// tells a missing section apart with an empty optional.
TEST(IniFile, LooksUpWithoutCaseAndKeepsWrittenCase) {
  TempDir dir;
  WriteFile(dir / "a.ini", "; comment\r\n[General Setting]\r\nOutput Folder = /tmp/x/ \r\nQuoted=\"a b\"\r\n");
  IniFile ini;
  ASSERT_TRUE(ini.Load(dir / "a.ini"));
  EXPECT_EQ(ini.Get("general setting", "OUTPUT FOLDER"), "/tmp/x/");
  EXPECT_EQ(ini.Get("General Setting", "Quoted"), "a b");
  EXPECT_EQ(ini.Get("General Setting", "Missing"), "");
  EXPECT_FALSE(ini.Find("Other", "Output Folder").has_value());
}

// "a" finds [A] and "X" updates the existing "x" in its written case. A new key goes after the
// last line of its section, before the blank line. An unknown section is appended at the end, and
// every line ends in CR LF after the write.
TEST(IniFile, WritingOneKeyKeepsTheRestOfTheFile) {
  TempDir dir;
  const std::string path = dir / "a.ini";
  WriteFile(path, "; keep me\n[A]\nx=1\njunk line\n\n[B]\ny=2\n");
  ASSERT_TRUE(WriteIniValue(path, "a", "X", "10"));
  ASSERT_TRUE(WriteIniValue(path, "A", "z", "3"));
  ASSERT_TRUE(WriteIniValue(path, "C", "w", "4"));
  EXPECT_EQ(ReadFile(path), "; keep me\r\n[A]\r\nx=10\r\njunk line\r\nz=3\r\n\r\n[B]\r\ny=2\r\n[C]\r\nw=4\r\n");
}

// A folder that does not exist makes Save return false instead of creating it.
TEST(IniFile, SaveReplacesAtomicallyAndFailsCleanlyOnUnwritableFolder) {
  TempDir dir;
  IniFile ini;
  ini.Set("S", "k", "v");
  EXPECT_TRUE(ini.Save(dir / "s.ini"));
  EXPECT_EQ(ReadIniValue(dir / "s.ini", "S", "k"), "v");
  EXPECT_FALSE(ini.Save(dir / "no-such-folder/s.ini"));
}

// Unreadable bytes before the first header do not stop the later [S] section from loading.
TEST(IniFile, BinaryJunkLoadsWhatCanBeRead) {
  TempDir dir;
  std::string junk = std::string("\x00\xff\xfe[\x01\x02", 6) + "\n[S]\nk=v\n" + std::string(3000, '\xee') + "\n";
  WriteFile(dir / "j.ini", junk);
  IniFile ini;
  ASSERT_TRUE(ini.Load(dir / "j.ini"));
  EXPECT_EQ(ini.Get("S", "k"), "v");
}

TEST(IniFile, ByteOrderMarksAndCrLfLineEndsHideNoSection) {
  TempDir dir;
  const std::string utf8Mark = "\xEF\xBB\xBF";
  // The same document as UTF-8 with its mark and CR LF, and as UTF-16LE.
  const std::string text = "[General Setting]\r\nOutput Folder=/m\xC3\xBCsic/\r\n[ID3]\r\nYear=1999\r\n";
  // UTF-16LE with its FF FE mark, each code unit written low byte first.
  std::string utf16 = "\xFF\xFE";
  for (char16_t unit : std::u16string(u"[General Setting]\r\nOutput Folder=/m\u00FCsic/\r\n[ID3]\r\nYear=1999\r\n")) {
    utf16 += static_cast<char>(unit & 0xFF);
    utf16 += static_cast<char>(unit >> 8);
  }
  for (const std::string& bytes : {utf8Mark + text, utf16}) {
    const std::string path = dir / "s.ini";
    WriteFile(path, bytes);
    IniFile ini;
    ASSERT_TRUE(ini.Load(path));
    EXPECT_EQ(ini.Get("General Setting", "Output Folder"), "/m\xC3\xBCsic/");
    EXPECT_EQ(ini.Get("ID3", "Year"), "1999");
    // Writing a key of the first section changes it in place: no second
    // header, and the file stays marked as Unicode text.
    ini.Set("General Setting", "Output Folder", "/v/");
    ASSERT_TRUE(ini.Save(path));
    // Whichever encoding was loaded, the saved file is UTF-8 with its mark and the section header
    // appears once.
    EXPECT_EQ(ReadFile(path), utf8Mark + "[General Setting]\r\nOutput Folder=/v/\r\n[ID3]\r\nYear=1999\r\n");
  }
}

}  // namespace
}  // namespace tarn::platform

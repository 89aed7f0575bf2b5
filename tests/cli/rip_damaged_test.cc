// "rip" on damaged copies of the authored discs: the conversion skips what
// cannot be read and keeps the rest, and says how much of the title is
// missing (the result line, the JSON result, exit status 3) and where (the
// log). The outputs are read back with ffprobe.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include "test_support.h"

namespace tarn {
namespace {

const std::string kDiscs = TARN_TEST_DISCS_DIR;
constexpr const char* kH264Profile = "61";  // MP4, H.264 320x240 at 15 fps with AAC
constexpr double kShortTitleOne = 59.92;    // "short" title 1

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

struct RunResult {
  int status = -1;
  std::string out, err;
};

RunResult Shell(const std::string& command) {
  test::TempDir io;
  const int raw = std::system(("(" + command + ") >" + io / "out" + " 2>" + io / "err" + " </dev/null").c_str());
  RunResult r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = test::ReadFile(io / "out");
  r.err = test::ReadFile(io / "err");
  return r;
}

double OutputSeconds(const std::string& file) {
  const RunResult r = Shell("ffprobe -v error -show_entries format=duration -of csv=p=0 " + Quote(file));
  return r.out.empty() ? -1.0 : std::atof(r.out.c_str());
}

// A copy of "short" whose VOB holds 1 MiB of zeros from its middle on
// (inside title 1), as a disc with an unreadable stretch reads.
std::string ZerosInTheMiddleOfAVob(const test::TempDir& work) {
  const std::string disc = work / "zeros";
  std::filesystem::copy(kDiscs + "short", disc, std::filesystem::copy_options::recursive);
  const std::string vob = disc + "/VIDEO_TS/VTS_01_1.VOB";
  const auto size = std::filesystem::file_size(vob);
  std::fstream file(vob, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(static_cast<std::streamoff>(size / 2));
  const std::vector<char> zeros(1 << 20, '\0');
  file.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
  return disc;
}

// "short" as an ISO image cut to half its size: title 1 runs past the cut.
std::string IsoCutInHalf(const test::TempDir& work) {
  const std::string iso = work / "short.iso";
  const RunResult made = Shell("genisoimage -quiet -dvd-video -o " + Quote(iso) + " " + Quote(kDiscs + "short"));
  if (made.status != 0) return {};
  std::filesystem::resize_file(iso, std::filesystem::file_size(iso) / 2);
  return iso;
}

TEST(RipDamagedDisc, SaysHowMuchOfTheTitleIsMissingAndWhere) {
  struct Case {
    const char* name;
    std::string (*damage)(const test::TempDir&);
    bool json;
  } cases[] = {
      {"zeros in the middle of a VOB", ZerosInTheMiddleOfAVob, true},
      {"ISO image cut in half", IsoCutInHalf, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir work;
    const std::string disc = c.damage(work);
    ASSERT_FALSE(disc.empty());
    const std::string out = work / "out/";
    const RunResult r = Shell("TARN_ORVANE_HOME=" + Quote(work / "home") + " " + test::ProgramDir() +
                              "tarn-orvane-cli --verbose rip " + Quote(disc) + " --title 1 --yes --profile " +
                              kH264Profile + " --output-folder " + Quote(out) + (c.json ? " --json" : ""));
    EXPECT_EQ(r.status, 3) << r.out << r.err;

    std::smatch m;
    double missing = -1.0;
    std::string file;
    if (c.json) {
      ASSERT_TRUE(std::regex_search(r.out, m,
                                    std::regex(R"re("status":"Incomplete","output":"([^"]+)",.*"missingSeconds":([0-9.]+))re")))
          << r.out;
    } else {
      ASSERT_TRUE(std::regex_search(
          r.out, m, std::regex(R"re((?:^|\n)Incomplete (.+) \(([0-9.]+) s of the title could not be read from the disc\))re")))
          << r.out;
    }
    file = m[1];
    missing = std::atof(m[2].str().c_str());
    // The damage costs whole seconds, and what the output lacks is what the
    // result says is missing.
    EXPECT_GT(missing, 2.0);
    EXPECT_LT(missing, kShortTitleOne - 5.0);
    EXPECT_NEAR(OutputSeconds(file) + missing, kShortTitleOne, 1.0) << file;
    // The log names the stretch of the title that is missing.
    EXPECT_TRUE(std::regex_search(r.err, std::regex(R"(No picture of the title from 0:00:\d\d\.\d\d to )"))) << r.err;
  }
}

}  // namespace
}  // namespace tarn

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

#include "test_paths.h"
#include "test_support.h"

namespace tarn {
namespace {

const std::string kDiscs = TARN_TEST_DISCS_DIR;
constexpr const char* kH264Profile = "61";  // MP4, H.264 320x240 at 15 fps with AAC
constexpr double kShortTitleOne = 59.92;    // "short" title 1

using test::Quote;
using test::RunResult;
using test::Shell;

double OutputSeconds(const std::string& file) {
  const RunResult r = Shell("ffprobe -v error -show_entries format=duration -of csv=p=0 " + Quote(file));
  return r.out.empty() ? -1.0 : std::atof(r.out.c_str());
}

// A damaged copy and the seconds of title 1 its damage can cost: at least
// `least`, at most `most`.
struct Damaged {
  std::string disc;
  double least = 0.0, most = 0.0;
};

// 1 MiB of zeros in the middle of the VOB: they reach the end of title 1.
Damaged ZerosToTheEndOfTitleOne(const test::TempDir& work) {
  const test::ZeroedCopy copy = test::ShortWithZeros(work, kDiscs, 0.5, kShortTitleOne);
  return {copy.disc, copy.least, copy.most};
}

// 1 MiB of zeros a fifth into the VOB: title 1 goes on after them, and so
// must the conversion (the clock jumps the gap instead of waiting it out).
Damaged ZerosInTheMiddleOfTitleOne(const test::TempDir& work) {
  const test::ZeroedCopy copy = test::ShortWithZeros(work, kDiscs, 0.2, kShortTitleOne);
  if (copy.resume >= kShortTitleOne - 10.0) return {};  // the zeros must leave a readable rest
  return {copy.disc, copy.least, copy.most};
}

// "short" as an ISO image cut to half its size: title 1 runs past the cut.
Damaged IsoCutInHalf(const test::TempDir& work) {
  const std::string iso = work / "short.iso";
  const RunResult made = Shell("genisoimage -quiet -dvd-video -o " + Quote(iso) + " " + Quote(kDiscs + "short"));
  if (made.status != 0) return {};
  std::filesystem::resize_file(iso, std::filesystem::file_size(iso) / 2);
  // The cut lies well past the middle of title 1 (the VOB fills most of the image).
  return {iso, 2.0, kShortTitleOne - 30.0};
}

TEST(RipDamagedDisc, SaysHowMuchOfTheTitleIsMissingAndWhere) {
  struct Case {
    const char* name;
    Damaged (*damage)(const test::TempDir&);
    bool json;
  } cases[] = {
      {"zeros to the end of title 1", ZerosToTheEndOfTitleOne, true},
      {"zeros in the middle of title 1", ZerosInTheMiddleOfTitleOne, false},
      {"ISO image cut in half", IsoCutInHalf, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir work;
    const Damaged damaged = c.damage(work);
    const std::string& disc = damaged.disc;
    ASSERT_FALSE(disc.empty());
    ASSERT_GE(damaged.least, 2.0);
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
    // The damage costs what it covers (give or take a picture or two at
    // its edges) and no more: reading goes on at the first VOBU after it.
    // What the output lacks is what the result says is missing.
    EXPECT_GE(missing, damaged.least - 0.2);
    EXPECT_LE(missing, damaged.most + 0.2);
    EXPECT_NEAR(OutputSeconds(file) + missing, kShortTitleOne, 1.0) << file;
    // The log names the stretch of the title that is missing.
    EXPECT_TRUE(std::regex_search(r.err, std::regex(R"(No picture of the title from 0:00:\d\d\.\d\d to )"))) << r.err;
  }
}

}  // namespace
}  // namespace tarn

// "rip": the title ripper's batch run from the command line, with the real
// engine, encoder and post-processing on the authored discs, the outputs
// read back with ffprobe.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <thread>

#include "test_paths.h"
#include "test_support.h"

namespace tarn {
namespace {

// Disc names are joined to this directory with no separator, so kDiscs + "feature" is already a
// full path.
const std::string kDiscs = TARN_TEST_DISCS_DIR;
// MP4, H.264 320x240 at 15 fps with AAC.
constexpr const char* kH264Profile = "61";
// One picture's length at the profile's 15 fps, about 0.0667 s; the duration checks allow this
// plus 1 ms, so an output may be off by one picture and still pass.
constexpr double kPicture = 1.0 / 15;

using test::Quote;
using test::RunResult;
using test::Shell;

// Runs the rip subcommand through the shell with the program's home and the videos folder inside
// the test's own temporary folder, so settings and default outputs stay there. Only the home paths
// are quoted here: callers pass args as raw shell words and quote their own paths.
RunResult Rip(const test::TempDir& home, const std::string& args) {
  return Shell("TARN_ORVANE_HOME=" + Quote(home.path()) + " XDG_VIDEOS_DIR=" + Quote(home / "videos") + " " +
               test::ProgramDir() + "tarn-orvane-cli rip " + args);
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Collects the lines that start with prefix, with the prefix cut off; rfind(prefix, 0) == 0 is a
// starts-with test. With prefix "Completed ", the line "Completed /t/out/feature[4].mp4" gives
// "/t/out/feature[4].mp4".
std::vector<std::string> Lines(const std::string& text, const std::string& prefix) {
  std::vector<std::string> found;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) == 0) found.push_back(line.substr(prefix.size()));
  return found;
}

// Asks ffprobe about one stream ("v:0" or "a:0"). The output format prints bare key=value lines,
// which are split at the first '='. A missing file gives an empty map, and the tests' at() calls
// then throw.
std::map<std::string, std::string> Probe(const std::string& file, const std::string& stream) {
  const RunResult r = Shell("ffprobe -v error -select_streams " + stream +
                      " -show_entries stream=codec_name,width,height,duration -of default=nw=1 " + Quote(file));
  std::map<std::string, std::string> values;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);)
    if (const size_t eq = line.find('='); eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
  return values;
}

// -1 when ffprobe gave no duration, which no EXPECT_NEAR around 20 or 7 accepts.
double Seconds(const std::map<std::string, std::string>& values) {
  const auto it = values.find("duration");
  return it == values.end() ? -1 : std::atof(it->second.c_str());
}

// With an error_code the iterator does not throw, so a folder that was never made counts as 0
// entries. The zero checks rely on this.
size_t Entries(const std::string& folder) {
  size_t n = 0;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
       ++it)
    ++n;
  return n;
}

// Every case shares one home, so the checks after the loop cover all the runs. No output folder
// and no Settings.ini may appear: each problem must be found before the program creates anything.
TEST(RipCommand, UsageProblemsAreOneLineWithStatusTwoAndWriteNothing) {
  test::TempDir home;
  const std::string out = home / "out/";
  const std::string feature = kDiscs + "feature --output-folder " + Quote(out) + " ";
  struct Case {
    std::string args;
    std::string says;
  } cases[] = {
      {"", "rip needs a disc"},
      {feature + "--title 0", "--title needs a title number"},
      {feature + "--profile 61 --video-size 1x1", "--video-size must be one of: 176x144, 320x240"},
      {feature + "--profile 99999", "no profile 99999"},
      {feature + "--title 4 --audio 1", "title 4 has no audio stream 1 (it has: 0 English AC3 2ch, 2 Espa"},
      {feature + "--start 10 --end 5", "--end must lie after --start"},
      {feature + "--title 4 --start 25", "--start lies beyond the end of title 4"},
      // A crop is checked against the picture the disc's tables give, before anything starts.
      {feature + "--title 1 --crop 0,0,5000,5000",
       "the crop 0,0 5000x5000 reaches outside the 352x288 picture (title 1)"},
      {kDiscs + "ntsc --output-folder " + Quote(out) + " --title 1 --crop 0,1,352,240",
       "the crop 0,1 352x240 reaches outside the 352x240 picture (title 1)"},
      {kDiscs + "avsync --output-folder " + Quote(out) + " --title 1 --crop 8,0,720,576",
       "the crop 8,0 720x576 reaches outside the 720x576 picture (title 1)"},
      {feature + "--aspect wide", "--aspect needs keep or zoom"},
      {feature + "--frobnicate 1", "unknown rip option --frobnicate"},
      {feature + "--frobnicate", "unknown rip option --frobnicate"},  // last, without a value
      {feature + "--title", "--title needs a value"},
      {kDiscs + "short", "no title to convert"},
      {Quote(home / "nothing-here"), "is not a valid DVD source"},
  };
  // Each problem must exit with status 2, print nothing to stdout, and name itself on stderr.
  for (const Case& c : cases) {
    const RunResult r = Rip(home, c.args);
    EXPECT_EQ(r.status, 2) << c.args << "\n" << r.err;
    EXPECT_TRUE(r.out.empty()) << c.args;
    EXPECT_TRUE(Has(r.err, c.says)) << c.args << ": " << r.err;
  }
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_FALSE(std::filesystem::exists(home / "Settings.ini"));
}

// Title 4 of "feature" lasts 20 s. Both streams must keep that length within one picture.
TEST(RipCommand, ConvertsTheTitleToThePictureWithTheProfile) {
  test::TempDir home;
  const std::string out = home / "out/";
  // --verbose: the program's log goes to stderr, which a failure prints (once,
  // on a loaded machine, the title seek here gave up after its ten attempts).
  const RunResult r =
      Rip(home, kDiscs + "feature --title 4 --yes --profile " + kH264Profile + " --output-folder " + Quote(out) +
                    " --verbose");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const auto completed = Lines(r.out, "Completed ");
  ASSERT_EQ(completed.size(), 1u) << r.out;
  // The output is named after the disc folder and the title number in brackets.
  EXPECT_EQ(completed[0], out + "feature[4].mp4");
  const auto video = Probe(completed[0], "v:0");
  const auto audio = Probe(completed[0], "a:0");
  EXPECT_EQ(video.at("codec_name"), "h264");
  EXPECT_EQ(video.at("width"), "320");
  EXPECT_EQ(video.at("height"), "240");
  EXPECT_EQ(audio.at("codec_name"), "aac");
  EXPECT_NEAR(Seconds(video), 20.0, kPicture + 1e-3);
  EXPECT_NEAR(Seconds(audio), 20.0, kPicture + 1e-3);
  // Exactly one entry, so no temporary or side file is left next to the movie.
  EXPECT_EQ(Entries(out), 1u);
}

// A file already holds the plain name. The new output must take the "_0" name and leave "precious"
// untouched. --start 5 and --end 00:00:12 give 12 - 5 = 7 s, and both plain seconds and clock form
// are accepted.
TEST(RipCommand, ATrimmedRangeLastsItsLengthAndNeverOverwrites) {
  test::TempDir home;
  const std::string out = home / "out/";
  std::filesystem::create_directories(out);
  test::WriteFile(out + "feature[1].mp4", "precious");
  const RunResult r = Rip(home, kDiscs + "feature --title 1 --start 5 --end 00:00:12 --yes --json --profile " +
                              kH264Profile + " --output-folder " + Quote(out));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(test::ReadFile(out + "feature[1].mp4"), "precious");
  const std::string file = out + "feature[1]_0.mp4";
  EXPECT_TRUE(Has(r.out, "\"results\":[{\"title\":1,\"status\":\"Completed\",\"output\":\"" + file + "\"")) << r.out;
  EXPECT_NEAR(Seconds(Probe(file, "v:0")), 7.0, kPicture + 1e-3);
  EXPECT_NEAR(Seconds(Probe(file, "a:0")), 7.0, kPicture + 1e-3);
}

// Title 9 fails, yet title 1, listed after it, still completes. Any failed title makes the exit
// status 1, not 2, because the options themselves were valid.
TEST(RipCommand, FailedTitlesAreReportedAndTheBatchGoesOn) {
  test::TempDir home;
  const std::string out = home / "out/";
  const RunResult r = Rip(home, kDiscs + "feature --title 9 --title 1 --end 3 --yes --output-folder " + Quote(out));
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_EQ(Lines(r.out, "Failed "), std::vector<std::string>{"9 the disc has no title 9 (its title table lists 4)"});
  EXPECT_EQ(Lines(r.out, "Completed ").size(), 1u) << r.out;

  // A folder that cannot be made: every job fails at once, nothing is written.
  test::WriteFile(home / "file", "");
  // A regular file stands where a folder would have to be made, so "file/out" can never be
  // created. The message names the folder with a trailing slash.
  const RunResult blocked = Rip(home, kDiscs + "feature --title 1 --yes --output-folder " + Quote(home / "file/out"));
  EXPECT_EQ(blocked.status, 1);
  EXPECT_EQ(Lines(blocked.out, "Failed "),
            std::vector<std::string>{"1 cannot write to the output folder " + home / "file/out/"});
}

// A stop by Ctrl-C or SIGTERM ends as shells expect of a program a signal
// ended (128 + the signal), not as a failed title.
TEST(RipCommand, AnInterruptStopsTheJobAndLeavesNoPartialFile) {
  // The expected status is 128 plus the signal number: SIGINT 2 gives 130 and SIGTERM 15 gives
  // 143.
  for (const auto& [signal, status] : {std::pair{SIGINT, 130}, std::pair{SIGTERM, 143}}) {
    SCOPED_TRACE(signal);
    test::TempDir home;
    const std::string out = home / "out/";
    test::TempDir io;
    // The child points stdout and stderr at files and execs the program directly, with no shell in
    // between, so kill() reaches the program itself. _exit(127) runs only if execl fails, and it
    // skips the parent's exit handlers copied into the child.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      setenv("TARN_ORVANE_HOME", home.path().c_str(), 1);
      const int o = open((io / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int e = open((io / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(o, 1);
      dup2(e, 2);
      const std::string cli = test::ProgramDir() + "tarn-orvane-cli";
      const std::string disc = kDiscs + "feature";
      execl(cli.c_str(), cli.c_str(), "rip", disc.c_str(), "--title", "1", "--yes", "--output-folder", out.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    // Stop once the encode runs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Polls stderr every 50 ms for up to 30 s. The extra 1.5 s lets the encode write something, so
    // the stop has a partial output to clean up. If the deadline passes, the signal is still sent
    // and the checks below decide.
    while (!Has(test::ReadFile(io / "err"), "Converting ") && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    kill(pid, signal);
    int raw = 0;
    waitpid(pid, &raw, 0);
    // WIFEXITED holds only if the program handles the signal and exits by itself; a process the
    // signal ended outright would fail here.
    ASSERT_TRUE(WIFEXITED(raw)) << test::ReadFile(io / "err");
    EXPECT_EQ(WEXITSTATUS(raw), status);
    EXPECT_EQ(Lines(test::ReadFile(io / "out"), "Failed "), std::vector<std::string>{"1 stopped by the user"});
    EXPECT_TRUE(Has(test::ReadFile(io / "err"), "Mission Stopped!"));
    // No finished, partial or temporary file may remain; a folder never created also counts 0.
    EXPECT_EQ(Entries(out), 0u);
  }
}

}  // namespace
}  // namespace tarn

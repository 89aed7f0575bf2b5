/*
 * Tests the helpers that name a job's files and check its settings. MakeUniquePath counts a suffix
 * after the last "_" until no file or folder holds the name. ComposeRecorderPath fills the
 * settings' name and path. EncoderTargetPath picks a temporary file for some formats. Further
 * cases cover the thumbnail, page and scratch names, ordering of time codes, and the trim and crop
 * checks of a RipJob.
 */
#include "jobs/output_naming.h"

#include <gtest/gtest.h>

#include "app/settings.h"
#include "jobs/rip_job.h"
#include "jobs/timecode.h"
#include "test_support.h"

namespace tarn {
namespace {

using test::TempDir;
using test::WriteFile;

// The table fixes the counting rules. A number after the last "_" is read as a whole and raised by
// one, dropping leading zeros ("Clip_007" to "Clip_8"). A count beyond 64-bit range still carries
// over. A base with no number gets "_0" appended.
TEST(MakeUniquePath, CountsOnUntilTheNameIsFree) {
  TempDir dir;
  struct Case {
    std::vector<std::string> existing;
    std::string asked;
    std::string expected;
  } cases[] = {
      {{}, "Film[1].mp4", "Film[1].mp4"},
      {{"Film[1].mp4"}, "Film[1].mp4", "Film[1]_0.mp4"},
      {{"Film[1].mp4", "Film[1]_0.mp4"}, "Film[1].mp4", "Film[1]_1.mp4"},
      {{"Film_x3.mp4"}, "Film_x3.mp4", "Film_x3_0.mp4"},
      {{"Film_.mp4"}, "Film_.mp4", "Film_1.mp4"},
      {{"a.mp4"}, "a.mp4", "a_0.mp4"},
      {{"_.mp4"}, "_.mp4", "__0.mp4"},             // one-character base: "_0" is appended
      {{"Clip_007.flv"}, "Clip_007.flv", "Clip_8.flv"},
      {{"T_99999999999999999999.mp4"}, "T_99999999999999999999.mp4", "T_100000000000000000000.mp4"},
      {{"My.Film.mp4"}, "My.Film.mp4", "My.Film_0.mp4"},
      // Only the text after the last "_" counts: the first "_" is part of the name.
      {{"My_Film_2.mp4"}, "My_Film_2.mp4", "My_Film_3.mp4"},
      {{"My_Film_2.mp4", "My_Film_3.mp4"}, "My_Film_2.mp4", "My_Film_4.mp4"},
  };
  // Each case gets its own folder, so the files one case creates never take a name another case
  // expects.
  for (const auto& c : cases) {
    TempDir d;
    for (const auto& e : c.existing) WriteFile(d / e, "x");
    EXPECT_EQ(MakeUniquePath(d / c.asked), d / c.expected) << c.asked;
  }
}

// The dot in "v1.2" belongs to the folder, so the count goes before the file's own ".mp4" and not
// into the folder name.
TEST(MakeUniquePath, FolderWithDotsAndExistingFolderName) {
  TempDir dir;
  WriteFile(dir / "v1.2/Film.mp4", "x");
  EXPECT_EQ(MakeUniquePath(dir / "v1.2/Film.mp4"), dir / "v1.2/Film_0.mp4");
  // A folder of that name counts as existing too: never hand out its path.
  WriteFile(dir / "Movie.mp4/inside", "x");
  EXPECT_EQ(MakeUniquePath(dir / "Movie.mp4"), dir / "Movie_0.mp4");
}

// An empty outputName is filled with "Unknow" and kept in the settings. A later call with a set
// name writes the uniquified result back into outputPath. Passing true resets the name to "Unknow"
// even after it was set.
TEST(RecorderPath, EmptyStemOrResetGivesUnknowAndIsMadeUnique) {
  TempDir dir;
  AppSettings s;
  s.outputFolder = dir.path();
  EXPECT_EQ(ComposeRecorderPath(s, "3gp", false), dir / "Unknow.3gp");
  EXPECT_EQ(s.outputName, "Unknow");
  s.outputName = "MOVIE";
  WriteFile(dir / "MOVIE.mp4", "x");
  EXPECT_EQ(ComposeRecorderPath(s, "mp4", false), dir / "MOVIE_0.mp4");
  EXPECT_EQ(s.outputPath, dir / "MOVIE_0.mp4");
  EXPECT_EQ(ComposeRecorderPath(s, "mp4", true), dir / "Unknow.mp4");
  EXPECT_EQ(s.outputName, "Unknow");
}

// Per the table, 3gp/3g2 with AMR audio write to temp.3gp/temp.3g2 in the folder. Audio-only
// formats (au, amr, m4a, wav) write to temp.mp3, and swf to temp.swf. Every other pair writes
// straight to the final path d.
TEST(EncoderTargetPath, TemporaryFileByFormatAndAudioCodec) {
  const std::string f = "/out/", d = "/out/Film[1].x";
  struct Case {
    const char* format;
    const char* audio;
    std::string expected;
  } cases[] = {
      {"3ggp", "amr_nb", f + "temp.3gp"}, {"3ggp2", "amr_nb", f + "temp.3g2"}, {"3ggp", "aac", d},
      {"au", "pcm_mulaw", f + "temp.mp3"}, {"amr", "amr_nb", f + "temp.mp3"}, {"m4a", "aac", f + "temp.mp3"},
      {"wav", "pcm_s16le", f + "temp.mp3"}, {"swf", "mp3", f + "temp.swf"},  {"flv", "mp3", d},
      {"mp4", "aac", d},                   {"psp-avc", "aac", d},
  };
  for (const auto& c : cases) EXPECT_EQ(EncoderTargetPath(f, c.format, c.audio, d), c.expected) << c.format;
}

// Only the text after the last dot is replaced, so "My.Film" keeps its inner dot.
TEST(SideFiles, ThumbnailPageAndScratchNames) {
  EXPECT_EQ(ThumbnailPath("/out/Film[1].mp4"), "/out/Film[1].THM");
  EXPECT_EQ(ThumbnailPath("/out/My.Film.mp4"), "/out/My.Film.THM");
  EXPECT_EQ(HtmlPagePath("/out/", "/out/Film[1]_0.flv"), "/out/Film[1]_0.html");
  EXPECT_EQ(HtmlMovieName("/out/Film[1]_0.swf", "swf"), "Film[1]_0.swf");
  EXPECT_EQ(FileNamePart("/out/Film[1].mp4"), "Film[1].mp4");
  EXPECT_EQ(ScratchFilePath("/home/u/.config/tarn-orvane/"), "/home/u/.config/tarn-orvane/tarn.drp");

  // An existing scratch file is cut and refilled with exactly 2048 zero bytes. A missing folder
  // makes the call fail rather than create it.
  TempDir dir;
  WriteFile(dir / "tarn.drp", "old contents that are longer");
  ASSERT_TRUE(CreateScratchFile(dir / "tarn.drp"));
  EXPECT_EQ(test::ReadFile(dir / "tarn.drp"), std::string(2048, '\0'));
  EXPECT_FALSE(CreateScratchFile(dir / "missing/tarn.drp"));
}

// Fields are hours, minutes, seconds, frames; the result is -1, 0 or 1. For example, 1:00:00 frame
// 0 beats 0:59:59 frame 29 because the whole seconds differ, and frames decide only when those are
// equal.
TEST(CompareTimecode, WholeSecondsFirstThenFrames) {
  struct Case {
    DVD_HMSF_TIMECODE a, b;
    int expected;
  } cases[] = {
      {{0, 10, 0, 0}, {0, 9, 59, 25}, 1},
      {{0, 10, 0, 3}, {0, 10, 0, 1}, 1},
      {{0, 10, 0, 1}, {0, 10, 0, 3}, -1},
      {{1, 0, 0, 0}, {0, 59, 59, 29}, 1},
      {{0, 0, 5, 7}, {0, 0, 5, 7}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(CompareTimecode(c.a, c.b), c.expected);
}

// An end 0.05 s short of the full end still counts as untrimmed, while a start of 0.2 s counts as
// trimmed. A single non-zero crop edge marks the job as cropped.
TEST(RipJob, TrimmedAndCropFlags) {
  RipJob job;
  job.fullEnd = job.trimmedEnd = 100.0;
  EXPECT_EQ(IsTrimmed(job), 0);
  job.trimmedEnd = 99.95;
  EXPECT_EQ(IsTrimmed(job), 0);
  job.trimmedStart = 0.2;
  EXPECT_EQ(IsTrimmed(job), 1);
  EXPECT_EQ(IsCropped(job), 0);
  job.cropBottom = 4;
  EXPECT_EQ(IsCropped(job), 1);
}

// Start equal to end and end before start are both refused, while a range of 0.1 s passes. The
// crop fields are edges: width is right minus left and height is bottom minus top. For example,
// 8,40,712,577 gives 704x537, and 40+537=577 passes the 576 rows. Right below left gives a
// negative width and its own message. All zeros means no crop.
TEST(RipJob, RangesThatHoldNothingAndCropsOutsideThePictureAreRefused) {
  RipJob job;
  job.fullEnd = 60;
  job.trimmedStart = job.trimmedEnd = 12.5;
  EXPECT_EQ(RangeProblem(job), "Invalid, Start time = End time!");
  job.trimmedEnd = 10;
  EXPECT_NE(RangeProblem(job), "");
  job.trimmedEnd = 12.6;
  EXPECT_EQ(RangeProblem(job), "");

  struct Case {
    int32_t left, top, right, bottom;
    std::string problem;
  } cases[] = {
      {0, 0, 0, 0, ""},
      {8, 40, 712, 536, ""},  // a crop below the top edge that ends at the picture's bottom
      {8, 40, 712, 577, "the crop 8,40 704x537 reaches outside the 720x576 picture"},
      {0, 0, 5000, 5000, "the crop 0,0 5000x5000 reaches outside the 720x576 picture"},
      {100, 40, 50, 300, "the crop 100,40 -50x260 is not a rectangle of the picture"},
  };
  for (const Case& c : cases) {
    job.cropLeft = c.left;
    job.cropTop = c.top;
    job.cropRight = c.right;
    job.cropBottom = c.bottom;
    EXPECT_EQ(CropProblem(job, 720, 576), c.problem);
  }
}

}  // namespace
}  // namespace tarn

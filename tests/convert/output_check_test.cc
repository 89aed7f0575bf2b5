// An output is judged by what it holds, not by its size.
#include "convert/output_check.h"

#include <gtest/gtest.h>

#include "media_fixture.h"
#include "test_support.h"

namespace tarn {
namespace {

TEST(JudgeOutput, WhatTheFileHoldsDecides) {
  test::TempDir d;
  // Ten seconds of small, still pictures with sound: valid, and far below 100 KB.
  ASSERT_TRUE(test::MakeMedia(d / "small.mp4", "-f lavfi -i color=c=blue:size=128x96:rate=15 -f lavfi -i "
                                               "sine=frequency=440:sample_rate=22050 -t 10 -c:v mpeg4 -b:v 8k "
                                               "-c:a aac -b:a 16k"));
  // The MP3 has sound and no picture, so the table below uses it twice: usable when no video is
  // wanted, rejected when video is.
  ASSERT_TRUE(test::MakeMedia(d / "sound.mp3", "-f lavfi -i sine=frequency=440 -t 3 -c:a libmp3lame"));
  // An SWF file states no length: its packets tell it.
  ASSERT_TRUE(test::MakeMedia(d / "clip.swf", "-f lavfi -i color=c=blue:size=128x96:rate=25 -f lavfi -i "
                                              "sine=frequency=440:sample_rate=22050 -t 4 -c:v flv1 "
                                              "-c:a libmp3lame -f swf"));
  test::WriteFile(d / "empty.mp4", "");
  // 200000 identical bytes make a file far larger than the small valid MP4 that still cannot be
  // parsed, so rejecting it shows size alone does not decide.
  test::WriteFile(d / "junk.mp4", std::string(200000, '\x5a'));

  const OutputVerdict small = JudgeOutput(d / "small.mp4", true, true);
  EXPECT_TRUE(small.usable) << small.reason;
  // The usable output stays under 100 KiB, so no size floor rejects it.
  EXPECT_LT(small.bytes, 100 * 1024);
  EXPECT_NEAR(small.seconds, 10.0, 0.2);
  const OutputVerdict swf = JudgeOutput(d / "clip.swf", true, true);
  EXPECT_TRUE(swf.usable) << swf.reason;
  EXPECT_NEAR(swf.seconds, 4.0, 0.2);

  struct Case {
    std::string file;
    bool wantVideo;
    bool usable;
    std::string reason;
  } cases[] = {
      {"sound.mp3", false, true, ""},
      {"sound.mp3", true, false, "the output has no picture"},
      {"empty.mp4", true, false, "the conversion wrote nothing"},
      {"missing.mp4", true, false, "the conversion wrote nothing"},
      {"junk.mp4", true, false, "the output cannot be read as a media file"},
  };
  // missing.mp4 is never written, and it gets the same verdict as the empty file.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const OutputVerdict v = JudgeOutput(d / c.file, c.wantVideo, true);
    EXPECT_EQ(v.usable, c.usable);
    // Only a prefix of the reason is compared, so a verdict may add details after it; the empty
    // expected reason matches any text.
    EXPECT_EQ(v.reason.substr(0, c.reason.size()), c.reason);
  }
}

}  // namespace
}  // namespace tarn

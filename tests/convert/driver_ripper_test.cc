// The ripper thread: one batch row from its unique destination through the
// encode to the row's result, with the stand-in encoder forcing the outcome.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "jobs/output_naming.h"

#include "app/settings.h"
#include "app/user_messages.h"
#include "convert/encoder_library.h"
#include "convert/output_frame.h"
#include "jobs/rip_job.h"
#include "convert/stop_procedure.h"
#include "driver_fixture.h"
#include "playback/core_position.h"

namespace tarn {
namespace {

using test::DriverBench;
using Ids = std::vector<uint32_t>;

// The fixture adds nothing to DriverBench. Each test drives RipperThreadMain through its Run and
// then reads what the bench collected: the messages in seen_, the encoder calls in encodes_, the
// formats handed to the post step in postProcessed_, and the core's crop in crop_.
class RipperThread : public DriverBench {};

// Returns the names of the folder's direct entries as a set, so the order of iteration doesn't
// matter. Entries whose names start with a dot, such as the .part files, are listed too, so a
// leftover temporary file makes the comparison fail.
std::set<std::string> FolderNames(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename());
  return names;
}

// The two rows show where the size verdict falls. An output of 0 bytes fails the job (wparam 1),
// while a single byte already counts as completed (wparam 0).
TEST_F(RipperThread, TheOutputsVerdictDecidesBetweenFailedAndCompleted) {
  struct Case {
    long long bytes;
    bool good;
  } cases[] = {{0, false}, {1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    // The fixture is built once for the whole test, so the messages and post-processed formats
    // gathered by the first case are cleared before the second case runs.
    seen_.clear();
    postProcessed_.clear();
    // Each case gets its own destination name, Size0.mp4 or Size1.mp4, so the two cases' outputs
    // stay apart.
    job_->destination = out_ / ("Size" + std::to_string(c.bytes) + ".mp4");
    EncoderWrites(c.bytes);
    test::LogCapture log;
    Run(RipperThreadMain);

    EXPECT_EQ(test::ReadFile(job_->destination).size(), static_cast<size_t>(c.bytes));
    // Nothing but the finished output is left: no claim, no temporary file.
    EXPECT_EQ(FolderNames(out_.path()),
              c.good ? std::set<std::string>{FileNamePart(job_->destination)} : std::set<std::string>{});
    if (c.good) {
      // A good run shows two progress dialogs, the conversion (seen_[0]) and then the remux
      // (seen_[2]). After them come the job result and the request for the next title.
      EXPECT_EQ(MessageIds(), (Ids{UM_PROGRESS_OPEN, UM_PROGRESS_CLOSE, UM_PROGRESS_OPEN, UM_PROGRESS_CLOSE,
                                   UM_JOB_RESULT, UM_NEXT_TITLE}));
      EXPECT_EQ(seen_[2].text, "Remuxing " + job_->destination);
      // In UM_JOB_RESULT, wparam 0 means completed and 1 means failed, as the two branches show.
      EXPECT_EQ(Find(UM_JOB_RESULT)->wparam, 0);
      EXPECT_EQ(postProcessed_, std::vector<std::string>{"mp4"});
      EXPECT_TRUE(log.Contains("Send ripper next title message\n"));
    } else {
      // A failed encode skips the remux dialog and the post step. It still sends UM_NEXT_TITLE, so
      // an empty output doesn't end the batch.
      EXPECT_EQ(MessageIds(), (Ids{UM_PROGRESS_OPEN, UM_PROGRESS_CLOSE, UM_JOB_RESULT, UM_NEXT_TITLE}));
      EXPECT_EQ(Find(UM_JOB_RESULT)->wparam, 1);
      EXPECT_TRUE(postProcessed_.empty());
      EXPECT_TRUE(log.Contains("Output file is too small so guess this ripper is failed for unknow reason, and "
                               "ripper next\n"));
      EXPECT_TRUE(log.Contains("the conversion wrote nothing\n"));
    }
    EXPECT_EQ(seen_[0].text, "Converting " + job_->destination);
    EXPECT_TRUE(log.Contains("Output file is " + std::to_string(c.bytes) + "\n"));
    // Both outcomes leave the shared conversion state in the same place: encodeDone is 1,
    // recording and remuxRunning are back to 0, and the tarn.drp file under home_ is gone.
    EXPECT_EQ(Conversion().encodeDone.load(), 1);
    EXPECT_EQ(Conversion().recording.load(), 0);
    EXPECT_EQ(Conversion().remuxRunning.load(), 0);
    EXPECT_FALSE(test::FileExistsForTest(home_ / "tarn.drp"));
  }
}

// Because Film[1].mp4 already exists, "_0" is added before the extension. The chosen name is
// written both to the job and to Settings().outputPath, and the 200000 bytes the encoder wrote end
// up under that name.
TEST_F(RipperThread, ExistingDestinationIsNeverOverwritten) {
  test::WriteFile(out_ / "Film[1].mp4", "the user's own film");
  EncoderWrites(200000);
  Run(RipperThreadMain);
  EXPECT_EQ(test::ReadFile(out_ / "Film[1].mp4"), "the user's own film");
  EXPECT_EQ(job_->destination, out_ / "Film[1]_0.mp4");
  EXPECT_EQ(Settings().outputPath, out_ / "Film[1]_0.mp4");
  EXPECT_EQ(test::ReadFile(out_ / "Film[1]_0.mp4").size(), 200000u);
  ASSERT_EQ(encodes_.size(), 1u);
  // The encoder writes under the claim's temporary name.
  EXPECT_EQ(encodes_[0].outputFile, out_ / ".Film[1]_0.mp4.tarn-movie.part");
}

// The encoder keeps writing until it is stopped, so the stop lands in the middle of the encode.
TEST_F(RipperThread, UserStopDeletesOnlyTheEncodersFileAndEndsTheBatch) {
  test::WriteFile(out_ / "Film[1].mp4", "keep me");
  EncoderWritesUntilStopped();
  bool stopped = false;
  // The callback returns early once stopped is set, so it acts at most once however often it is
  // called. It waits for at least 8192 bytes in the .part file so the stop surely comes after
  // output exists.
  Run(RipperThreadMain, [&] {
    // The user stops once the encoder has written something.
    if (stopped || test::ReadFile(out_ / ".Film[1]_0.mp4.tarn-movie.part").size() < 8192) return;
    stopped = true;
    // The flag is set before the stop procedure runs. In WaitsForTheWindowToCloseThePlayer the
    // procedure runs without the flag and the job completes; here it ends with UM_BATCH_DONE
    // instead of UM_NEXT_TITLE.
    Conversion().userStopped = 1;
    RunStopProcedure(StopCaller::kTitleRipper, {});
  });
  ASSERT_TRUE(stopped);
  // The user's own Film[1].mp4 is the only entry left: the .part file and the claim on
  // Film[1]_0.mp4 are both removed.
  EXPECT_EQ(FolderNames(out_.path()), std::set<std::string>{"Film[1].mp4"});
  EXPECT_EQ(test::ReadFile(out_ / "Film[1].mp4"), "keep me");
  EXPECT_EQ(MessageIds(), (Ids{UM_PROGRESS_OPEN, UM_PROGRESS_CLOSE, UM_JOB_RESULT, UM_BATCH_DONE}));
  EXPECT_EQ(Find(UM_JOB_RESULT)->wparam, 1);
  EXPECT_EQ(Count(UM_NEXT_TITLE), 0);
  EXPECT_TRUE(postProcessed_.empty());
}

// Audio profiles write to a second temporary name, ending in .tarn-encode.part rather than
// .tarn-movie.part. No file exists beforehand, so the destination keeps its plain name
// Film[1].mp4.
TEST_F(RipperThread, UserStopDeletesTheTemporaryFileOfAnAudioFormat) {
  UseProfile(307);  // WAV: the encoder writes an MP3 for the post step
  EncoderWritesUntilStopped();
  bool stopped = false;
  Run(RipperThreadMain, [&] {
    // Here the stop comes as soon as the encode file appears, and afterwards the folder is
    // completely empty.
    if (stopped || !test::FileExistsForTest(out_ / ".Film[1].mp4.tarn-encode.part")) return;
    stopped = true;
    Conversion().userStopped = 1;
    RunStopProcedure(StopCaller::kTitleRipper, {});
  });
  ASSERT_TRUE(stopped);
  EXPECT_EQ(FolderNames(out_.path()), std::set<std::string>{});
  EXPECT_EQ(Count(UM_BATCH_DONE), 1);
  EXPECT_EQ(Count(UM_NEXT_TITLE), 0);
}

// In the EncoderBlock tests, EncoderTargetPath gives temp.mp3 for audio formats. The ripper thread
// instead hands the encoder a name derived from the destination, so an unrelated temp.mp3 in the
// output folder is never touched.
TEST_F(RipperThread, AFileUnderTheOldFixedTemporaryNameIsLeftAlone) {
  UseProfile(307);
  test::WriteFile(out_ / "temp.mp3", "somebody's song");
  EncoderWrites(150000);
  Run(RipperThreadMain);
  EXPECT_EQ(test::ReadFile(out_ / "temp.mp3"), "somebody's song");
  ASSERT_EQ(encodes_.size(), 1u);
  EXPECT_EQ(encodes_[0].outputFile, out_ / ".Film[1].mp4.tarn-encode.part");
  // The three audio values are the fixed ones used for the intermediate MP3, not the profile's
  // choices. The post step then receives "wav".
  EXPECT_EQ(encodes_[0].audioBitrate, "128");
  EXPECT_EQ(encodes_[0].sampleRate, "44100");
  EXPECT_EQ(encodes_[0].channels, "2");
  EXPECT_EQ(postProcessed_, std::vector<std::string>{"wav"});
}

// The row's crop has left 8, right 712, top 0 and bottom 480, so it is 712 - 8 = 704 wide and 480
// high. It is set on the core exactly once.
TEST_F(RipperThread, RowCropReachesTheCoreAndTheGeometry) {
  job_->cropOn = 1;
  job_->cropLeft = 8;
  job_->cropTop = 0;
  job_->cropRight = 712;
  job_->cropBottom = 480;
  EncoderWrites(200000);
  Run(RipperThreadMain);
  EXPECT_EQ(crop_.sets, 1);
  EXPECT_EQ(crop_.crop.width, 704);
  ASSERT_EQ(encodes_.size(), 1u);
  // The crop text is width:height:left:top. The frame size published by CurrentOutputFrame matches
  // what the encoder was given.
  EXPECT_EQ(encodes_[0].crop, "704:480:8:0");
  EXPECT_EQ(encodes_[0].frameSize, "704:536");
  EXPECT_EQ(encodes_[0].scaledSize, "704:536");
  EXPECT_EQ(CurrentOutputFrame().width.load(), 704);
  EXPECT_EQ(CurrentOutputFrame().height.load(), 536);
}

// The crop flag alone decides that the core's crop is written, even when every value is 0. The
// encoder still gets no crop text.
TEST_F(RipperThread, CropOfAllZerosOnTheCoreLeavesTheCropTextEmpty) {
  job_->cropOn = 1;  // flag set, values all 0
  crop_.crop = {3, 3, 100, 100};  // whatever the core had before is replaced
  EncoderWrites(200000);
  Run(RipperThreadMain);
  EXPECT_EQ(crop_.sets, 1);
  ASSERT_EQ(encodes_.size(), 1u);
  EXPECT_EQ(encodes_[0].crop, "");
  EXPECT_EQ(encodes_[0].frameSize, "640:480");  // "Original" on a 4:3 disc
}

// Without cropOn, the core's crop is never set.
TEST_F(RipperThread, UncroppedRowLeavesTheCoresCropAlone) {
  crop_.crop = {0, 0, 0, 0};
  EncoderWrites(200000);
  Run(RipperThreadMain);
  EXPECT_EQ(crop_.sets, 0);
}

// The output folder lies under a plain file, so it can't be created. The job fails before any
// encode, and the plain file is left as it was.
TEST_F(RipperThread, UnwritableOutputFolderFailsTheJobWithoutEncoding) {
  test::WriteFile(out_ / "plain-file", "x");
  Settings().outputFolder = out_ / "plain-file/sub/";
  job_->destination = Settings().outputFolder + "Film[1].mp4";
  EncoderWrites(200000);
  std::vector<std::string> shown;
  // Each problem shown to the user is collected here, so the test can check that exactly one is
  // reported.
  context_.reportProblem = [&](const std::string& text) { shown.push_back(text); };
  test::LogCapture log;
  Run(RipperThreadMain);
  EXPECT_TRUE(encodes_.empty());
  ASSERT_EQ(shown.size(), 1u);
  // rfind with position 0 is a starts-with check. The text continues after "(" with a reason the
  // test doesn't pin down.
  EXPECT_EQ(shown[0].rfind("Cannot write to the output folder " + out_ / "plain-file/sub/ (", 0), 0u) << shown[0];
  EXPECT_TRUE(log.Contains("Cannot write to the output folder " + out_ / "plain-file/sub/"));
  // This failure still moves the batch on to the next title.
  EXPECT_EQ(MessageIds(), (Ids{UM_PROGRESS_OPEN, UM_PROGRESS_CLOSE, UM_JOB_RESULT, UM_NEXT_TITLE}));
  EXPECT_EQ(Find(UM_JOB_RESULT)->wparam, 1);
  EXPECT_EQ(test::ReadFile(out_ / "plain-file"), "x");
}

// An empty folder holds no encoder library, so the job fails, nothing is written, and the batch
// goes on.
TEST_F(RipperThread, MissingEncoderLibraryFailsTheJobAndTheBatchGoesOn) {
  test::TempDir empty;
  SetEncoderLibraryFolder(empty.path());
  Run(RipperThreadMain);
  EXPECT_EQ(MessageIds(), (Ids{UM_PROGRESS_OPEN, UM_PROGRESS_CLOSE, UM_JOB_RESULT, UM_NEXT_TITLE}));
  EXPECT_EQ(Find(UM_JOB_RESULT)->wparam, 1);
  EXPECT_FALSE(test::FileExistsForTest(job_->destination));
}

// The encode itself succeeds, but a failed post step still turns the job result into a failure.
// The batch carries on with one UM_NEXT_TITLE.
TEST_F(RipperThread, FailedPostStepIsReportedAsFailed) {
  postProcessResult_ = false;
  EncoderWrites(200000);
  Run(RipperThreadMain);
  EXPECT_EQ(Find(UM_JOB_RESULT)->wparam, 1);
  EXPECT_EQ(Count(UM_NEXT_TITLE), 1);
}

TEST_F(RipperThread, WaitsForTheWindowToCloseThePlayer) {
  // The core's window answers UM_STOP_CONVERT with the stop procedure, which
  // closes the player (the core disappears).
  int stopConverts = 0;
  // This queue plays the core's window. It answers only UM_STOP_CONVERT, and it does so by running
  // the stop procedure, whose closePlayer clears the core position.
  platform::MessageQueue coreWindow([&](const platform::Message& m) -> intptr_t {
    if (m.message != UM_STOP_CONVERT) return 0;
    ++stopConverts;
    RunStopProcedure(StopCaller::kTitleRipper, {.closePlayer = [] { ClearCorePosition(); }});
    return 0;
  });
  // With exists set and eventSinkQueue pointing at this queue, the ripper sees an open player. It
  // sends the stop exactly once and waits until the core is gone; the job still completes and
  // recording ends at 0.
  CurrentCorePosition().exists = 1;
  CurrentCorePosition().eventSinkQueue = coreWindow.Id();
  EncoderWrites(200000);
  Run(RipperThreadMain);
  EXPECT_EQ(stopConverts, 1);
  EXPECT_EQ(CurrentCorePosition().exists.load(), 0);
  EXPECT_EQ(Find(UM_JOB_RESULT)->wparam, 0);
  EXPECT_EQ(Conversion().recording.load(), 0);
}

}  // namespace
}  // namespace tarn

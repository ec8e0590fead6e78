// The recording of a phone's stream: the WAV file, report.json and the stream checks.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/console-sim/ConsoleSimFixture.h"
#include "tests/support/TestRuntime.h"

using ConsoleSim::Platform;
using Testing::ConsoleSimTest;
using Testing::Encoded;
using Testing::NetworkMessageType;
using Testing::TempDir;
using Testing::Tone;

namespace {

struct Wav {
  // Zeroed before the open: for a file opened to read, libsndfile wants the format field to be 0,
  // and it fills in the rest from the header.
  SF_INFO info{};
  std::vector<std::int16_t> samples;
};

// An empty optional means the file would not open, so a test can tell a missing recording from one
// with no samples.
std::optional<Wav> ReadWav(const std::filesystem::path& p_file) {
  Wav wav;
  SNDFILE* file = sf_open(p_file.c_str(), SFM_READ, &wav.info);
  if (!file) return std::nullopt;
  // A frame holds one sample per channel, so the buffer needs frames × channels values;
  // sf_read_short counts those values too, not frames.
  wav.samples.resize(static_cast<std::size_t>(wav.info.frames * wav.info.channels));
  // Reading 16-bit PCM as shorts involves no scaling, which lets the tests compare the values for
  // equality.
  sf_read_short(file, wav.samples.data(), static_cast<sf_count_t>(wav.samples.size()));
  sf_close(file);
  return wav;
}

nlohmann::json ReadJson(const std::filesystem::path& p_file) {
  std::ifstream in(p_file);
  // A missing or malformed file makes parse throw, so the calling test fails here and not at a
  // later lookup.
  return nlohmann::json::parse(in);
}

// The first vector is taken by value and extended, so the caller's own copy keeps its length.
std::vector<float> Concat(std::vector<float> p_a, const std::vector<float>& p_b) {
  p_a.insert(p_a.end(), p_b.begin(), p_b.end());
  return p_a;
}

TEST_F(ConsoleSimTest, TheWavFileAndTheReportHoldWhatThePhoneSent) {
  StartSim(Options(Platform::XB1));
  auto& phone = ConnectedPhone();
  ASSERT_TRUE(PumpUntil([&] { return phone.Heard(NetworkMessageType::MIC_ON); }));
  // Full scale both ways: the WAV keeps the extremes (−32767 and 32767) exactly.
  auto first = Tone(5000);
  first[10] = 1.0f;
  first[11] = -1.0f;
  // The third argument is the starting sample: this part takes up at 5000, where the first one
  // ended.
  const auto second = Tone(3000, 440.0, 5000);
  EXPECT_EQ(phone.SendAudio(first), 3);  // 2048 + 2048 + 904
  // The pause falls between two sends, so the expected recording is simply both parts joined, with
  // no gap or filler for it.
  ASSERT_TRUE(phone.Send(NetworkMessageType::PAUSE));
  ASSERT_TRUE(phone.Send(NetworkMessageType::RESUME));
  EXPECT_EQ(phone.SendAudio(second), 2);  // 2048 + 952
  const auto sent = Encoded(Concat(first, second));
  // Waits for the resume count as well as the samples, because the report checked below must hold
  // both.
  ASSERT_TRUE(PumpUntil([&] { return Recorded(1).size() == sent.size() && PhoneReport(0).resumes == 1; }));

  TempDir dir;
  std::string error;
  ASSERT_TRUE(Testing::Succeeded(sim->WriteReport(dir / "out")));
  const auto wav = ReadWav(dir / "out" / "phone-1.wav");
  ASSERT_TRUE(wav.has_value());
  EXPECT_EQ(wav->info.channels, 1);
  EXPECT_EQ(wav->info.samplerate, 48000);
  EXPECT_EQ(wav->info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  EXPECT_EQ(wav->samples, sent);
  EXPECT_EQ(wav->samples[10], 32767);
  EXPECT_EQ(wav->samples[11], -32767);

  const auto json = ReadJson(dir / "out" / "report.json");
  EXPECT_EQ(json["platform"], "XB1");
  EXPECT_EQ(json["sealed"], true);
  EXPECT_EQ(json["port"], sim->Port());
  EXPECT_EQ(json["sampleRate"], 48000);
  EXPECT_EQ(json["admission"], "code");
  ASSERT_EQ(json["phones"].size(), 1u);
  const auto& p = json["phones"][0];
  EXPECT_EQ(p["wav"], "phone-1.wav");
  EXPECT_EQ(p["label"], "Player 1");
  EXPECT_EQ(p["sealed"], true);
  // Three frames from the first send and two from the second; PAUSE and RESUME do not count as
  // audio frames.
  EXPECT_EQ(p["frames"], 5);
  EXPECT_EQ(p["samples"], sent.size());
  EXPECT_EQ(p["pauses"], 1);
  EXPECT_EQ(p["resumes"], 1);
  EXPECT_FLOAT_EQ(p["calibrationSaved"].get<float>(), 0.5f);
  EXPECT_FLOAT_EQ(p["calibrationNew"].get<float>(), 0.12f);
  EXPECT_EQ(p["repeatedFrames"], 0);
  EXPECT_EQ(p["framesBeforeMicOn"], 0);
  EXPECT_EQ(p["framesAfterMicOff"], 0);
  EXPECT_EQ(p["malformedFrames"], 0);
  EXPECT_EQ(p["arrivalsFrom"], "MIC_ON");
  // This run never reaches MIC_OFF, and a message that was not sent is written as null.
  EXPECT_TRUE(p["sentMs"]["MIC_OFF"].is_null());
  EXPECT_LE(p["sentMs"]["ASSIGN"].get<double>(), p["sentMs"]["MIC_ON"].get<double>());
  // The tone entry appears only when the options name a frequency, as the tone test below does.
  EXPECT_FALSE(p.contains("tone"));
  std::vector<int> frameSizes;
  double previous = 0;
  double previousSteady = 0;
  std::int64_t nextFirst = 0;
  // With the sizes expected below, firstSample must run 0, 2048, 4096, 5000, 7048, and the last
  // frame ends at 8000.
  for (const auto& arrival : p["arrivals"]) {
    frameSizes.push_back(arrival["samples"].get<int>());
    EXPECT_GE(arrival["ms"].get<double>(), previous);  // in arrival order, after MIC_ON
    previous = arrival["ms"].get<double>();
    // Each frame starts where the one before ended in the recording; the steady clock only grows.
    EXPECT_EQ(arrival["firstSample"].get<std::int64_t>(), nextFirst);
    nextFirst += arrival["samples"].get<std::int64_t>();
    EXPECT_GE(arrival["steadyS"].get<double>(), previousSteady);
    previousSteady = arrival["steadyS"].get<double>();
  }
  // The comparisons in the loop would also pass if every steadyS were 0; this rules that out.
  EXPECT_GT(previousSteady, 0.0);
  // Splitting starts afresh with each send: the 904 left over from the first is not topped up from
  // the second.
  EXPECT_EQ(frameSizes, (std::vector<int>{2048, 2048, 904, 2048, 952}));
  // The report is no place for secrets.
  std::ifstream raw(dir / "out" / "report.json");
  const std::string text((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.find(Testing::kCode), std::string::npos);
}

TEST_F(ConsoleSimTest, FramesOutsideTheMicrophoneTimeAndRepeatedFramesAreFlagged) {
  // MIC_ON and MIC_OFF lie far ahead; the test jumps the clock to them once the frames before
  // have arrived, so that no frame can race a switch.
  auto options = Options(Platform::PS4);
  options.schedule.micOnAfter = 10;
  // The two rt.Frame(10.0) jumps below carry the clock past these switches, one each.
  options.schedule.micOffAfter = 20;
  StartSim(std::move(options));
  auto& phone = ConnectedPhone(Platform::PS4);
  ASSERT_TRUE(PumpUntil([&] { return phone.assign.has_value(); }));
  phone.SendAudio(Tone(300));  // before MIC_ON
  ASSERT_TRUE(PumpUntil([&] { return PhoneReport(0).frames == 1; }));
  rt.Frame(10.0);
  ASSERT_TRUE(PumpUntil([&] { return phone.Heard(NetworkMessageType::MIC_ON); }));
  const auto chunk = Tone(512, 440.0, 300);
  phone.SendAudio(chunk);
  phone.SendAudio(chunk);  // the same samples again
  const std::vector<float> silence(256, 0.0f);
  phone.SendAudio(silence);
  phone.SendAudio(silence);  // silence repeats without being a duplicate
  ASSERT_TRUE(PumpUntil([&] { return PhoneReport(0).frames == 5; }));
  rt.Frame(10.0);
  ASSERT_TRUE(PumpUntil([&] { return phone.Heard(NetworkMessageType::MIC_OFF); }));
  // 812 is 300 + 512: the tone goes on from the end of the chunk, which was sent twice but covers
  // one stretch.
  phone.SendAudio(Tone(100, 440.0, 812));  // after MIC_OFF
  ASSERT_TRUE(PumpUntil([&] { return PhoneReport(0).frames == 6; }));
  const auto report = PhoneReport(0);
  EXPECT_EQ(report.framesBeforeMicOn, 1);
  EXPECT_EQ(report.framesAfterMicOff, 1);
  // Four frames come in identical pairs, yet just one counts: the second copy of the tone chunk,
  // not the second silence.
  EXPECT_EQ(report.repeatedFrames, 1);
  // Flagged frames are still counted in full: 300 + 1024 + 512 + 100 = 1936 samples.
  EXPECT_EQ(report.samples, 300 + 512 * 2 + 256 * 2 + 100);
  ASSERT_EQ(report.arrivals.size(), 6u);
  // The optional send times can be dereferenced because the test has already waited for the phone
  // to hear both messages.
  EXPECT_LT(report.arrivals[0].seconds, *report.micOnSentAt);
  EXPECT_GE(report.arrivals[5].seconds, *report.micOffSentAt);

  TempDir dir;
  ASSERT_TRUE(sim->WriteReport(dir.path()));
  const auto json = ReadJson(dir / "report.json");
  EXPECT_LT(json["phones"][0]["arrivals"][0]["ms"].get<double>(), 0.0);  // before MIC_ON
}

TEST_F(ConsoleSimTest, ATestToneRevealsMissingAndRepeatedSamples) {
  auto options = Options(Platform::XB1);
  // Must match the frequency of the tones sent below, since the check follows the wave at this
  // pitch.
  options.toneHz = 440.0;
  StartSim(std::move(options));
  auto& phone = ConnectedPhone();
  ASSERT_TRUE(PumpUntil([&] { return phone.Heard(NetworkMessageType::MIC_ON); }));
  phone.SendAudio(Tone(2048, 440.0, 0));
  phone.SendAudio(Tone(2048, 440.0, 2048));
  phone.SendAudio(Tone(2048, 440.0, 6144));  // samples 4096..6143 never came
  phone.SendAudio(Tone(2048, 440.0, 6144));  // and these came twice
  phone.SendAudio(Tone(2048, 440.0, 8192));
  ASSERT_TRUE(PumpUntil([&] { return PhoneReport(0).frames == 5; }));
  const auto report = PhoneReport(0);
  EXPECT_TRUE(report.toneChecked);
  // The recording jumps from tone sample 4095 to 6144, then from 8191 back to 6144. The fifth
  // frame starts at 8192, right after the fourth ends, so it adds no break. Each jump of 2048
  // samples is about 18.8 cycles at 440 Hz; a jump of whole cycles would leave the wave unbroken.
  EXPECT_EQ(report.toneDiscontinuities, 2);
  ASSERT_EQ(report.toneDiscontinuityAt.size(), 2u);
  // Found where each break is, give or take the sample whose prediction spans it.
  EXPECT_NEAR(static_cast<double>(report.toneDiscontinuityAt[0]), 4096.0, 1.0);
  // Positions count recorded samples, not tone samples: two frames precede the first break and
  // three the second, hence 4096 and 6144.
  EXPECT_NEAR(static_cast<double>(report.toneDiscontinuityAt[1]), 6144.0, 1.0);
  // The repeat shows up in both checks, while the missing stretch is seen by the tone check alone.
  EXPECT_EQ(report.repeatedFrames, 1);

  TempDir dir;
  ASSERT_TRUE(sim->WriteReport(dir.path()));
  const auto json = ReadJson(dir / "report.json");
  EXPECT_EQ(json["phones"][0]["tone"]["discontinuities"], 2);
  EXPECT_EQ(json["phones"][0]["tone"]["hz"], 440.0);
}

TEST_F(ConsoleSimTest, AReportFolderThatCannotBeMadeIsReported) {
  StartSim(Options(Platform::PS4));
  TempDir dir;
  { std::ofstream(dir / "file") << "x"; }
  // A regular file stands where the parent folder should be, so creating the folder fails whatever
  // the user's permissions.
  const Engine::Outcome outcome = sim->WriteReport(dir / "file" / "out");
  // The outcome is kept in a named variable so that the reason stays valid for the checks below.
  const std::string& error = outcome.reason();
  EXPECT_FALSE(outcome);
  EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
}

}  // namespace

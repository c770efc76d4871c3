/*
 * Records from a prepared tone instead of a microphone and follows a press from the first touch to
 * the sent message. ChatVoiceRecording shows a tip view while recording, cuts a long press into
 * parts of at most 30 s, and hands each finished part to messageAdded, which the fixture collects
 * in added. Time is moved by hand through the clock, and the run loop must then be drained, since
 * the hints and messages are looked at only after their callbacks have run. The last test checks
 * the tip view alone, without the fixture.
 */
#include "ChatFixture.h"

#include "audio/SoundSamples.h"
#include "chat/model/IMUIMessageModel.h"
#include "chat/voice/ChatVoiceRecording.h"
#include "chat/voice/IMChatVoiceRecordTipView.h"
#include "wire/msg.pb.h"

#include <sndfile.h>

#include <cmath>
#include <vector>

namespace {

// A one-second 440 Hz tone at half scale, the microphone's input.
std::string writeTone(const std::filesystem::path& dir) {
    auto path = (dir / "tone.wav").string();
    // Starts zeroed; for writing, libsndfile needs the rate, channels and format filled in by the
    // caller.
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    std::vector<short> samples(44100);
    // 16384 is half of the 16-bit range of 32768, and one cycle takes 44100 / 440, about 100
    // samples.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<short>(16384 * std::sin(i * 2 * M_PI * 440 / 44100));
    sf_writef_short(f, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(f);
    return path;
}

size_t wavFilesIn(const std::string& folder) {
    size_t n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (auto& e : std::filesystem::directory_iterator(folder)) n += e.path().extension() == ".wav";
    return n;
}

}  // namespace

class VoiceRecordingTest : public ChatTest {
protected:
    void SetUp() override {
        ChatTest::SetUp();
        // Must be set before a recording begins, as this file takes the place of the microphone.
        fd::AudioRecorder::setInputFile(writeTone(home_));
        host = std::make_shared<ui::View>(ui::Rect(0, 0, 320, 504));
        window->addSubview(host);
        voice = ChatVoiceRecording::create(host, "600", "求职者");
        voice->messageAdded = [this](const std::shared_ptr<IMUIMessageModel>& m) { added.push_back(m); };
    }

    std::shared_ptr<ui::View> host;
    std::shared_ptr<ChatVoiceRecording> voice;
    std::vector<std::shared_ptr<IMUIMessageModel>> added;
};

TEST_F(VoiceRecordingTest, AHalfSecondPressIsTooShortAndLeavesNothing) {
    startHttp();
    voice->voiceRecorderBegin();
    ASSERT_TRUE(voice->tipView());
    EXPECT_TRUE(voice->tipView()->voiceBeginFlag);
    clock_->advance(0.5);
    EXPECT_FALSE(voice->tipView()->voiceBeginFlag);  // a level picture replaced the microphone
    // Half scale has an RMS of 0.5 / 1.414 = 0.354, which is about -9 dB.
    EXPECT_GE(voice->tipView()->volumeLevel, 5);     // a half-scale tone is about -9 dB
    voice->voiceRecorderEndCancel(false);
    EXPECT_EQ(voice->tipView(), nullptr);
    fd::RunLoop::main().runUntilIdle();
    EXPECT_EQ(hintText(), "录音时间太短");
    EXPECT_TRUE(added.empty());
    // The short recording's file must be gone too, not just left out of the conversation.
    EXPECT_EQ(wavFilesIn(IMLocalFileManager::imCacheFilesRootPath()), 0u);
    EXPECT_EQ(http_.requestCount(), 0u);
}

TEST_F(VoiceRecordingTest, ASeventySecondHoldBecomesThreeMessagesEachUploadedAndSent) {
    startHttp();
    startMessaging();
    http_.on("POST", "/voiceupload", peer::HttpReply::text("ok"));
    voice->voiceRecorderBegin();
    // Held for 70 s; each cut-off part is uploaded while the finger stays down (waiting for
    // each upload keeps the clock from running past its 30 s time-out meanwhile).
    clock_->advance(31.0);
    ASSERT_TRUE(waitFor([&] { return messaging_.packetsOf("msg", "send_tmp").size() == 1; }, 30));
    // The clock has now moved 61 s, past the second cut at 60 s.
    clock_->advance(30.0);
    ASSERT_TRUE(waitFor([&] { return messaging_.packetsOf("msg", "send_tmp").size() == 2; }, 30));
    clock_->advance(9.0);
    voice->voiceRecorderEndCancel(true);  // released outside the button: sent all the same
    fd::RunLoop::main().runUntilIdle();
    ASSERT_EQ(added.size(), 3u);
    // 31 + 30 + 9 = 70 s, cut at 30 and 60, leaves 10 s for the last part.
    const double expected[] = {30, 30, 10};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(added[i]->voiceTimeLen, expected[i], 0.5) << i;
        EXPECT_EQ(added[i]->contentType, 4);
        EXPECT_EQ(added[i]->userId, "600");
        auto bytes = IMLocalFileManager::imFileWithName(added[i]->fileName + ".wav");
        ASSERT_TRUE(bytes) << i;
        auto sound = fd::SoundSamples::readData(*bytes);
        ASSERT_TRUE(sound);
        EXPECT_EQ(sound->sampleRate(), 44100);
        // The tone has one channel, but the stored recording has two.
        EXPECT_EQ(sound->channels(), 2);
        EXPECT_NEAR(sound->duration(), expected[i], 0.5) << i;
    }
    ASSERT_TRUE(waitFor([&] { return messaging_.packetsOf("msg", "send_tmp").size() == 3; }, 30))
        << http_.requestCount() << " " << messaging_.packetsOf("msg", "send_tmp").size();
    auto uploads = http_.requestsTo("/voiceupload");
    ASSERT_EQ(uploads.size(), 3u);
    EXPECT_NE(uploads[0].target.find("&dtp=1&vtp=3&"), std::string::npos);
    CMsgPBContent sent;
    ASSERT_TRUE(sent.ParseFromString(messaging_.packetsOf("msg", "send_tmp")[0].envelope.protocol_content()));
    EXPECT_EQ(sent.to_uid(), 600u);
    // The length in the message text is in milliseconds, so 30 s becomes 30000.
    EXPECT_NE(sent.msg_data().find("<voice s=\"" + added[0]->fileName + "\" t=\"30000\"/>"), std::string::npos);
    ASSERT_TRUE(waitFor([&] { return sendStatus(added[2]->msgId) == 0; }));
}

TEST_F(VoiceRecordingTest, AnUnsuccessfulOrFaultyRecordingIsAFailureAndNotSent) {
    voice->voiceRecorderBegin();
    clock_->advance(2.0);
    // Copied before the error, so that the path can still be checked once the recording has ended.
    std::string path = voice->recorder()->recordFilePath;
    voice->recorder()->recorder->simulateEncodeError();
    fd::RunLoop::main().runUntilIdle();
    EXPECT_EQ(hintText(), "录音异常结束");
    EXPECT_TRUE(voice->tipView()->voiceFailFlag);
    EXPECT_FALSE(std::filesystem::exists(path));
    // The finger lifts after the recording has already failed; this must not add a message.
    voice->voiceRecorderEndCancel(false);
    fd::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(added.empty());

    // A finish the system recorder reports as unsuccessful (its file could not be written).
    voice->voiceRecorderBegin();
    clock_->advance(2.0);
    // Takes the folder away under the running recording, so finishing it cannot leave a usable
    // file.
    std::filesystem::remove_all(IMLocalFileManager::imCacheFilesRootPath());
    voice->voiceRecorderEndCancel(false);
    // Both halves expect the same hint, so the first one is cleared before the second can arrive.
    IMUIUtility::resetForTesting();
    fd::RunLoop::main().runUntilIdle();
    EXPECT_EQ(hintText(), "录音异常结束");
    EXPECT_TRUE(added.empty());
}

TEST_F(VoiceRecordingTest, AnInterruptionEndsTheRecordingAndItIsSent) {
    startHttp();
    http_.on("POST", "/voiceupload", peer::HttpReply::text("ok"));
    voice->voiceRecorderBegin();
    clock_->advance(3.0);
    // Nobody calls voiceRecorderEndCancel here: the interruption alone has to finish the part and
    // deliver it.
    voice->recorder()->recorder->simulateInterruptionBegin();
    voice->recorder()->recorder->simulateInterruptionEnd();
    fd::RunLoop::main().runUntilIdle();
    ASSERT_EQ(added.size(), 1u);
    EXPECT_NEAR(added[0]->voiceTimeLen, 3.0, 0.15);
}

TEST(VoiceTipViewTest, LevelsFollowTheVolume) {
    IMChatVoiceRecordTipView tip(ui::Rect(0, 0, 120, 120));
    tip.voiceBegin();
    tip.setVolume(0);  // equal to the stored value: nothing changes
    EXPECT_TRUE(tip.voiceBeginFlag);
    // The values sit on both sides of the steps, which fit 60 / 7 = 8.57 dB each from -60 up. The
    // second level starts at -60 + 8.57 = -51.43, between -51.5 and -51.3, and the sixth at -60 +
    // 5 * 8.57 = -17.14. Below -60 the level stays 0, and above 0 dB it stays 6.
    const std::pair<double, long> cases[] = {{-80, 0}, {-60, 0}, {-59, 1}, {-51.5, 1}, {-51.3, 2},
                                             {-17.2, 5}, {-17.0, 6}, {5, 6}};
    for (const auto& [db, level] : cases) {
        tip.setVolume(db);
        EXPECT_EQ(tip.volumeLevel, level) << db;
        EXPECT_FALSE(tip.voiceBeginFlag);
    }
    tip.voiceFail();
    EXPECT_EQ(tip.currentImage(), tip.voiceFailImage);
}

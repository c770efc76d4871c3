#pragma once

#include "audio/AudioRecorder.h"

#include <memory>
#include <string>

class IMVoiceRecorder;
namespace fd {
class Timer;
}

class IMVoiceRecorderDelegate {
public:
    virtual ~IMVoiceRecorderDelegate() = default;
    virtual void VoiceRecorderRecordStart(IMVoiceRecorder&) {}
    virtual void VoiceRecorderRecordUpdateMetersMeters(IMVoiceRecorder&, double meters) {}
    virtual void VoiceRecorderRecordFinishPath(IMVoiceRecorder&, const std::string& path) {}
    virtual void VoiceRecorderRecordFailErr(IMVoiceRecorder&, const std::string& error) {}
};

// Records LPCM WAV (44.1 kHz, 16 bit, two channels), samples the level every 0.1 s, counts the
// recorded time in ticks and cuts a recording at maxRecordTime, carrying on into a new file.
// A recording the system recorder finished unsuccessfully is reported as a failure.
class IMVoiceRecorder : public fd::AudioRecorderDelegate, public std::enable_shared_from_this<IMVoiceRecorder> {
public:
    static std::shared_ptr<IMVoiceRecorder> initWithMaxRecordTime(long maxRecordTime);
    ~IMVoiceRecorder() override;

    double curCount = 0;
    long maxRecordTime = 30;
    std::string recordFilePath;
    std::shared_ptr<fd::AudioRecorder> recorder;
    std::weak_ptr<IMVoiceRecorderDelegate> vrbDelegate;

    void beginRecordByFilePath(const std::string& path);
    void endRecord();
    void startTimer();
    void stopTimer();
    void updateMeters();

    // A new file name in the per-user folder: local time "yyyyMMddHHmmssSSS" + ".wav".
    static std::string newRecordFilePath();

    void audioRecorderDidFinishRecording(fd::AudioRecorder&, bool successfully) override;
    void audioRecorderEncodeErrorDidOccur(fd::AudioRecorder&, const std::string& error) override;
    void audioRecorderBeginInterruption(fd::AudioRecorder&) override;
    void audioRecorderEndInterruption(fd::AudioRecorder&) override;

private:
    IMVoiceRecorder() = default;
    std::shared_ptr<fd::Timer> timer_;
};

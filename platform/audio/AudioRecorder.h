#pragma once

#include <functional>
#include <memory>
#include <string>

namespace fd {

class AudioRecorder;
class Timer;

class AudioRecorderDelegate {
public:
    virtual ~AudioRecorderDelegate() = default;
    virtual void audioRecorderDidFinishRecording(AudioRecorder&, bool successfully) {}
    virtual void audioRecorderEncodeErrorDidOccur(AudioRecorder&, const std::string& error) {}
    virtual void audioRecorderBeginInterruption(AudioRecorder&) {}
    virtual void audioRecorderEndInterruption(AudioRecorder&) {}
};

struct AudioRecorderSettings {
    double sampleRate = 44100.0;
    int bitsPerSample = 16;
    int channels = 2;
};

// Records linear PCM into a WAV file. There is no microphone here: the input is a sound file
// chosen with setInputFile, heard as an endless loop that started when it was chosen (silence
// when none is chosen). The time recorded is the clock time between record() and stop(), so a
// manual clock records exactly what it advances. Reports reach the delegate on the main loop.
class AudioRecorder : public std::enable_shared_from_this<AudioRecorder> {
public:
    // Fails (nullptr, *error set) unless the path ends in ".wav" and its folder exists.
    static std::shared_ptr<AudioRecorder> create(const std::string& path, const AudioRecorderSettings& settings,
                                                 std::string* error = nullptr);
    ~AudioRecorder();

    // The microphone stand-in; an empty path is silence.
    static void setInputFile(const std::string& path);
    // Tests: make the next prepareToRecord or record fail.
    static void setFailNextStart(bool fail);

    std::weak_ptr<AudioRecorderDelegate> delegate;
    const std::string& path() const { return path_; }
    void setMeteringEnabled(bool enabled) { metering_ = enabled; }
    bool prepareToRecord();
    bool record();
    // Writes the file and reports the finish (unsuccessful when the file cannot be written).
    void stop();
    bool isRecording() const { return recording_; }
    double currentTime() const;
    void updateMeters();
    // dB of the last 0.1 s of input, -160 for silence.
    double averagePowerForChannel(int channel) const;

    // Tests: a phone call begins (the recording so far is written) and ends; an encoding fault.
    void simulateInterruptionBegin();
    void simulateInterruptionEnd();
    void simulateEncodeError();

private:
    AudioRecorder(std::string path, AudioRecorderSettings settings);
    bool writeFile();
    void report(std::function<void(AudioRecorderDelegate&, AudioRecorder&)> call);

    std::string path_;
    AudioRecorderSettings settings_;
    bool metering_ = false;
    bool prepared_ = false;
    bool recording_ = false;
    double startedAt_ = 0;
    double recorded_ = 0;  // seconds before the current stretch
    double power_ = -160;
};

}  // namespace fd

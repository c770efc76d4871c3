/*
 * Records from a simulated microphone by working out, when the file is written, what a looped
 * input sounded like over the recorded time. No samples are gathered meanwhile: record() notes the
 * clock, and stop() or an interruption turns the elapsed time into frames through hear() and
 * writes the WAV file. The input is shared by the process, while each recorder keeps its own time.
 * Delegate calls are queued on the main loop by report().
 */
#include "audio/AudioRecorder.h"

#include "audio/SoundSamples.h"
#include "foundation/Clock.h"
#include "foundation/MainQueue.h"

#include <cmath>
#include <filesystem>
#include <mutex>
#include <utility>
#include <vector>

namespace fd {

namespace {

// The input and since belong together and are changed and read under the mutex: since is the clock
// time at which the loop's first frame sounded.
struct Microphone {
    std::mutex mutex;
    SoundSamples input;
    double since = 0;
    bool failNextStart = false;
};

Microphone& microphone() {
    static Microphone m;
    return m;
}

// Interleaved 16-bit frames of the input heard from `from` for `seconds`.
std::vector<short> hear(double from, double seconds, const AudioRecorderSettings& s) {
    auto& mic = microphone();
    std::lock_guard lock(mic.mutex);
    auto frames = static_cast<size_t>(std::llround(seconds * s.sampleRate));
    std::vector<short> out(frames * static_cast<size_t>(s.channels), 0);
    if (mic.input.frames() == 0) return out;
    // The frame offset into the loop where the span begins, negative when it starts before the
    // input was chosen.
    auto start = static_cast<long long>(std::llround((from - mic.since) * s.sampleRate));
    for (size_t f = 0; f < frames; ++f) {
        long long at = start + static_cast<long long>(f);
        // The remainder is taken twice because % keeps the sign of a negative offset: with 100
        // input frames, -30 stays -30, then becomes 70, so the loop also reaches backwards in
        // time.
        size_t inFrame = static_cast<size_t>(((at % static_cast<long long>(mic.input.frames())) +
                                              static_cast<long long>(mic.input.frames())) %
                                             static_cast<long long>(mic.input.frames()));
        for (int c = 0; c < s.channels; ++c) out[f * s.channels + c] = mic.input.sample(inFrame, c);
    }
    return out;
}

}  // namespace

void AudioRecorder::setInputFile(const std::string& path) {
    // Decoded before the lock is taken, so a long file does not hold up hear(); an unreadable file
    // becomes an empty input.
    auto samples = path.empty() ? SoundSamples() : SoundSamples::readFile(path).value_or(SoundSamples());
    auto& mic = microphone();
    std::lock_guard lock(mic.mutex);
    mic.input = std::move(samples);
    mic.since = clock().now();
}

void AudioRecorder::setFailNextStart(bool fail) { microphone().failNextStart = fail; }

std::shared_ptr<AudioRecorder> AudioRecorder::create(const std::string& path, const AudioRecorderSettings& settings,
                                                     std::string* error) {
    std::filesystem::path p(path);
    std::error_code ec;
    if (p.extension() != ".wav" || !std::filesystem::is_directory(p.parent_path(), ec) || settings.channels < 1 ||
        settings.sampleRate <= 0 || settings.bitsPerSample != 16) {
        if (error) *error = "unsupported recording file or settings";
        return nullptr;
    }
    return std::shared_ptr<AudioRecorder>(new AudioRecorder(path, settings));
}

AudioRecorder::AudioRecorder(std::string path, AudioRecorderSettings settings)
    : path_(std::move(path)), settings_(settings) {}

AudioRecorder::~AudioRecorder() = default;

bool AudioRecorder::prepareToRecord() {
    if (std::exchange(microphone().failNextStart, false)) return false;
    prepared_ = true;
    return true;
}

bool AudioRecorder::record() {
    if (std::exchange(microphone().failNextStart, false)) return false;
    if (recording_) return true;
    prepared_ = true;
    recording_ = true;
    startedAt_ = clock().now();
    return true;
}

double AudioRecorder::currentTime() const {
    return recorded_ + (recording_ ? clock().now() - startedAt_ : 0);
}

void AudioRecorder::stop() {
    // An interruption leaves prepared_ set, so a stop() after it still writes and reports, while a
    // second stop() in a row does nothing.
    if (!prepared_) return;
    bool ok = writeFile();
    recording_ = false;
    prepared_ = false;
    report([ok](AudioRecorderDelegate& d, AudioRecorder& r) { d.audioRecorderDidFinishRecording(r, ok); });
}

bool AudioRecorder::writeFile() {
    double seconds = currentTime();
    // Folds the running stretch into recorded_ and begins a new one now, so currentTime() does not
    // count it twice while recording_ is still set.
    if (recording_) {
        recorded_ = seconds;
        startedAt_ = clock().now();
    }
    // The whole recording, heard from its first start.
    double firstStart = clock().now() - seconds;
    auto frames = hear(firstStart, seconds, settings_);
    return SoundSamples::writeWav(path_, frames, settings_.channels, static_cast<int>(settings_.sampleRate));
}

void AudioRecorder::updateMeters() {
    if (!metering_ || !recording_) return;
    double window = 0.1;
    auto frames = hear(clock().now() - window, window, settings_);
    double sum = 0;
    size_t n = 0;
    // Steps a whole frame at a time, so the level comes from the first channel alone.
    for (size_t i = 0; i < frames.size(); i += static_cast<size_t>(settings_.channels), ++n) {
        double v = frames[i] / 32768.0;
        sum += v * v;
    }
    double rms = n ? std::sqrt(sum / static_cast<double>(n)) : 0;
    // An rms of 0.5 gives about -6 dB; zero is handled apart because its logarithm is minus
    // infinity.
    power_ = rms > 0 ? std::max(-160.0, 20 * std::log10(rms)) : -160.0;
}

double AudioRecorder::averagePowerForChannel(int) const { return power_; }

void AudioRecorder::simulateInterruptionBegin() {
    if (!recording_) return;
    writeFile();
    recording_ = false;
    report([](AudioRecorderDelegate& d, AudioRecorder& r) { d.audioRecorderBeginInterruption(r); });
}

void AudioRecorder::simulateInterruptionEnd() {
    report([](AudioRecorderDelegate& d, AudioRecorder& r) { d.audioRecorderEndInterruption(r); });
}

void AudioRecorder::simulateEncodeError() {
    recording_ = false;
    prepared_ = false;  // nothing more is written
    report([](AudioRecorderDelegate& d, AudioRecorder& r) {
        d.audioRecorderEncodeErrorDidOccur(r, "encoding failed");
    });
}

void AudioRecorder::report(std::function<void(AudioRecorderDelegate&, AudioRecorder&)> call) {
    // Held weakly, so a queued report does not prolong the recorder's life and is dropped once the
    // recorder is gone.
    std::weak_ptr<AudioRecorder> weak = weak_from_this();
    dispatchMain([weak, call = std::move(call)] {
        auto self = weak.lock();
        if (!self) return;
        if (auto d = self->delegate.lock()) call(*d, *self);
    });
}

}  // namespace fd

#pragma once

#include <memory>
#include <string>

namespace fd {

class AudioPlayer;
class Timer;

class AudioPlayerDelegate {
public:
    virtual ~AudioPlayerDelegate() = default;
    virtual void audioPlayerDidFinishPlaying(AudioPlayer&, bool successfully) {}
    virtual void audioPlayerDecodeErrorDidOccur(AudioPlayer&, const std::string& error) {}
    virtual void audioPlayerBeginInterruption(AudioPlayer&) {}
    virtual void audioPlayerEndInterruption(AudioPlayer&) {}
};

// Plays a sound given as bytes (any format libsndfile decodes, such as the WAV files the
// recorder writes). There is no speaker: playing takes the sound's duration on the clock, and
// what played is remembered for tests. Reports reach the delegate on the main loop.
class AudioPlayer : public std::enable_shared_from_this<AudioPlayer> {
public:
    // nullptr (*error set) when the bytes cannot be decoded.
    static std::shared_ptr<AudioPlayer> create(const std::string& data, std::string* error = nullptr);
    // The same, refusing a sound longer than maxSeconds (decoding stops there).
    static std::shared_ptr<AudioPlayer> create(const std::string& data, double maxSeconds, std::string* error = nullptr);
    ~AudioPlayer();

    std::weak_ptr<AudioPlayerDelegate> delegate;
    bool prepareToPlay() { return true; }
    bool play();
    void pause();
    void stop();
    bool isPlaying() const { return playing_; }
    double duration() const { return duration_; }
    double currentTime() const;

    // Tests: a phone call begins (playback pauses) and ends.
    void simulateInterruptionBegin();
    void simulateInterruptionEnd();
    // Tests: how many players are playing now, and how many started since the last reset.
    static int playingCount();
    static int startedCount();
    static void resetCounts();

private:
    explicit AudioPlayer(double duration) : duration_(duration) {}
    void finish();

    double duration_ = 0;
    double position_ = 0;
    double startedAt_ = 0;
    bool playing_ = false;
    std::shared_ptr<Timer> timer_;
};

}  // namespace fd

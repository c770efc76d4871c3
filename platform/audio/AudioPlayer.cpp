/*
 * Plays a sound as elapsed clock time: decoding yields only a duration, and play() schedules a
 * one-shot timer for what is left of it. position_ holds the seconds played before the current
 * stretch and startedAt_ the moment that stretch began. Pausing, stopping, interruptions and the
 * timer's end go through pause(), which keeps playingNow balanced.
 */
#include "audio/AudioPlayer.h"

#include "audio/SoundSamples.h"
#include "foundation/Clock.h"
#include "foundation/MainQueue.h"
#include "foundation/Timer.h"

#include <atomic>

namespace fd {

namespace {
std::atomic<int> playingNow{0};
std::atomic<int> started{0};
}  // namespace

std::shared_ptr<AudioPlayer> AudioPlayer::create(const std::string& data, std::string* error) {
    return create(data, 0, error);
}

std::shared_ptr<AudioPlayer> AudioPlayer::create(const std::string& data, double maxSeconds, std::string* error) {
    auto samples = SoundSamples::readData(data, maxSeconds);
    if (!samples) {
        if (error) {
            const std::string missing = SoundSamples::unavailableReason();
            *error = missing.empty() ? "the sound cannot be decoded" : missing;
        }
        return nullptr;
    }
    return std::shared_ptr<AudioPlayer>(new AudioPlayer(samples->duration()));
}

AudioPlayer::~AudioPlayer() {
    if (timer_) timer_->invalidate();
    if (playing_) --playingNow;
}

bool AudioPlayer::play() {
    if (playing_) return true;
    // A sound left at its end starts over; a 10 s sound paused at 4 s resumes with a 6 s timer.
    if (position_ >= duration_) position_ = 0;
    playing_ = true;
    ++playingNow;
    ++started;
    startedAt_ = clock().now();
    // Held weakly, so a pending timer does not keep a dropped player alive.
    std::weak_ptr<AudioPlayer> weak = weak_from_this();
    timer_ = Timer::scheduled(duration_ - position_, false, [weak](Timer&) {
        if (auto self = weak.lock()) self->finish();
    });
    return true;
}

double AudioPlayer::currentTime() const { return position_ + (playing_ ? clock().now() - startedAt_ : 0); }

void AudioPlayer::pause() {
    if (!playing_) return;
    // Must come before playing_ is cleared, since currentTime() counts the running stretch only
    // while it is set.
    position_ = currentTime();
    playing_ = false;
    --playingNow;
    if (timer_) timer_->invalidate();
}

void AudioPlayer::stop() {
    pause();
    position_ = 0;
}

void AudioPlayer::finish() {
    // The player is stopped and rewound before the delegate hears of it, so the delegate may call
    // play() again at once.
    pause();
    position_ = 0;
    if (auto d = delegate.lock()) d->audioPlayerDidFinishPlaying(*this, true);
}

void AudioPlayer::simulateInterruptionBegin() {
    pause();
    if (auto d = delegate.lock()) d->audioPlayerBeginInterruption(*this);
}

void AudioPlayer::simulateInterruptionEnd() {
    if (auto d = delegate.lock()) d->audioPlayerEndInterruption(*this);
}

int AudioPlayer::playingCount() { return playingNow; }
int AudioPlayer::startedCount() { return started; }
void AudioPlayer::resetCounts() { started = 0; }

}  // namespace fd

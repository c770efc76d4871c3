/*
 * Wraps the system recorder with a repeating timer that reports levels and measures length.
 * beginRecordByFilePath sets up a file and starts the timer, and each tick goes through
 * updateMeters until endRecord, the length limit or a system callback stops it. The system
 * callbacks stop the timer before telling the delegate, so curCount no longer moves while the
 * delegate reads it. At the limit the recorder stops itself and schedules a new recording shortly
 * after.
 */
#include "chat/voice/IMVoiceRecorder.h"

#include "audio/AudioSession.h"
#include "base/DateAdditions.h"
#include "foundation/Clock.h"
#include "foundation/DelayedCall.h"
#include "foundation/Log.h"
#include "foundation/MainQueue.h"
#include "foundation/Timer.h"
#include "storage/files/IMLocalFileManager.h"

// Zero or a negative limit keeps the default of 30 seconds.
std::shared_ptr<IMVoiceRecorder> IMVoiceRecorder::initWithMaxRecordTime(long maxRecordTime) {
    std::shared_ptr<IMVoiceRecorder> recorder(new IMVoiceRecorder());
    if (maxRecordTime > 0) recorder->maxRecordTime = maxRecordTime;
    return recorder;
}

// The system recorder is shared and may outlive this object, so it is detached here.
IMVoiceRecorder::~IMVoiceRecorder() {
    stopTimer();
    if (recorder) recorder->delegate.reset();
}

// The folder is created before the path is asked for. Without a path the bare name is used, which
// is relative to the working directory.
std::string IMVoiceRecorder::newRecordFilePath() {
    std::string name = DateAdditions::dateFormatString(fd::clock().now(), "yyyyMMddHHmmssSSS") + ".wav";
    IMLocalFileManager::imCreateCacheFilesRootPath();
    return IMLocalFileManager::imFilePathWithName(name).value_or(name);
}

void IMVoiceRecorder::beginRecordByFilePath(const std::string& path) {
    recordFilePath = path;
    auto created = fd::AudioRecorder::create(path, fd::AudioRecorderSettings{});
    if (!created) return;
    // Callbacks report recordFilePath, not the file of the recorder that calls. The old recorder
    // is detached so that a late callback can't be reported with the new path.
    if (recorder) recorder->delegate.reset();
    recorder = created;
    recorder->delegate = weak_from_this();
    recorder->setMeteringEnabled(true);
    if (!recorder->prepareToRecord()) return;
    curCount = 0;
    auto& session = fd::AudioSession::sharedInstance();
    if (!session.setCategory(fd::AudioSession::kCategoryPlayAndRecord) || !session.setActive(true)) return;
    session.requestRecordPermission([](bool) {});
    // Ticks start only after record() has succeeded, so no time is counted for a recording that
    // never ran.
    if (recorder->record()) startTimer();
}

void IMVoiceRecorder::endRecord() {
    // Cancels a continuation that updateMeters may have scheduled; otherwise recording would start
    // again up to 0.1 s after the user ended it.
    fd::cancelPreviousPerformRequests(this);
    if (recorder) recorder->stop();
    stopTimer();
}

// Any earlier timer is stopped first, since two would count the time twice. The block holds a weak
// pointer because the recorder owns the timer, and a strong one would keep both alive.
void IMVoiceRecorder::startTimer() {
    stopTimer();
    std::weak_ptr<IMVoiceRecorder> weak = weak_from_this();
    timer_ = fd::Timer::scheduled(0.1, true, [weak](fd::Timer&) {
        if (auto self = weak.lock()) self->updateMeters();
    });
}

void IMVoiceRecorder::stopTimer() {
    if (timer_ && timer_->isValid()) timer_->invalidate();
    timer_.reset();
}

void IMVoiceRecorder::updateMeters() {
    if (!recorder || !recorder->isRecording()) return;
    recorder->updateMeters();
    if (auto d = vrbDelegate.lock()) d->VoiceRecorderRecordUpdateMetersMeters(*this, recorder->averagePowerForChannel(0));
    // Checked before this tick is added. With a limit of 30, 300 ticks bring curCount to just over
    // 30 and the next tick makes the cut.
    if (curCount >= static_cast<double>(maxRecordTime)) {
        recorder->stop();
        stopTimer();
        std::string next = newRecordFilePath();
        std::weak_ptr<IMVoiceRecorder> weak = weak_from_this();
        // Scheduled under this object so that endRecord can cancel it. beginRecordByFilePath then
        // sets curCount back to 0 for the new part.
        fd::performAfterDelay(this, 0.1, [weak, next] {
            if (auto self = weak.lock()) self->beginRecordByFilePath(next);
        });
    }
    curCount += static_cast<double>(0.1f);
}

void IMVoiceRecorder::audioRecorderDidFinishRecording(fd::AudioRecorder&, bool successfully) {
    FD_LOG("录音停止");
    stopTimer();
    auto d = vrbDelegate.lock();
    if (!d) return;
    if (successfully) d->VoiceRecorderRecordFinishPath(*this, recordFilePath);
    else d->VoiceRecorderRecordFailErr(*this, "the recording did not finish successfully");
}

void IMVoiceRecorder::audioRecorderEncodeErrorDidOccur(fd::AudioRecorder&, const std::string& error) {
    FD_LOG("录音错误");
    stopTimer();
    if (auto d = vrbDelegate.lock()) d->VoiceRecorderRecordFailErr(*this, error);
}

void IMVoiceRecorder::audioRecorderBeginInterruption(fd::AudioRecorder&) {
    FD_LOG("录音开始");
    stopTimer();
    if (auto d = vrbDelegate.lock()) d->VoiceRecorderRecordStart(*this);
}

void IMVoiceRecorder::audioRecorderEndInterruption(fd::AudioRecorder&) {
    FD_LOG("录音中断");
    stopTimer();
    if (auto d = vrbDelegate.lock()) d->VoiceRecorderRecordFinishPath(*this, recordFilePath);
}

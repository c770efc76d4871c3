/*
 * Records requested sounds in memory instead of playing them. Requests add an entry stamped with
 * the clock's time under mutex_, and played() returns a copy, so a caller can walk it while other
 * threads add more. Vibration requests are passed on and leave no entry.
 */
#include "foundation/SoundPlayer.h"

#include "foundation/Bundle.h"
#include "foundation/Clock.h"
#include "foundation/Vibration.h"

#include <filesystem>

namespace fd {

SoundPlayer& SoundPlayer::shared() {
    static SoundPlayer instance;
    return instance;
}

void SoundPlayer::playSystemSound(uint32_t soundId) {
    if (soundId == kSystemSoundVibrate) {
        Vibration::shared().vibrate();
        return;
    }
    double now = clock().now();
    std::lock_guard<std::mutex> lock(mutex_);
    played_.push_back({soundId, "", now});
}

bool SoundPlayer::playFile(const std::string& path) {
    std::error_code error;
    // With the error_code overload a failing check gives false instead of an exception. A folder
    // is refused too.
    if (path.empty() || !std::filesystem::is_regular_file(path, error)) return false;
    double now = clock().now();
    std::lock_guard<std::mutex> lock(mutex_);
    played_.push_back({0, path, now});
    return true;
}

bool SoundPlayer::playResource(const std::string& name, const std::string& type) {
    std::string path = Bundle::main().pathForResource(name, type);
    return !path.empty() && playFile(path);
}

std::vector<SoundPlayer::Played> SoundPlayer::played() {
    std::lock_guard<std::mutex> lock(mutex_);
    return played_;
}

void SoundPlayer::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    played_.clear();
}

}  // namespace fd

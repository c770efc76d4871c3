#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace fd {

// System sound id that makes the device vibrate instead of playing a sound.
inline constexpr uint32_t kSystemSoundVibrate = 4095;

// Short alert sounds. There is no speaker here: what would be played is recorded.
class SoundPlayer {
public:
    struct Played {
        uint32_t soundId = 0;  // 0 for a file
        std::string path;      // empty for a system sound
        double time = 0;       // fd::clock() when asked
    };

    static SoundPlayer& shared();

    // kSystemSoundVibrate goes to Vibration instead.
    void playSystemSound(uint32_t soundId);
    // False, and nothing recorded, when the file does not exist.
    bool playFile(const std::string& path);
    // The bundle's resource `name.type`; false when there is none.
    bool playResource(const std::string& name, const std::string& type);

    std::vector<Played> played();
    void clear();

private:
    SoundPlayer() = default;
    std::mutex mutex_;
    std::vector<Played> played_;
};

}  // namespace fd

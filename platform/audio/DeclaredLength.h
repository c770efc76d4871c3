#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace fd {

// What a sound file's own headers say of its length, read from its bytes alone.
class DeclaredLength {
public:
    enum class Verdict { Whole, Cut, Unknown };

    // Whole when the bytes hold all their headers declare, Cut when they end before it, Unknown
    // for a format this does not read or one that declares no length here: WAV and AIFF (the
    // sound data chunk), AU (the data size), MP3 (each frame's length after an ID3v2 tag of
    // declared size, and the frames and bytes a Xing, Info or VBRI tag in its first frame counts)
    // and Ogg (each page's length, the last page marked as the stream's end).
    static Verdict of(const std::string& bytes);
    // Whether the bytes begin as a FLAC stream ("fLaC").
    static bool isFlac(const std::string& bytes);
    // A FLAC stream's frame count from its STREAMINFO; nothing for another format or an unknown count.
    static std::optional<uint64_t> flacFrames(const std::string& bytes);
};

}  // namespace fd

#pragma once

// Test support: sound files of several formats, written by libsndfile itself.

#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Half a second of a quiet tone (stereo at `rate`; silence when `silent`) as the bytes of a file
// of `format` (SF_FORMAT_WAV | SF_FORMAT_PCM_16 and the like); empty when libsndfile cannot write it.
inline std::string soundBytes(const std::filesystem::path& dir, int format, bool silent = false, int rate = 44100) {
    const auto path = (dir / ("sound-" + std::to_string(format))).string();
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 2;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return {};
    std::vector<short> frames(static_cast<size_t>(rate), 0);
    for (size_t i = 0; !silent && i < frames.size(); ++i)
        frames[i] = static_cast<short>(2000 * std::sin(static_cast<double>(i / 2) * 0.06));
    sf_writef_short(f, frames.data(), rate / 2);
    sf_close(f);
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

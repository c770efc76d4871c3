// The sound module: sound files through libsndfile.
#include "audio/SoundModule.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace fd {

namespace {

struct MemoryFile {
    const std::string* bytes;
    sf_count_t at = 0;
};

sf_count_t memLength(void* user) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes->size()); }

sf_count_t memSeek(sf_count_t offset, int whence, void* user) {
    auto* m = static_cast<MemoryFile*>(user);
    sf_count_t size = static_cast<sf_count_t>(m->bytes->size());
    sf_count_t to = whence == SEEK_SET ? offset : whence == SEEK_CUR ? m->at + offset : size + offset;
    if (to < 0 || to > size) return -1;
    return m->at = to;
}

sf_count_t memRead(void* ptr, sf_count_t count, void* user) {
    auto* m = static_cast<MemoryFile*>(user);
    sf_count_t left = static_cast<sf_count_t>(m->bytes->size()) - m->at;
    sf_count_t n = count < left ? count : left;
    if (n > 0) std::memcpy(ptr, m->bytes->data() + m->at, static_cast<size_t>(n));
    m->at += n > 0 ? n : 0;
    return n > 0 ? n : 0;
}

sf_count_t memWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t memTell(void* user) { return static_cast<MemoryFile*>(user)->at; }

// The header's frame count is only a claim: samples are read a block at a time, so what is
// kept is what the file's bytes decode to, and a header claiming more allocates nothing for it.
bool readAll(SNDFILE* file, const SF_INFO& info, DecodedSound& out, double maxSeconds = 0) {
    constexpr size_t kBlockSamples = size_t(1) << 16;
    bool ok = info.channels >= 1 && info.frames >= 0;
    size_t maxFrames = SIZE_MAX;
    if (ok && maxSeconds > 0) {
        maxFrames = static_cast<size_t>(maxSeconds * std::max(info.samplerate, 1));
        ok = info.samplerate > 0 && static_cast<double>(info.samplerate) * info.channels <= 48000.0 * 2;
    }
    std::vector<short> samples;
    try {
        const size_t channels = static_cast<size_t>(info.channels);
        const size_t blockFrames = std::max<size_t>(1, kBlockSamples / channels);
        // Bounded: room for the bound and one block, taken once, so growing never doubles past it.
        if (ok && maxSeconds > 0) samples.reserve((maxFrames + blockFrames) * channels);
        while (ok) {
            size_t have = samples.size();
            // Longer than allowed: refused before more is decoded.
            if (have / channels > maxFrames) {
                ok = false;
                break;
            }
            samples.resize(have + blockFrames * channels);
            sf_count_t got = sf_readf_short(file, samples.data() + have, static_cast<sf_count_t>(blockFrames));
            samples.resize(have + static_cast<size_t>(std::max<sf_count_t>(got, 0)) * channels);
            if (got < static_cast<sf_count_t>(blockFrames)) break;
        }
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    // libsndfile tells a decoder's error (a FLAC stream that lost its sync) only in its log.
    std::string log(4096, '\0');
    sf_command(file, SFC_GET_LOG_INFO, log.data(), static_cast<int>(log.size()));
    const bool damaged = log.find("ERROR") != std::string::npos;
    sf_close(file);
    // A header that claims frames of which none decode holds no sound.
    if (!ok || (samples.empty() && info.frames > 0)) return false;
    // Fitted by a copy only when the copy and the sound together stay within the room: a sound
    // near its bound keeps its room rather than being held twice.
    if (maxSeconds <= 0 || samples.size() <= samples.capacity() / 2) samples.shrink_to_fit();
    out.samples = std::move(samples);
    out.channels = info.channels;
    out.sampleRate = info.samplerate;
    out.damaged = damaged;
    return true;
}

class SndfileSound final : public SoundModule {
public:
    bool readFile(const std::string& path, DecodedSound& out) override {
        SF_INFO info{};
        SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
        return file && readAll(file, info, out);
    }

    bool readData(const std::string& bytes, DecodedSound& out, double maxSeconds) override {
        MemoryFile m{&bytes};
        SF_VIRTUAL_IO io{memLength, memSeek, memRead, memWrite, memTell};
        SF_INFO info{};
        SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &m);
        return file && readAll(file, info, out, maxSeconds);
    }

    bool writeWav(const std::string& path, const short* samples, size_t frames, int channels, int sampleRate) override {
        SF_INFO info{};
        info.samplerate = sampleRate;
        info.channels = channels;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
        if (!file) return false;
        sf_count_t count = static_cast<sf_count_t>(frames);
        bool ok = sf_writef_short(file, samples, count) == count;
        return sf_close(file) == 0 && ok;
    }
};

}  // namespace

}  // namespace fd

extern "C" __attribute__((visibility("default"))) void* tessel_module_entry(int abi) {
    static fd::SndfileSound sound;
    return abi == fd::SoundModule::kAbi ? static_cast<fd::SoundModule*>(&sound) : nullptr;
}

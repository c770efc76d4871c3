// The sound module: sound files through libsndfile.
#include "audio/SoundModule.h"

#include <sndfile.h>

#include <cstring>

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

bool readAll(SNDFILE* file, const SF_INFO& info, DecodedSound& out) {
    if (info.channels < 1 || info.frames < 0) {
        sf_close(file);
        return false;
    }
    out.samples.resize(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    sf_count_t got = sf_readf_short(file, out.samples.data(), info.frames);
    sf_close(file);
    out.samples.resize(static_cast<size_t>(got) * static_cast<size_t>(info.channels));
    out.channels = info.channels;
    out.sampleRate = info.samplerate;
    return true;
}

class SndfileSound final : public SoundModule {
public:
    bool readFile(const std::string& path, DecodedSound& out) override {
        SF_INFO info{};
        SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
        return file && readAll(file, info, out);
    }

    bool readData(const std::string& bytes, DecodedSound& out) override {
        MemoryFile m{&bytes};
        SF_VIRTUAL_IO io{memLength, memSeek, memRead, memWrite, memTell};
        SF_INFO info{};
        SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &m);
        return file && readAll(file, info, out);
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

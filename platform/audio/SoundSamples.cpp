#include "audio/SoundSamples.h"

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

void readAll(SNDFILE* file, const SF_INFO& info, std::vector<short>& samples, int& channels, int& rate) {
    if (info.channels < 1 || info.frames < 0) {
        sf_close(file);
        return;
    }
    samples.resize(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    sf_count_t got = sf_readf_short(file, samples.data(), info.frames);
    sf_close(file);
    samples.resize(static_cast<size_t>(got) * static_cast<size_t>(info.channels));
    channels = info.channels;
    rate = info.samplerate;
}

}  // namespace

std::optional<SoundSamples> SoundSamples::readFile(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) return std::nullopt;
    SoundSamples s;
    readAll(file, info, s.samples_, s.channels_, s.sampleRate_);
    if (s.channels_ == 0) return std::nullopt;
    return s;
}

std::optional<SoundSamples> SoundSamples::readData(const std::string& bytes) {
    MemoryFile m{&bytes};
    SF_VIRTUAL_IO io{memLength, memSeek, memRead, memWrite, memTell};
    SF_INFO info{};
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &m);
    if (!file) return std::nullopt;
    SoundSamples s;
    readAll(file, info, s.samples_, s.channels_, s.sampleRate_);
    if (s.channels_ == 0) return std::nullopt;
    return s;
}

short SoundSamples::sample(size_t frame, int channel) const {
    if (channels_ == 0) return 0;
    int c = channel < channels_ ? channel : channels_ - 1;
    return samples_[frame * static_cast<size_t>(channels_) + static_cast<size_t>(c)];
}

}  // namespace fd

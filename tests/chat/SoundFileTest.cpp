#include "audio/AudioPlayer.h"
#include "audio/DeclaredLength.h"
#include "audio/SoundSamples.h"
#include "SoundBytes.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string le(uint32_t v, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += char(v >> (8 * i));
    return out;
}

// A mono 16-bit WAV at 8 kHz whose header claims `claimed` bytes of samples, followed by `held` bytes.
std::string wav(uint32_t claimed, size_t held) {
    std::string fmt = "fmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(8000, 4) + le(16000, 4) + le(2, 2) + le(16, 2);
    return "RIFF" + le(uint32_t(4 + fmt.size() + 8 + held), 4) + "WAVE" + fmt + "data" + le(claimed, 4) +
           std::string(held, '\x01');
}

// A FLAC stream's header alone: 8 kHz mono 16-bit, claiming `frames` frames (36 bits).
std::string flacHeader(uint64_t frames) {
    std::string out = "fLaC";
    out += char(0x80) + std::string("\0\0\x22", 3);
    out += std::string("\x10\x00\x10\x00", 4) + std::string(6, '\0');
    const uint64_t fields = (uint64_t(8000) << 44) | (uint64_t(0) << 41) | (uint64_t(15) << 36) | frames;
    for (int i = 0; i < 8; ++i) out += char(fields >> (56 - 8 * i));
    return out + std::string(16, '\0');  // the MD5 of the samples
}

// Silence at 8 kHz mono, `seconds` long, as FLAC frames of one constant each: a few bytes a
// second of sound.
std::string flacSilence(uint64_t seconds) {
    auto crc8 = [](const std::string& b) {
        unsigned c = 0;
        for (unsigned char x : b) {
            c ^= x;
            for (int i = 0; i < 8; ++i) c = (c & 0x80 ? (c << 1) ^ 0x07 : c << 1) & 0xff;
        }
        return char(c);
    };
    auto crc16 = [](const std::string& b) {
        unsigned c = 0;
        for (unsigned char x : b) {
            c ^= unsigned(x) << 8;
            for (int i = 0; i < 8; ++i) c = (c & 0x8000 ? (c << 1) ^ 0x8005 : c << 1) & 0xffff;
        }
        return std::string{char(c >> 8), char(c)};
    };
    constexpr uint32_t kBlock = 16384;
    std::string out = flacHeader(seconds * 8000);
    out.replace(8, 4, std::string{char(kBlock >> 8), char(kBlock & 0xff), char(kBlock >> 8), char(kBlock & 0xff)});
    uint64_t left = seconds * 8000;
    for (uint32_t n = 0; left > 0; ++n) {
        const uint32_t block = uint32_t(std::min<uint64_t>(kBlock, left));
        std::string frame = "\xff\xf8\x70\x08";
        if (n < 0x80) frame += char(n);
        else if (n < 0x800) frame += std::string{char(0xc0 | (n >> 6)), char(0x80 | (n & 0x3f))};
        else frame += std::string{char(0xe0 | (n >> 12)), char(0x80 | ((n >> 6) & 0x3f)), char(0x80 | (n & 0x3f))};
        frame += std::string{char((block - 1) >> 8), char((block - 1) & 0xff)};
        frame += crc8(frame);
        frame += std::string(3, '\0');  // a constant subframe of 0
        out += frame + crc16(frame);
        left -= block;
    }
    return out;
}

}  // namespace

// A voice is decoded up to its bound and no further: a longer one is refused whatever its
// header claims, and what is kept stays within the bound.
TEST(SoundFileTest, AVoiceLongerThanTheBoundIsRefused) {
    constexpr double kBound = 180;
    const struct {
        const char* name;
        std::string bytes;
        std::optional<double> seconds;  // none: refused
    } cases[] = {
        {"flac of an hour", flacSilence(3600), std::nullopt},
        {"flac of 3 min 1 s", flacSilence(181), std::nullopt},
        {"flac of 2 min", flacSilence(120), 120},
        {"wav holding 3 min 1 s, claiming an hour", wav(3600 * 16000, 181 * 16000), std::nullopt},
        {"wav holding 30 s, claiming an hour", wav(3600 * 16000, 30 * 16000), 30},
    };
    for (const auto& c : cases) {
        auto sound = fd::SoundSamples::readData(c.bytes, kBound);
        ASSERT_EQ(sound.has_value(), c.seconds.has_value()) << c.name;
        if (sound) EXPECT_DOUBLE_EQ(sound->duration(), *c.seconds) << c.name;
        EXPECT_EQ(fd::AudioPlayer::create(c.bytes, kBound) != nullptr, c.seconds.has_value()) << c.name;
    }
}

// The frame count a header claims is never what gets allocated: what decodes is kept, and a file
// that claims sound it does not hold is refused.
TEST(SoundFileTest, AHeaderClaimingMoreThanTheFileHoldsReadsOnlyWhatIsThere) {
    ASSERT_EQ(fd::SoundSamples::unavailableReason(), "");
    const struct {
        const char* name;
        std::string bytes;
        std::optional<size_t> frames;  // none: refused
    } cases[] = {
        {"wav as claimed", wav(100, 100), 50},
        {"wav claiming 4 GB", wav(0xfffffff0u, 100), 50},
        {"wav claiming nothing", wav(0, 0), 0},
        {"flac claiming 2^36 frames", flacHeader(0xfffffffffull), std::nullopt},
        {"flac claiming one frame", flacHeader(1), std::nullopt},
        {"not sound", std::string(64, 'x'), std::nullopt},
    };
    for (const auto& c : cases) {
        auto sound = fd::SoundSamples::readData(c.bytes);
        ASSERT_EQ(sound.has_value(), c.frames.has_value()) << c.name;
        if (!sound) continue;
        EXPECT_EQ(sound->frames(), *c.frames) << c.name;
        EXPECT_EQ(sound->channels(), 1) << c.name;
        EXPECT_EQ(sound->sampleRate(), 8000) << c.name;
        if (sound->frames()) EXPECT_EQ(sound->sample(sound->frames() - 1, 0), 0x0101) << c.name;
    }
}

// A WAV is whole when its bytes reach the end of the sound data its header declares.
TEST(SoundFileTest, AWavCutBeforeTheEndOfItsDataIsNotWhole) {
    std::string padded = wav(100, 100);
    const std::string list = "LIST" + le(3, 4) + "abc" + std::string(1, '\0');  // odd length, padded
    padded.insert(12, list);
    std::string big = wav(100, 100);
    big.replace(0, 4, "RIFX");
    big.replace(16, 4, std::string("\0\0\0\x10", 4));
    big.replace(40, 4, std::string("\0\0\0\x64", 4));
    const struct {
        const char* name;
        std::string bytes;
        bool whole;
    } cases[] = {
        {"wav as claimed", wav(100, 100), true},
        {"wav holding more than claimed", wav(100, 120), true},
        {"wav claiming nothing", wav(0, 0), true},
        {"wav cut to a third", wav(300, 100), false},
        {"header alone claiming data", wav(100, 0), false},
        {"cut before its data chunk", wav(100, 100).substr(0, 30), false},
        {"cut inside its head", "RIFF\x10\0", false},
        {"chunk of odd length before the data", padded, true},
        {"chunk of odd length, data cut", padded.substr(0, padded.size() - 1), false},
        {"big-endian wav as claimed", big, true},
        {"big-endian wav cut", big.substr(0, big.size() - 1), false},
        {"flac", flacSilence(1), true},
        {"not sound", std::string(64, 'x'), true},
        {"nothing", "", true},
    };
    for (const auto& c : cases) EXPECT_EQ(fd::SoundSamples::holdsAllItDeclares(c.bytes), c.whole) << c.name;
}

// Where the frames of an MPEG-1 layer III stream at 44.1 kHz begin (the fixtures' kind).
std::vector<size_t> mp3FrameStarts(const std::string& bytes) {
    static const int kRates[15] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    std::vector<size_t> starts;
    for (size_t at = 0; at + 4 <= bytes.size() && uint8_t(bytes[at]) == 0xff && (uint8_t(bytes[at + 1]) & 0xfe) == 0xfa;) {
        starts.push_back(at);
        const auto third = uint8_t(bytes[at + 2]);
        at += size_t(144 * kRates[third >> 4] * 1000 / 44100 + ((third >> 1) & 1));
    }
    return starts;
}

// Ten silent frames of MPEG-1 layer III at 128 kbit/s, 44.1 kHz, whose first frame carries `tag`
// at `offset` (a Xing or Info tag after the stereo side information, a VBRI tag at 36).
std::string mp3Frames(size_t offset, const std::string& tag) {
    std::string frame = std::string("\xff\xfb\x90\x00", 4) + std::string(413, '\0');  // 417 bytes
    std::string out;
    for (int i = 0; i < 10; ++i) out += frame;
    out.replace(offset, tag.size(), tag);
    return out;
}

std::string be(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

// Every format the app plays is whole only when its bytes hold all its headers declare: AU's data
// size, AIFF's sound data chunk, each MP3 frame's length and the frames and bytes its Xing or
// VBRI tag counts, each Ogg page's length up to the page that ends the stream, and FLAC decoded to
// its end (to its frame count where it gives one). Cut to a third or by its last byte, none is
// whole; an MP3 cut where a frame ends is not whole either when its tag counts more.
TEST(SoundFileTest, EachFormatIsWholeOnlyWithAllItsHeadersDeclare) {
    TestFolder folder("sound-formats");
    const struct {
        const char* name;
        int format;
        int rate;
    } formats[] = {
        {"au", SF_FORMAT_AU | SF_FORMAT_PCM_16, 44100},
        {"little-endian au", SF_FORMAT_AU | SF_FORMAT_PCM_16 | SF_ENDIAN_LITTLE, 44100},
        {"aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 44100},
        {"mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100},
        {"flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100},
        {"ogg vorbis", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100},
        {"ogg opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 48000},
    };
    struct Case {
        std::string name, bytes;
        bool whole;
    };
    std::vector<Case> cases;
    auto wholeAndCuts = [&](const std::string& name, const std::string& whole) {
        cases.push_back({name, whole, true});
        cases.push_back({name + " cut to a third", whole.substr(0, whole.size() / 3), false});
        cases.push_back({name + " cut by its last byte", whole.substr(0, whole.size() - 1), false});
    };
    for (const auto& f : formats) {
        const std::string whole = soundBytes(folder.path(), f.format, false, f.rate);
        ASSERT_GT(whole.size(), 1000u) << f.name;
        ASSERT_TRUE(fd::SoundSamples::readData(whole).has_value()) << f.name;
        wholeAndCuts(f.name, whole);
    }

    // The encoder's MP3 counts its frames and bytes in a Xing tag; cut where a frame ends, its
    // frames alone would pass for whole.
    const std::string mp3 = soundBytes(folder.path(), SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III);
    ASSERT_EQ(mp3.compare(36, 4, "Xing"), 0);
    const auto starts = mp3FrameStarts(mp3);
    ASSERT_GT(starts.size(), 6u);
    cases.push_back({"mp3 cut where its last frame begins", mp3.substr(0, starts.back()), false});
    cases.push_back({"mp3 cut where a frame ends, a third in", mp3.substr(0, starts[starts.size() / 3]), false});

    // Frames of the same kind with a tag of one count or the other: 10 frames of 417 bytes.
    const std::string info = mp3Frames(36, "Info" + be(1) + be(10));
    const std::string vbri = mp3Frames(36, "VBRI" + std::string(6, '\0') + be(4170) + be(9));
    const std::string bytesOnly = mp3Frames(36, "Xing" + be(2) + be(4170));
    for (const auto& [name, bytes] : {std::pair{"mp3 with an Info tag counting frames", info},
                                      std::pair{"mp3 with a VBRI tag", vbri},
                                      std::pair{"mp3 with a Xing tag counting bytes", bytesOnly}}) {
        cases.push_back({name, bytes, true});
        cases.push_back({std::string(name) + ", cut where its last frame begins", bytes.substr(0, 9 * 417), false});
        cases.push_back({std::string(name) + ", cut where a third of its frames end", bytes.substr(0, 3 * 417), false});
    }
    cases.push_back({"mp3 with no tag, cut where a frame ends", mp3Frames(0, "").substr(0, 3 * 417), true});

    // A FLAC whose header gives no frame count is read to its end: a frame cut short shows there.
    std::string flac = soundBytes(folder.path(), SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    ASSERT_EQ(fd::DeclaredLength::flacFrames(flac), 22050u);
    flac[21] = char(flac[21] & 0xf0);
    flac.replace(22, 4, std::string(4, '\0'));
    ASSERT_EQ(fd::DeclaredLength::flacFrames(flac), std::nullopt);
    wholeAndCuts("flac with no frame count", flac);
    cases.push_back({"flac with no frame count, cut to 2/3", flac.substr(0, flac.size() * 2 / 3), false});

    for (const auto& c : cases) EXPECT_EQ(fd::SoundSamples::holdsAllItDeclares(c.bytes), c.whole) << c.name;
}

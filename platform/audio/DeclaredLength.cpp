#include "audio/DeclaredLength.h"

#include <algorithm>

namespace fd {

namespace {

using Verdict = DeclaredLength::Verdict;

bool startsWith(const std::string& bytes, size_t at, const char* text, size_t length) {
    return bytes.size() >= at + length && bytes.compare(at, length, text, length) == 0;
}

uint64_t number(const std::string& bytes, size_t at, int size, bool bigEndian) {
    uint64_t n = 0;
    for (int i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[at + static_cast<size_t>(bigEndian ? i : size - 1 - i)]);
        n = (n << 8) | byte;
    }
    return n;
}

// RIFF (WAV) and IFF (AIFF): chunks after a 12-byte head, each an id, a length and its data
// padded to an even length; whole when the sound data's chunk ends within the bytes.
Verdict byChunks(const std::string& bytes, const char* dataId, bool bigEndian) {
    if (bytes.size() < 12) return Verdict::Cut;  // cut inside its head
    uint64_t at = 12;
    while (at + 8 <= bytes.size()) {
        const uint64_t size = number(bytes, static_cast<size_t>(at) + 4, 4, bigEndian);
        if (bytes.compare(static_cast<size_t>(at), 4, dataId) == 0)
            return size <= bytes.size() - (at + 8) ? Verdict::Whole : Verdict::Cut;
        at += 8 + size + (size & 1);
    }
    return Verdict::Cut;  // cut before its sound data begins
}

// AU: a head with the offset and size of the sound data (all ones: not given).
Verdict au(const std::string& bytes, bool bigEndian) {
    if (bytes.size() < 24) return Verdict::Cut;
    const uint64_t offset = number(bytes, 4, 4, bigEndian), size = number(bytes, 8, 4, bigEndian);
    if (size == 0xffffffffu) return Verdict::Unknown;
    return bytes.size() >= offset + size ? Verdict::Whole : Verdict::Cut;
}

// The length of the MPEG audio frame whose header is at `at`; 0 when there is none there (or a
// free-format one, whose length its header does not give).
size_t mpegFrameLength(const std::string& bytes, size_t at) {
    if (at + 4 > bytes.size()) return 0;
    const auto h = static_cast<uint32_t>(number(bytes, at, 4, true));
    if ((h >> 21) != 0x7ff) return 0;
    const int version = (h >> 19) & 3, layer = (h >> 17) & 3, rateIndex = (h >> 12) & 15, sampling = (h >> 10) & 3;
    const int padding = (h >> 9) & 1;
    if (version == 1 || layer == 0 || rateIndex == 0 || rateIndex == 15 || sampling == 3) return 0;
    static const int kRates[5][15] = {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // MPEG-1 layer I
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // MPEG-1 layer II
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // MPEG-1 layer III
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // MPEG-2 layer I
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},          // MPEG-2 layers II and III
    };
    static const int kSampling[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};
    const bool one = version == 3;
    const int layerNumber = 4 - layer;  // 1, 2 or 3
    const int table = one ? layerNumber - 1 : (layerNumber == 1 ? 3 : 4);
    const long bitRate = kRates[table][rateIndex] * 1000L;
    const long sampleRate = kSampling[one ? 0 : (version == 2 ? 1 : 2)][sampling];
    if (layerNumber == 1) return static_cast<size_t>((12 * bitRate / sampleRate + padding) * 4);
    const long perSample = (layerNumber == 3 && !one) ? 72 : 144;
    return static_cast<size_t>(perSample * bitRate / sampleRate + padding);
}

// What an MP3's first frame may declare of the whole stream: a Xing or Info tag (after the side
// information) or a VBRI tag (32 bytes after the header), each with a frame count and a byte count.
struct StreamTotals {
    std::optional<uint64_t> frames, bytes;
};

StreamTotals mpegTotals(const std::string& bytes, size_t frame, size_t length) {
    StreamTotals totals;
    const size_t end = frame + length;
    auto tagAt = [&](size_t at, const char* name) { return at + 8 <= end && startsWith(bytes, at, name, 4); };
    const auto h = static_cast<uint32_t>(number(bytes, frame, 4, true));
    const bool one = ((h >> 19) & 3) == 3, mono = ((h >> 6) & 3) == 3, crc = ((h >> 16) & 1) == 0;
    size_t at = frame + 4 + (one ? (mono ? 17 : 32) : (mono ? 9 : 17));
    if (crc && !tagAt(at, "Xing") && !tagAt(at, "Info")) at += 2;  // after the header's checksum
    if (tagAt(at, "Xing") || tagAt(at, "Info")) {
        const uint64_t flags = number(bytes, at + 4, 4, true);
        size_t field = at + 8;
        if ((flags & 1) && field + 4 <= end) {
            totals.frames = number(bytes, field, 4, true);
            field += 4;
        }
        if ((flags & 2) && field + 4 <= end) totals.bytes = number(bytes, field, 4, true);
    } else if (frame + 36 + 18 <= end && startsWith(bytes, frame + 36, "VBRI", 4)) {
        totals.bytes = number(bytes, frame + 36 + 10, 4, true);
        totals.frames = number(bytes, frame + 36 + 14, 4, true);
    }
    return totals;
}

// MP3: an ID3v2 tag of the size it declares, then frames of the lengths their headers give, as
// many frames and bytes as a Xing, Info or VBRI tag in the first frame declares.
Verdict mpeg(const std::string& bytes) {
    size_t at = 0;
    if (startsWith(bytes, 0, "ID3", 3)) {
        if (bytes.size() < 10) return Verdict::Cut;
        uint64_t size = 0;
        for (size_t i = 6; i < 10; ++i) size = (size << 7) | (static_cast<unsigned char>(bytes[i]) & 0x7f);
        const uint64_t tag = 10 + size + ((static_cast<unsigned char>(bytes[5]) & 0x10) ? 10 : 0);
        if (tag > bytes.size()) return Verdict::Cut;
        at = static_cast<size_t>(tag);
        if (at == bytes.size()) return Verdict::Cut;  // a tag without sound
    }
    const size_t firstLength = mpegFrameLength(bytes, at);
    if (!firstLength) return Verdict::Unknown;
    const StreamTotals totals = mpegTotals(bytes, at, std::min(firstLength, bytes.size() - at));
    uint64_t frames = 0;
    while (const size_t length = mpegFrameLength(bytes, at)) {
        if (length > bytes.size() - at) return Verdict::Cut;
        at += length;
        ++frames;
        if (at == bytes.size()) break;
    }
    // Counted with the tag's own frame and against every byte held (encoders differ on whether
    // that frame, an ID3v2 tag or an ID3v1 tag count): a cut short of what it declares.
    if ((totals.frames && frames < *totals.frames) || (totals.bytes && bytes.size() < *totals.bytes)) return Verdict::Cut;
    if (at == bytes.size()) return Verdict::Whole;
    // After the frames: an ID3v1 tag (128 bytes), another tag or bytes that are no frame; a frame
    // header or an ID3v1 tag cut short is a cut.
    const size_t left = bytes.size() - at;
    if (startsWith(bytes, at, "TAG", 3)) return left == 128 ? Verdict::Whole : Verdict::Cut;
    const bool headerCut = left < 4 && static_cast<unsigned char>(bytes[at]) == 0xff;
    return headerCut ? Verdict::Cut : Verdict::Whole;
}

// Ogg: pages of the lengths their segment tables give, the last marked as the stream's end.
Verdict ogg(const std::string& bytes) {
    size_t at = 0;
    bool ended = false;
    while (at < bytes.size()) {
        if (!startsWith(bytes, at, "OggS", 4)) return ended ? Verdict::Whole : Verdict::Unknown;
        if (at + 27 > bytes.size()) return Verdict::Cut;
        const size_t segments = static_cast<unsigned char>(bytes[at + 26]);
        if (at + 27 + segments > bytes.size()) return Verdict::Cut;
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += static_cast<unsigned char>(bytes[at + 27 + i]);
        const size_t page = 27 + segments + body;
        if (page > bytes.size() - at) return Verdict::Cut;
        ended = (static_cast<unsigned char>(bytes[at + 5]) & 0x04) != 0;
        at += page;
    }
    return ended ? Verdict::Whole : Verdict::Cut;
}

}  // namespace

DeclaredLength::Verdict DeclaredLength::of(const std::string& bytes) {
    if (startsWith(bytes, 0, "RIFF", 4) || startsWith(bytes, 0, "RIFX", 4)) {
        if (bytes.size() >= 12 && bytes.compare(8, 4, "WAVE") != 0) return Verdict::Unknown;
        return byChunks(bytes, "data", bytes[3] == 'X');
    }
    if (startsWith(bytes, 0, "FORM", 4)) {
        if (bytes.size() >= 12 && bytes.compare(8, 4, "AIFF") != 0 && bytes.compare(8, 4, "AIFC") != 0)
            return Verdict::Unknown;
        return byChunks(bytes, "SSND", true);
    }
    if (startsWith(bytes, 0, ".snd", 4)) return au(bytes, true);
    if (startsWith(bytes, 0, "dns.", 4)) return au(bytes, false);
    if (startsWith(bytes, 0, "OggS", 4)) return ogg(bytes);
    return mpeg(bytes);
}

bool DeclaredLength::isFlac(const std::string& bytes) { return startsWith(bytes, 0, "fLaC", 4); }

std::optional<uint64_t> DeclaredLength::flacFrames(const std::string& bytes) {
    // "fLaC", the STREAMINFO block's 4-byte head, then 10 bytes before the 36-bit frame count.
    if (!startsWith(bytes, 0, "fLaC", 4) || bytes.size() < 8 + 18 || (bytes[4] & 0x7f) != 0) return std::nullopt;
    const uint64_t frames = number(bytes, 8 + 13, 5, true) & 0xfffffffffull;
    if (frames == 0) return std::nullopt;
    return frames;
}

}  // namespace fd

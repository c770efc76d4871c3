/*
 * Packs and unpacks whole strings in memory with zlib. Each direction sets up a z_stream, points
 * it at the caller's bytes without copying them, collects the output in a string and trims that to
 * total_out. Once the init call has succeeded, each way out goes through deflateEnd or inflateEnd,
 * which free zlib's internal state. A failure is logged and becomes nullopt; empty input becomes
 * nullopt without a log line.
 */
#include "net/report/JobGzipUtility.h"

#include "foundation/Log.h"

#include <zlib.h>

namespace {

const char* codeText(int code) {
    switch (code) {
    case Z_ERRNO: return "Z_ERRNO";
    case Z_STREAM_ERROR: return "Z_STREAM_ERROR";
    case Z_DATA_ERROR: return "Z_DATA_ERROR";
    case Z_MEM_ERROR: return "Z_MEM_ERROR";
    case Z_BUF_ERROR: return "Z_BUF_ERROR";
    case Z_VERSION_ERROR: return "Z_VERSION_ERROR";
    default: return "Unknown error code.";
    }
}

// The message pointer in the stream may be null, since zlib does not set a text for each failure;
// passing null to %s would be undefined.
void logError(const char* function, int code, const z_stream& stream) {
    FD_LOG("%s: %s %s", function, codeText(code), stream.msg ? stream.msg : "");
}

}  // namespace

std::optional<std::string> JobGzipUtility::compressData(const std::string& data) {
    if (data.empty()) return std::nullopt;
    // Zeroed fields make zlib use its default allocators.
    z_stream stream{};
    // 31 is the largest window, 15, plus 16, which asks for a gzip wrapper instead of a zlib one.
    int rc = deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
    if (rc != Z_OK) {
        logError(__func__, rc, stream);
        return std::nullopt;
    }
    // deflateBound covers the worst case, gzip header and trailer included, so one pass fits.
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    rc = deflate(&stream, Z_FINISH);
    if (rc != Z_STREAM_END) {
        // With Z_FINISH, Z_OK means that output space ran out before the stream was finished.
        if (rc == Z_OK) FD_LOG("%s: %s", __func__, "Ran out of output buffer for writing compressed bytes.");
        else logError(__func__, rc, stream);
        deflateEnd(&stream);
        return std::nullopt;
    }
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::optional<std::string> JobGzipUtility::decompressData(const std::string& data) {
    if (data.empty()) return std::nullopt;
    z_stream stream{};
    // 47 is window 15 plus 32, which makes zlib detect a gzip or zlib header by itself.
    int rc = inflateInit2(&stream, 47);
    if (rc != Z_OK) {
        logError(__func__, rc, stream);
        return std::nullopt;
    }
    // The growth step; the + 1 keeps it above zero for one-byte input, where size / 2 is 0. 100
    // bytes of input give a step of 51 and buffers of 151, 202, 253 and so on.
    size_t half = data.size() / 2 + 1;
    std::string out(data.size() + half, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    for (;;) {
        if (stream.total_out >= out.size()) out.resize(out.size() + half);
        // Worked out anew on each pass, because resize may move the buffer.
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + stream.total_out);
        stream.avail_out = static_cast<uInt>(out.size() - stream.total_out);
        rc = inflate(&stream, Z_SYNC_FLUSH);
        if (rc == Z_STREAM_END) break;
        // Input that ends early also lands here: with nothing left to read, inflate returns
        // Z_BUF_ERROR, so the loop ends.
        if (rc != Z_OK) {
            logError(__func__, rc, stream);
            inflateEnd(&stream);
            return std::nullopt;
        }
    }
    out.resize(stream.total_out);
    inflateEnd(&stream);
    return out;
}

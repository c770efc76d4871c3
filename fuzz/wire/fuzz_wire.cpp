// Feeds arbitrary bytes to the readers the app runs on what the server sends: the packet
// envelope and the body its pair selects, and the offline page with its kept envelopes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "wire/OfflinePageReader.h"
#include "wire/WireEnvelope.h"
#include "wire/WireRoutes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);

    WireRead<CProtocolServerResp> envelope = WireEnvelope::readResponse(bytes);
    WireDecodedBody body = WireRoutes::decode(envelope);
    (void)body;
    (void)envelope.message.SerializeAsString();

    // The same bytes as an offline page, and the envelope's body as one when it carries one.
    OfflinePage page = OfflinePageReader::read(bytes);
    for (const OfflineEntry& entry : page.entries)
        (void)entry.envelope.ByteSizeLong();
    OfflinePageReader::read(envelope.message.protocol_content());

    // Every body the app reads, straight from the input.
    for (const WireRoute& route : WireRoutes::all()) {
        WireRoutes::decodeAs(route.body, bytes);
        WireRoutes::decodeAs(route.replyBody, bytes);
    }
    return 0;
}

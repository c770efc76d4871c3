/*
 * Decodes the reply to an offline fetch at three nested levels: the page, the envelope inside each
 * record, and the body inside each envelope. Damage is recorded in flags at each level instead of
 * stopping the read, so callers get whatever was decoded and must check those flags.
 */
#include "wire/OfflinePageReader.h"

#include <algorithm>

#include "foundation/Log.h"
#include "wire/WireRead.h"

namespace {

template <class M>
void readBody(OfflineEntry& entry) {
    M message;
    bool parsed = parseWire(message, entry.envelope.protocol_content());
    // A body cut out of a damaged envelope may parse yet be short.
    entry.bodyComplete = parsed && entry.envelopeComplete;
    // Stored even after a failed parse, so skipped() turns false for a damaged body too; only
    // bodyComplete tells the two apart.
    entry.body = std::move(message);
}

}  // namespace

OfflinePage OfflinePageReader::read(std::string_view replyBody) {
    WireRead<CMsgGetOfflineMsgResp> reply = readWire<CMsgGetOfflineMsgResp>(replyBody);
    if (!reply.complete)
        FD_LOG("damaged offline page of %zu bytes, %d entries decoded", replyBody.size(), reply.message.msgs_size());
    OfflinePage page;
    page.complete = reply.complete;
    // The cursors are copied from a damaged reply as well, where they may still be at their
    // defaults if the fault came before them.
    page.lastMsgTime = reply.message.last_msg_time();
    page.lastMsgId = reply.message.last_msg_id();
    page.entries.reserve(static_cast<size_t>(reply.message.msgs_size()));
    for (const COfflineMsgData& data : reply.message.msgs())
        page.entries.push_back(readEntry(data));
    return page;
}

OfflineEntry OfflinePageReader::readEntry(const COfflineMsgData& data) {
    OfflineEntry entry;
    const std::string& body = data.msg_body();
    // With a 30-byte body, a msg_len of 50 gives 30, and a msg_len of 20 gives 20 and leaves the
    // last 10 bytes unread.
    size_t length = std::min<size_t>(data.msg_len(), body.size());
    entry.envelopeComplete = parseWire(entry.envelope, std::string_view(body).substr(0, length));

    // Kept entries are told apart by sub-command alone.
    const std::string& subCmd = entry.envelope.sub_cmd();
    // A kept reminder has the chat message layout, unlike a live reminder push.
    if (subCmd == "notify" || subCmd == "tmp_notify" || subCmd == "remind_notify")
        readBody<CMsgPBContent>(entry);
    else if (subCmd == "push_notify")
        readBody<CPushMsgPBContent>(entry);
    else
        return entry;

    if (!entry.bodyComplete)
        FD_LOG("damaged offline %s body (%zu bytes)", subCmd.c_str(), entry.envelope.protocol_content().size());
    return entry;
}

#pragma once

#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

#include "wire/im_base.pb.h"
#include "wire/msg.pb.h"

// One notification kept for the user while it was offline.
struct OfflineEntry {
    CProtocolServerResp envelope;
    bool envelopeComplete = false;
    // Read by the envelope's sub-command alone: a chat message (also a kept reminder, which has
    // the chat layout) or a system push; std::monostate when the entry is skipped.
    std::variant<std::monostate, CMsgPBContent, CPushMsgPBContent> body;
    // False when the body or its envelope was damaged; such a chat message must not be stored.
    bool bodyComplete = false;

    bool skipped() const { return std::holds_alternative<std::monostate>(body); }
};

// One page of the offline fetch.
struct OfflinePage {
    std::vector<OfflineEntry> entries;  // one per kept notification, skipped ones included, in wire order
    uint64_t lastMsgTime = 0;           // the next request's start time
    uint64_t lastMsgId = 0;             // the next request's start id
    bool complete = false;              // the reply body parsed whole

    // A page without entries ends the fetch, whatever its cursors hold.
    bool endsFetch() const { return entries.empty(); }
};

class OfflinePageReader {
public:
    // Reads the body of a "msg"/"get_offline_msg" reply.
    static OfflinePage read(std::string_view replyBody);
    // Reads one entry: the first msg_len bytes of msg_body (never more than it holds) as an
    // envelope, then that envelope's body by its sub-command.
    static OfflineEntry readEntry(const COfflineMsgData& data);
};

#include "connection/models/OfflineModels.h"

#include "wire/OfflinePageReader.h"
#include "wire/WireRead.h"

CMsgGetOfflineMsgReq IMOfflineMsgReqModel::offlineMsgReq() const {
    CMsgGetOfflineMsgReq pb;
    pb.set_start_time(static_cast<uint64_t>(start_time));
    pb.set_start_id(static_cast<uint64_t>(start_id));
    pb.set_field_4(5);
    return pb;
}

IMOfflineMsgRespModel IMOfflineMsgRespModel::createFromCStatisOfflineMsgResp(const CMsgGetOfflineMsgResp& pb) {
    IMOfflineMsgRespModel model;
    model.last_msg_time = static_cast<int64_t>(pb.last_msg_time());
    model.last_msg_id = static_cast<int64_t>(pb.last_msg_id());
    for (const auto& data : pb.msgs()) {
        // The envelope is read within its stated length; the body by the sub-command.
        OfflineEntry entry = OfflinePageReader::readEntry(data);
        const std::string& subCmd = entry.envelope.sub_cmd();
        const std::string& content = entry.envelope.protocol_content();
        IMOfflineMsgData item;
        item.sub_cmd = subCmd;
        if (subCmd == "notify" || subCmd == "tmp_notify" || subCmd == "remind_notify") {
            // A kept reminder has the chat message layout.
            CMsgPBContent body;
            item.complete = parseWire(body, content) && entry.envelopeComplete;
            IMMessageModel message;
            message.objectModelWithPb(body);
            item.msgModel = std::move(message);
        } else if (subCmd == "push_notify") {
            CPushMsgPBContent body;
            item.complete = parseWire(body, content) && entry.envelopeComplete;
            IMPushMessageModel message;
            message.objectModelWithPb(body);
            item.msgModel = std::move(message);
        } else {
            continue;
        }
        model.msgs.push_back(std::move(item));
    }
    return model;
}

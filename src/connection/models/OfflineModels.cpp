/*
 * Builds a page request from a time and id position, and turns the returned page into typed models
 * plus the position the page reports. The type that OfflinePageReader gives each body selects the
 * chat or push model.
 */
#include "connection/models/OfflineModels.h"

#include "wire/OfflinePageReader.h"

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
        // The wire reader decides each body's layout, so the two never disagree.
        OfflineEntry entry = OfflinePageReader::readEntry(data);
        // A skipped entry leaves no item, so msgs can be shorter than the page while the position
        // above still comes from the page itself.
        if (entry.skipped()) continue;
        IMOfflineMsgData item;
        item.sub_cmd = entry.envelope.sub_cmd();
        item.complete = entry.bodyComplete;
        if (auto* chat = std::get_if<CMsgPBContent>(&entry.body)) {
            IMMessageModel message;
            message.objectModelWithPb(*chat);
            item.msgModel = std::move(message);
        } else if (auto* push = std::get_if<CPushMsgPBContent>(&entry.body)) {
            IMPushMessageModel message;
            message.objectModelWithPb(*push);
            item.msgModel = std::move(message);
        }
        // A body of neither type is kept too, its msgModel a default IMMessageModel, the variant's
        // first alternative.
        model.msgs.push_back(std::move(item));
    }
    return model;
}

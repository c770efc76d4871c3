// Feeds received bytes through the packet framing and the routing of replies and pushes:
// every packet is parsed as an envelope and routed by its type, header command, command and
// sub-command into the reply models, the push models, the offline page reader and the chat
// body splitter.
#include "connection/chat/ChatBodyInfo.h"
#include "connection/chat/MessageSplitter.h"
#include "connection/manager/IMSocketManager.h"
#include "connection/push/IMNotifyManager.h"
#include "connection/queue/ManageQueue.h"
#include "connection/socket/PacketFramer.h"
#include "foundation/RunLoop.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace {

struct Sink : IMNotifyUserMsgDelegate,
              IMNotifySystemMsgDelegate,
              IMNotifyRemindDelegate,
              IMNotifyUserKickoutDelegate,
              IMSocketOfflineMsgDelegate,
              IMSocketQueryUserProtocol,
              IMMsgSendTmpRespDeleagate,
              IMCMsgGetOnlineNewRespDelegate,
              IMUserLastContactsRespDelegate {
    size_t seen = 0;
    ChatStoreResult msgFromUser(const IMMessageModel& m) override {
        auto parts = MessageSplitter::spliteMsgFromXmlString(m.msgData);
        seen += parts.size() + ChatBodyInfo::read(m.msgData).cardText.size();
        return ChatStoreResult::Stored;
    }
    void serverMessage(const IMPushMessageModel& m) override { seen += ChatBodyInfo::read(m.msgData).tid.size(); }
    void msgFromRemind(const IMRemindModel& r) override { seen += r.remindData.size(); }
    void offlineMsgSuccess(const IMOfflineMsgRespModel& r) override {
        for (const auto& item : r.msgs)
            if (auto* m = std::get_if<IMMessageModel>(&item.msgModel)) seen += MessageSplitter::spliteMsgFromXmlString(m->msgData).size();
    }
    void queryUserInfoSuccess(const IMSelectUserInfoRespModel& r) override {
        for (const auto& u : r.user_results) seen += u.isOnLine();
    }
};

std::shared_ptr<Sink> setUp() {
    fd::RunLoop::main();
    auto sink = std::make_shared<Sink>();
    auto& manager = IMSocketManager::sharedInstance();
    manager.offlineMsgDelegate = sink;
    manager.queryUserDelegate = sink;
    manager.imMsgSendTmpRespDeleagate = sink;
    manager.imCMsgGetOnlineNewRespDelegate = sink;
    manager.imUserLastContactsRespDelegate = sink;
    auto& dispatcher = IMNotifyManager::sharedInstance();
    dispatcher.delegateUserMsg = sink;
    dispatcher.delegateSystemMsg = sink;
    dispatcher.delegateRemindMsg = sink;
    dispatcher.delegateKickoutMsg = sink;
    IMNotifyManager::setUsageEventRecorder(nullptr);
    return sink;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::shared_ptr<Sink> sink = setUp();
    PacketFramer framer;
    auto& queue = ManageQueue::sharedInstance();
    // The input arrives in a few reads of varying size, as a socket delivers it.
    std::string_view input(reinterpret_cast<const char*>(data), size);
    size_t step = size > 0 ? 1 + data[0] % 97 : 1;
    for (size_t at = 0; at < input.size(); at += step) {
        framer.append(input.substr(at, step),
                      [&](const CSHeader& header, std::string body) { queue.didReceiveWithHeader(header, body); });
        step = step * 3 + 7;
    }
    // Acknowledgements went nowhere; nothing may pile up between inputs.
    queue.messageQueueManager().clearAllQueue();
    fd::RunLoop::main().resetForTesting();
    return 0;
}

#pragma once

#include "connection/manager/IMSocketDelegates.h"
#include "connection/push/IMNotifyDelegates.h"

#include <functional>
#include <memory>
#include <string>

// The receiver of every packet the server pushes: recognises it by command and sub-command,
// turns its body into a model and hands it to its delegate. A chat message is acknowledged
// after its delegate stored it (or found it stored already). Main thread only.
class IMNotifyManager : public IMSocketNotifyDelegate, public std::enable_shared_from_this<IMNotifyManager> {
public:
    static IMNotifyManager& sharedInstance();

    std::weak_ptr<IMNotifyUserMsgDelegate> delegateUserMsg;
    std::weak_ptr<IMNotifySystemMsgDelegate> delegateSystemMsg;
    std::weak_ptr<IMNotifyRemindDelegate> delegateRemindMsg;
    std::weak_ptr<IMNotifyUserKickoutDelegate> delegateKickoutMsg;

    void initData();
    void notifyMsg(const CProtocolServerResp& resp) override;
    void msgNotifyAck(const CProtocolServerResp& resp);
    void remindNotify(const CProtocolServerResp& resp);

    // Records a usage event (the reporter's log); replaceable for tests.
    static void setUsageEventRecorder(std::function<void(const std::string& name)> recorder);

    void resetForTesting();

private:
    IMNotifyManager() = default;
};

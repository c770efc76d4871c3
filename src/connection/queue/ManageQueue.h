#pragma once

#include "connection/queue/MessageModel.h"
#include "connection/queue/MessageQueueManager.h"
#include "connection/socket/IMSocket.h"
#include "foundation/Timer.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// What the send queue reports; every method is optional.
class ManageQueueDelegate {
public:
    virtual ~ManageQueueDelegate() = default;
    virtual void didConnectSuccessToHost(const std::string& host, uint16_t port) {}
    virtual void didReceiveError(const std::optional<SocketError>& error) {}
    virtual void recNotifyMessage(const MessageModelPtr& msg) {}
    virtual void recUserLoginCallBack(const MessageModelPtr& msg) {}
    virtual void recUserLoginTimeOut(const MessageModelPtr& msg) {}
    // The program's own disconnect ended a login that was still awaiting its reply.
    virtual void recUserLoginDisconnected(const MessageModelPtr& msg) {}
    virtual void recUserLoginOutCallBack(const MessageModelPtr& msg) {}
    virtual void recUserLoginOutTimeOut(const MessageModelPtr& msg) {}
    virtual void recCommonCallBack(const MessageModelPtr& msg) {}
    virtual void recCommonTimeOut(const MessageModelPtr& msg) {}
};

// The one road out and the first stage in: puts each record behind its header, writes it,
// registers it for its time-out (reported once after more than 5.0 s, never resent), and
// routes every received packet by envelope type and header command. Main thread only.
class ManageQueue : public IMSocketDelegate, public std::enable_shared_from_this<ManageQueue> {
public:
    static constexpr double kTickInterval = 1.0;

    static ManageQueue& sharedInstance();

    std::weak_ptr<ManageQueueDelegate> delegate;
    double timeOut = 5.0;
    // Told the clock time of every tick of the time-out timer (benchmarks watch its punctuality).
    std::function<void(double now)> tickObserver;

    void initDataWithHost(const std::string& host, uint16_t port);
    // Disconnects; requests still awaiting a reply are reported at once: a login as ended by
    // the disconnect, every other request as timed out.
    void closeSocketConnect();
    bool isSocketConnected() const;

    // flushNow false: the packet goes out with the other writes of the loop's pass.
    void sendCommon(const MessageModelPtr& msg, bool flushNow = true) {
        sendMessageWithMsg(msg, CSHeader::HEADER_CMD_COMMON, flushNow);
    }
    void keepLive(const MessageModelPtr& msg) { sendMessageWithMsg(msg, CSHeader::HEADER_CMD_KEEPALIVE); }
    void sendUserLogin(const MessageModelPtr& msg);
    void sendUserLoginOut(const MessageModelPtr& msg) { sendMessageWithMsg(msg, CSHeader::HEADER_CMD_LOGOUT); }

    void sendMessageWithMsg(const MessageModelPtr& msg, int32_t cmdInt, bool flushNow = true);
    static std::string toDataWith(const MessageModel& msg);
    void sendMessage(const MessageModelPtr& msg, const CSHeader& header, bool flushNow = true);
    void addMsgToTimeOutWithMsg(const MessageModelPtr& msg);

    void timeOutRun();
    void dealTimeOutWithMsgType(const MessageModelPtr& msg);

    // IMSocketDelegate
    void didReceiveWithHeader(const CSHeader& header, const std::string& body) override;
    void didReceiveError(const std::optional<SocketError>& error) override;
    void didConnectToHost(const std::string& host, uint16_t port) override;

    MessageQueueManager& messageQueueManager() { return MessageQueueManager::sharedInstance(); }
    const std::shared_ptr<fd::Timer>& timer() const { return timer_; }

    void resetForTesting();

private:
    ManageQueue() = default;
    std::shared_ptr<fd::Timer> timer_;
};

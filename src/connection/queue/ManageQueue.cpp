/*
 * Sends request records to the socket, watches how long each waits for its reply, and turns
 * received packets into delegate calls. A send enters the record in the time-out table of the
 * shared MessageQueueManager and then writes it. A reply with the same seq takes it out again, and
 * a repeating timer reports the records that stay too long. The delegate is held weakly: with none
 * alive the table is still kept up, but nothing is reported.
 */
#include "connection/queue/ManageQueue.h"

#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "wire/WireRead.h"

#include <vector>

ManageQueue& ManageQueue::sharedInstance() {
    // Owned by a shared_ptr because weak_from_this, which the socket delegate and the timer rely
    // on, gives an empty pointer without one.
    static std::shared_ptr<ManageQueue> instance(new ManageQueue());
    return *instance;
}

void ManageQueue::initDataWithHost(const std::string& host, uint16_t port) {
    // Set before connecting, so that the outcome of this very attempt already reaches this object.
    IMSocket::sharedInstance().delegate = weak_from_this();
    IMSocket::sharedInstance().connetByHost(host, port);
}

void ManageQueue::closeSocketConnect() {
    // Paused, not invalidated: addMsgToTimeOutWithMsg recognises the far fire date and resumes the
    // same timer with the next request.
    if (timer_ && timer_->isValid()) timer_->setFireDate(fd::Timer::distantFuture);
    auto& queues = messageQueueManager();
    std::vector<MessageModelPtr> waiting;
    // Copied out before the queues are cleared, because the reports below need the records, and a
    // delegate that sends from its report changes the table.
    for (auto& [seq, msg] : queues.getTimeOutQueue()) waiting.push_back(msg);
    queues.clearAllQueue();
    IMSocket::sharedInstance().cutOffSocket();
    // The program's own disconnect still owes every waiting caller an answer. A login did not
    // time out: it was cut, and its delegate must not take the cut for a silent server.
    auto d = delegate.lock();
    for (auto& msg : waiting) {
        if (msg->msgType == CSHeader::HEADER_CMD_LOGIN) {
            if (d) d->recUserLoginDisconnected(msg);
        } else {
            // A keep-alive has no case in there, so it ends without a report.
            dealTimeOutWithMsgType(msg);
        }
    }
}

bool ManageQueue::isSocketConnected() const { return IMSocket::sharedInstance().isSocketConnect(); }

void ManageQueue::sendUserLogin(const MessageModelPtr& msg) {
    FD_LOG("sendUserLogin start");
    sendMessageWithMsg(msg, CSHeader::HEADER_CMD_LOGIN);
    FD_LOG("sendUserLogin end");
}

void ManageQueue::sendMessageWithMsg(const MessageModelPtr& msg, int32_t cmdInt, bool flushNow) {
    if (!msg) return;
    // Kept on the record because a time-out has no header at hand to tell which callback is due.
    msg->msgType = cmdInt;
    CSHeader header = CSHeader::initWithData();
    header.cmdInt = cmdInt;
    header.setOrg_len(static_cast<int32_t>(msg->req.ByteSizeLong()));
    sendMessage(msg, header, flushNow);
}

std::string ManageQueue::toDataWith(const MessageModel& msg) { return msg.req.SerializeAsString(); }

void ManageQueue::sendMessage(const MessageModelPtr& msg, const CSHeader& header, bool flushNow) {
    auto& queues = messageQueueManager();
    queues.addMsgToSendQueue(msg);
    // Registered before the write and whatever its result, so a packet that never gets out still
    // ends in a time-out report.
    addMsgToTimeOutWithMsg(msg);
    while (auto next = queues.getMsgFromSendQueue()) {
        std::string body = toDataWith(*next);
        // Copied for each record so that the length is that of the body written with it.
        CSHeader h = header;
        h.setOrg_len(static_cast<int32_t>(body.size()));
        IMSocket::sharedInstance().sendMsgWithCSHeader(h, body, flushNow);
    }
}

void ManageQueue::addMsgToTimeOutWithMsg(const MessageModelPtr& msg) {
    messageQueueManager().addMsgToTimeOutQueueWithMsg(msg);
    if (!timer_ || !timer_->isValid()) {
        std::weak_ptr<ManageQueue> weak = weak_from_this();
        timer_ = fd::Timer::scheduled(kTickInterval, true, [weak](fd::Timer&) {
            if (auto self = weak.lock()) self->timeOutRun();
        });
    } else if (timer_->fireDate() >= fd::Timer::distantFuture) {
        // Paused by a disconnect: tick again from now on.
        timer_->setFireDate(fd::clock().now());
    }
}

void ManageQueue::timeOutRun() {
    if (tickObserver) tickObserver(fd::clock().now());
    auto& queues = messageQueueManager();
    // The keys are taken first because a report may send or disconnect, and either would change
    // the map during the walk. A record that an earlier report removed is then found missing and
    // skipped.
    std::vector<int32_t> keys;
    keys.reserve(queues.getTimeOutQueue().size());
    for (auto& [seq, msg] : queues.getTimeOutQueue()) keys.push_back(seq);
    for (int32_t seq : keys) {
        auto msg = queues.getTimeOutQueueMsgWithKey(seq);
        if (!msg) continue;
        msg->curDate = fd::clock().now();
        double waited = msg->curDate - msg->sendDate;
        // Exactly 5.0 s is not yet too long. With ticks on whole seconds, a request sent at 0.4
        // has waited 4.6 s at tick 5 and is reported at tick 6, after 5.6 s.
        if (waited <= timeOut) continue;
        msg->curNum += 1;
        // Storing the record again only restarts its wait; nothing is written. With repeatNum 0
        // the first expiry gives 1 < 0, so it is reported at once; with repeatNum 3 the first two
        // expiries restart the wait and the third reports.
        if (msg->curNum < msg->repeatNum) {
            queues.addMsgToTimeOutQueueWithMsg(msg);
        } else {
            // Out of the table first, so a send made by the report cannot be taken for it.
            if (queues.getTimeOutQueueMsgWithKey(seq) == msg) queues.removeTimeOutQueueMsgWithKey(seq);
            dealTimeOutWithMsgType(msg);
        }
    }
}

void ManageQueue::dealTimeOutWithMsgType(const MessageModelPtr& msg) {
    auto d = delegate.lock();
    if (!d) return;
    switch (msg->msgType) {
        case CSHeader::HEADER_CMD_COMMON:
            d->recCommonTimeOut(msg);
            break;
        case CSHeader::HEADER_CMD_LOGIN:
            FD_LOG("dealTimeOutWithMsgType HEADER_CMD_LOGIN start");
            d->recUserLoginTimeOut(msg);
            FD_LOG("dealTimeOutWithMsgType HEADER_CMD_LOGIN end");
            break;
        case CSHeader::HEADER_CMD_LOGOUT:
            d->recUserLoginOutTimeOut(msg);
            break;
        default:
            break;
    }
}

void ManageQueue::didReceiveWithHeader(const CSHeader& header, const std::string& body) {
    auto msg = std::make_shared<MessageModel>();
    // A damaged body keeps the fields read before the fault.
    parseWire(msg->resp, body);
    msg->seq = static_cast<int32_t>(msg->resp.seq());
    FD_LOG("didReceiveWithHeader len:%zu resp.type:%d resp.seq:%d header.cmdInt:%d", body.size(),
           static_cast<int>(msg->resp.type()), msg->seq, header.cmdInt);
    auto d = delegate.lock();
    switch (msg->resp.type()) {
        case PACK_TYPE_REPLY:
            // Done before the delegate is looked at, so an answered request never times out even
            // with nobody listening. The result is ignored: a reply whose request has already been
            // reported still goes to its callback.
            if (msg->seq != 0) messageQueueManager().removeTimeOutQueueMsgWithKey(msg->seq);
            if (!d) return;
            // The header's command picks the callback, not the record that was waiting. A
            // keep-alive reply matches no case and has done its work by clearing the table entry.
            switch (header.cmdInt) {
                case CSHeader::HEADER_CMD_COMMON:
                    d->recCommonCallBack(msg);
                    break;
                case CSHeader::HEADER_CMD_LOGIN:
                    d->recUserLoginCallBack(msg);
                    break;
                case CSHeader::HEADER_CMD_LOGOUT:
                    d->recUserLoginOutCallBack(msg);
                    break;
                default:
                    break;
            }
            break;
        case PACK_TYPE_PUSH:
            if (d) d->recNotifyMessage(msg);
            break;
        default:
            break;
    }
}

void ManageQueue::didReceiveError(const std::optional<SocketError>& error) {
    if (auto d = delegate.lock()) d->didReceiveError(error);
}

void ManageQueue::didConnectToHost(const std::string& host, uint16_t port) {
    if (auto d = delegate.lock()) d->didConnectSuccessToHost(host, port);
}

void ManageQueue::resetForTesting() {
    messageQueueManager().clearAllQueue();
    if (timer_) timer_->invalidate();
    timer_.reset();
    delegate.reset();
    timeOut = 5.0;
}

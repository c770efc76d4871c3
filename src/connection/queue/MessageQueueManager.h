#pragma once

#include "connection/queue/MessageModel.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>

// The packets waiting to be written, and the packets awaiting a reply by sequence number.
class MessageQueueManager {
public:
    static MessageQueueManager& sharedInstance();

    void addMsgToSendQueue(MessageModelPtr msg);
    MessageModelPtr getMsgFromSendQueue();  // removes and returns the oldest
    void removeMsgFromSendQueue();
    size_t getSendQueueCount() const { return sendQueue_.size(); }

    // Stamps the record's sendDate with now and stores it under its seq (replacing).
    void addMsgToTimeOutQueueWithMsg(const MessageModelPtr& msg);
    const std::map<int32_t, MessageModelPtr>& getTimeOutQueue() const { return timeOutQueue_; }
    MessageModelPtr getTimeOutQueueMsgWithKey(int32_t seq) const;
    MessageModelPtr removeTimeOutQueueMsgWithKey(int32_t seq);

    void clearAllQueue();

private:
    MessageQueueManager() = default;
    std::deque<MessageModelPtr> sendQueue_;
    std::map<int32_t, MessageModelPtr> timeOutQueue_;
};

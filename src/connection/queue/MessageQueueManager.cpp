/*
 * Holds the two collections behind the send path: a first-in, first-out queue of records to write,
 * and a table of records awaiting a reply, keyed by seq. It takes no locks and reports nothing
 * itself.
 */
#include "connection/queue/MessageQueueManager.h"

#include "foundation/Clock.h"

MessageQueueManager& MessageQueueManager::sharedInstance() {
    // Never deleted, so it stays usable while other static objects are destroyed at exit.
    static MessageQueueManager* instance = new MessageQueueManager();
    return *instance;
}

void MessageQueueManager::addMsgToSendQueue(MessageModelPtr msg) {
    if (msg) sendQueue_.push_back(std::move(msg));
}

MessageModelPtr MessageQueueManager::getMsgFromSendQueue() {
    // The null result is what ends the drain loop in ManageQueue::sendMessage.
    if (sendQueue_.empty()) return nullptr;
    auto msg = sendQueue_.front();
    sendQueue_.pop_front();
    return msg;
}

void MessageQueueManager::removeMsgFromSendQueue() {
    if (!sendQueue_.empty()) sendQueue_.pop_front();
}

void MessageQueueManager::addMsgToTimeOutQueueWithMsg(const MessageModelPtr& msg) {
    if (!msg) return;
    // Adding a record again therefore restarts its wait, which timeOutRun uses for repeats.
    msg->sendDate = fd::clock().now();
    timeOutQueue_[msg->seq] = msg;
}

MessageModelPtr MessageQueueManager::getTimeOutQueueMsgWithKey(int32_t seq) const {
    auto it = timeOutQueue_.find(seq);
    return it == timeOutQueue_.end() ? nullptr : it->second;
}

MessageModelPtr MessageQueueManager::removeTimeOutQueueMsgWithKey(int32_t seq) {
    auto it = timeOutQueue_.find(seq);
    if (it == timeOutQueue_.end()) return nullptr;
    auto msg = it->second;
    timeOutQueue_.erase(it);
    return msg;
}

void MessageQueueManager::clearAllQueue() {
    sendQueue_.clear();
    timeOutQueue_.clear();
}

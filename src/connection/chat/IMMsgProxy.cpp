/*
 * Sends chat messages through the socket manager, uploads picture and voice files over HTTP, and
 * passes replies on to a weakly held delegate. For a file, upLoadFileWithUIMsgModel marks the
 * message in flight, posts the bytes and, once they have arrived, sends the chat message that
 * refers to them. Upload progress is only stored in the item and in curMsgModel; a repeating timer
 * reads it from there and informs the delegate. A proxy has to come from create, which registers
 * it with the socket manager and starts that timer.
 */
#include "connection/chat/IMMsgProxy.h"

#include "net/IMHTTPClient.h"
#include "net/ServiceHosts.h"
#include "net/URLRequestBuilder.h"
#include "connection/chat/ChatSendOutcome.h"
#include "connection/chat/MessageSplitter.h"
#include "connection/manager/IMSocketManager.h"
#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "foundation/PercentEscape.h"
#include "foundation/TextFormat.h"
#include "storage/files/IMLocalFileManager.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/tables/chat/IMDBMsgLogTableProxy.h"

#include <cmath>
#include <cstdlib>

namespace {

// Reads the leading decimal number and ignores what follows: "12ab" gives 12, while "abc" and an
// empty text give 0.
int64_t toInt64(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    long long value = std::strtoll(begin, &end, 10);
    return end == begin ? 0 : static_cast<int64_t>(value);
}

// 32 hexadecimal digits, the form of a chat file's name.
bool isDigestName(const std::string& name) {
    if (name.size() != 32) return false;
    for (char ch : name)
        if (!((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F') || (ch >= 'a' && ch <= 'f'))) return false;
    return true;
}

}  // namespace

std::shared_ptr<IMMsgProxy> IMMsgProxy::create() {
    std::shared_ptr<IMMsgProxy> proxy(new IMMsgProxy());
    // Both steps need a shared_ptr that already owns the proxy, for shared_from_this and
    // weak_from_this, so they cannot run in the constructor.
    proxy->becomeCurrent();
    proxy->timerStart();
    return proxy;
}

// Takes over the manager's three delegate slots. The latest proxy to call this replaces the one
// before it, which then gets no more replies through them.
void IMMsgProxy::becomeCurrent() {
    auto& manager = IMSocketManager::sharedInstance();
    auto self = shared_from_this();
    manager.msgDelegate = self;
    manager.imCMsgGetOnlineNewRespDelegate = self;
    manager.imMsgSendTmpRespDeleagate = self;
}

IMMsgProxy::~IMMsgProxy() {
    // The timer's block holds the proxy only weakly, so the timer does not prevent this
    // destructor; it is stopped here because it would otherwise go on repeating.
    if (timer_) timer_->invalidate();
}

void IMMsgProxy::timerStart() {
    std::weak_ptr<IMMsgProxy> weak = weak_from_this();
    timer_ = fd::Timer::scheduled(kProgressInterval, true, [weak](fd::Timer&) {
        if (auto self = weak.lock()) self->uploadFileprogress();
    });
    timer_->fire();
}

// Reports pictures only; a voice item can become curMsgModel too but is passed over here.
// Reporting stops at -1, when the upload has finished.
void IMMsgProxy::uploadFileprogress() {
    if (!curMsgModel || curMsgModel->contentType != 3 || curMsgModel->progressNum == -1) return;
    if (auto d = delegate.lock()) d->uploadFileProgress(curMsgModel);
}

int32_t IMMsgProxy::sendMsg(uint64_t fromUid, uint64_t toUid, const std::string& content, uint64_t msgId,
                            int32_t msgSeq, int32_t msgType) {
    return sendChat(fromUid, toUid, content, msgId, msgSeq, msgType);
}

int32_t IMMsgProxy::sendChat(uint64_t fromUid, uint64_t toUid, const std::string& content, uint64_t msgId,
                             int32_t msgSeq, int32_t msgType) {
    IMMessageModel message;
    message.fromUid = static_cast<int64_t>(fromUid);
    message.toUid = static_cast<int64_t>(toUid);
    message.msgId = static_cast<int64_t>(msgId);
    message.msgData = content;
    // The time is derived from the message id by whole division: an id of 1700000000123 gives
    // 1700000000.
    message.time = static_cast<double>(msgId / 1000);
    message.seq = msgSeq;
    // Types below 1 are raised to 1, so 0 and negative values are sent as 1.
    message.msgType = msgType >= 1 ? msgType : 1;
    return IMSocketManager::sharedInstance().sendMsg(message);
}

// Builds the upload address from the item, the current time in milliseconds and the body's length
// in bytes. Pictures and voice differ in path and file extension, and voice adds a vtp parameter.
// The file name without its extension goes out as md5 and with it as name. Other content types
// give an empty string, which upLoadFileWithUIMsgModel rules out before it calls this.
std::string IMMsgProxy::uploadUrl(const ChatUploadItem& item, int64_t nowMillis, size_t length) {
    std::string base = ServiceHosts::shared().pictureUploadUrl();
    std::string sid = std::to_string(IMMemMgr::sharedInstance().uid_64());
    // Values are escaped so a name cannot add a query parameter.
    auto q = [](const std::string& text) { return fd::PercentEscape::encode(text, fd::PercentEscape::unreserved()); };
    if (item.contentType == 3) {
        return fd::stringWithFormat("%s/upload?sid=%s&did=%s&dtp=1&tm=%lld&md5=%s&name=%s&len=%zu", base.c_str(),
                                    sid.c_str(), q(item.userId).c_str(), static_cast<long long>(nowMillis),
                                    q(item.fileName).c_str(), q(item.fileName + ".jpg").c_str(), length);
    }
    if (item.contentType == 4) {
        return fd::stringWithFormat("%s/voiceupload?sid=%s&did=%s&dtp=1&vtp=3&tm=%lld&md5=%s&name=%s&len=%zu",
                                    base.c_str(), sid.c_str(), q(item.userId).c_str(),
                                    static_cast<long long>(nowMillis), q(item.fileName).c_str(),
                                    q(item.fileName + ".wav").c_str(), length);
    }
    return std::string();
}

// Runs one upload from the name check to the chat message. From ChatSendOutcome::begin on, each
// way out has to lead to a recorded outcome, or the message would stay in flight: the failure
// paths call markFailed, and the success path leaves it to the connection that sends the message.
void IMMsgProxy::upLoadFileWithUIMsgModel(const std::shared_ptr<ChatUploadItem>& item) {
    if (!item || (item->contentType != 3 && item->contentType != 4)) return;
    if (!isDigestName(item->fileName)) {
        // The name may come from a message body (a row stored from the server's history): only
        // a content digest names a cache file that may be read and uploaded.
        item->progressNum = -2;
        markFailed(item->msgId);
        if (auto d = delegate.lock())
            d->uploadFileFail(item, HttpError::transport(kHttpErrorUnknown, HttpFailureCause::Network, "bad file name"));
        return;
    }
    // The row may already be stored as failed, so this comes before the slow work to keep a
    // conversation from showing that failure during the upload.
    ChatSendOutcome::begin(item->msgId);
    auto nowMillis = static_cast<int64_t>(fd::clock().now() * 1000);
    std::string name = item->fileName + (item->contentType == 3 ? ".jpg" : ".wav");
    // The bytes are read before the address is built because the address carries their length;
    // they are moved into the request only afterwards.
    std::string bytes = IMLocalFileManager::imFileWithName(name).value_or(std::string());
    auto built =
        URLRequestBuilder::imHttpRequestWithMethodURLParameters("POST", uploadUrl(*item, nowMillis, bytes.size()),
                                                                IMHTTPClient::ticketParameters());
    if (!built) {
        // Without a request no completion block will ever run, so the in-flight mark has to be
        // ended here.
        markFailed(item->msgId);
        return;
    }
    URLRequest request = std::move(*built);
    request.httpBody = std::move(bytes);

    auto self = shared_from_this();  // the upload keeps the proxy alive until it ends
    auto client = IMHTTPClient::init();
    client->setDataType(KdHTTPClient::kData);
    client->setUrlRequest(std::move(request));
    client->imSetUploadProgressBlock([self, item](int64_t, int64_t soFar, int64_t expected) {
        float fraction = expected > 0 ? static_cast<float>(soFar) / static_cast<float>(expected) : 0.0f;
        // Capped below 1 so that progress never reaches 100; only the completion block marks the
        // end, with -1. For example, 512 of 2048 bytes gives 25, and an unknown total gives 0.
        if (fraction >= 1.0f) fraction = 0.99f;
        item->progressNum = static_cast<int64_t>(fraction * 100);
        // The item that reported last becomes the one the timer shows, so with two uploads running
        // the choice can switch between them.
        self->curMsgModel = item;
    });
    // The chat message goes out only after the upload has succeeded, since its XML names the
    // uploaded file. The id stays in flight across both steps, because nothing here records a
    // success.
    client->imSetCompletionBlockWithSuccessFailure(
        [self, item](const KdHTTPClient::Operation&, const IMHTTPReply&) {
            // The item that finished, whichever upload reported progress last.
            item->progressNum = -1;
            // The stored row stays failed until the server acknowledges the message.
            self->sendMsg(static_cast<uint64_t>(IMMemMgr::sharedInstance().uid_64()),
                          static_cast<uint64_t>(toInt64(item->userId)), item->createMsgXml(),
                          static_cast<uint64_t>(toInt64(item->msgId)), item->msgSeq, 1);
            if (auto d = self->delegate.lock()) d->uploadFileSuccess(item);
        },
        [self, item](const KdHTTPClient::Operation&, const HttpError& error) {
            // Set before the outcome is posted and the delegate is called, so both find the item
            // already marked as failed.
            item->progressNum = -2;
            markFailed(item->msgId);
            if (auto d = self->delegate.lock()) d->uploadFileFail(item, error);
        });
}

void IMMsgProxy::sendMsgGetOnlineNewReq(uint64_t toUid, uint32_t msgCount, uint32_t startTimeStamp,
                                        const std::vector<std::string>& msgTimeStamps) {
    IMCMsgGetOnlineNewReq req;
    req.toUid = static_cast<int64_t>(toUid);
    req.msgCount = static_cast<int32_t>(msgCount);
    req.startTimeStamp = static_cast<int32_t>(startTimeStamp);
    req.msgTimeMsgId = msgTimeStamps;
    IMSocketManager::sharedInstance().reqGetOnlineMsgNew(req);
}

// Asks the server for its time and stores it in the item, in seconds. The proxy is held weakly,
// unlike in an upload, so a reply that comes after it is gone is dropped. A failed request or a
// reply without a usable time ends silently: the delegate is not called and the item keeps its old
// timestamp.
void IMMsgProxy::getSystemTimeWithModel(const std::shared_ptr<ChatUploadItem>& item) {
    auto client = IMHTTPClient::initWithURL(ServiceHosts::shared().webApiHost() + "/comm/gettime");
    std::weak_ptr<IMMsgProxy> weak = weak_from_this();
    client->imHTTPRequestOperationWithHTTPMethodSuccessFailure(
        "GET",
        [weak, item](const KdHTTPClient::Operation&, const IMHTTPReply& reply, const std::any&) {
            auto self = weak.lock();
            if (!self || !item || !reply.json.is_object()) return;
            auto d = self->delegate.lock();
            if (!d) return;
            auto data = reply.json.find("respData");
            if (data == reply.json.end() || !data->is_object()) return;
            auto time = data->find("servertime");
            if (time == data->end()) return;
            int64_t millis = 0;
            // The time is accepted as a number or as decimal text; any other kind is ignored.
            if (time->is_number()) millis = static_cast<int64_t>(time->get<double>());
            else if (time->is_string()) millis = toInt64(time->get<std::string>());
            else return;
            // Milliseconds would not fit in 32 bits, so the division comes before the cast:
            // 1700000000123 becomes 1700000000.
            item->msg_timestamp = static_cast<int32_t>(millis / 1000);
            d->returnCurSystemTimeWithModel(item);
        },
        [](const KdHTTPClient::Operation&, const HttpError&, const std::any&) {});
}

bool IMMsgProxy::isFistChatWithUid(const std::string& uid) {
    auto db = IMPrivateDatabaseManageObject::create();
    // True when no stored message with this user is found, and also when there is no message table
    // to ask.
    return !(db->msgLogProxy && db->msgLogProxy->hasChatLogWithUid(uid));
}

std::vector<std::string> IMMsgProxy::spliteMsgFromXmlString(const std::string& xml) {
    return MessageSplitter::spliteMsgFromXmlString(xml);
}

// Describes an outgoing message, so uid is the receiver, the peer of the conversation, and
// isrecrived is false. The send status and the time are not filled in, so a delegate cannot rely
// on them.
IMDBMsgLogObject IMMsgProxy::rowFrom(const IMMessageModel& message) {
    IMDBMsgLogObject row;
    row.uid = std::to_string(message.toUid);
    row.msgid = std::to_string(message.msgId);
    row.content = message.msgData;
    row.isrecrived = false;
    return row;
}

// Ends the in-flight state, stores status 1 and posts the change. An empty id is ignored by
// record.
void IMMsgProxy::markFailed(const std::string& msgid) { ChatSendOutcome::record(msgid, false); }

void IMMsgProxy::getMsgSendTmpRespDelegate(const IMMsgSendTmpResp& resp, int32_t msgSeq) {
    // The connection has recorded the row as sent (any reply is the server's acceptance).
    if (auto d = delegate.lock()) d->imMsgProxyDelegateGetMsgSendTmpResp(resp, msgSeq);
}

// The reply is handed on as the same pointer, without a copy or a null check.
void IMMsgProxy::getOnlineNewRespDelegate(const IMCMsgGetOnlineNewResp* resp) {
    if (auto d = delegate.lock()) d->imMsgProxyDelegateGetMsgOnlineNewResp(resp);
}

void IMMsgProxy::senMsgTimeOut(IMSocketManager&, const IMMessageModel& message) {
    // The connection has recorded the row as failed.
    IMDBMsgLogObject row = rowFrom(message);
    if (auto d = delegate.lock()) d->senMsgTimeOut(*this, row);
}

// The row only carries the message to the delegate; nothing is written to the table here.
void IMMsgProxy::senMsg(IMSocketManager&, const IMMessageModel& message) {
    IMDBMsgLogObject row = rowFrom(message);
    if (auto d = delegate.lock()) d->senMsg(*this, row);
}

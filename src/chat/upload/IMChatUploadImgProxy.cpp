/*
 * Runs chat file uploads for the whole process and sends each message once its file has arrived.
 * An upload enters the progress table at 0, its callbacks update the entry, and finished() writes
 * the end value before the delegate is told. The count of running uploads controls a repeating
 * timer that reports the table. Callbacks reach the object through instance() instead of
 * sharedInstance(), which would cause additional reports.
 */
#include "chat/upload/IMChatUploadImgProxy.h"

#include "net/HttpError.h"
#include "net/IMHTTPClient.h"
#include "net/IMHTTPReply.h"
#include "chat/layout/ChatFileName.h"
#include "chat/model/IMUIMessageModel.h"
#include "chat/upload/ChatUploadRequest.h"
#include "connection/chat/ChatSendOutcome.h"
#include "connection/chat/IMMsgProxy.h"
#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "foundation/MainQueue.h"
#include "foundation/Timer.h"
#include "storage/files/IMLocalFileManager.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/tables/chat/IMDBMsgLogTableProxy.h"

#include <cstdlib>

namespace {

// Changes the stored row only, not the model. Without a message id or a database it does nothing.
void markRow(const std::string& msgId, int status) {
    if (msgId.empty()) return;
    auto db = IMPrivateDatabaseManageObject::create();
    if (db && db->msgLogProxy) db->msgLogProxy->updateMsgSendStatus(status, msgId);
}

// Text that does not start with a number gives 0.
uint64_t idOf(const std::string& text) { return std::strtoull(text.c_str(), nullptr, 10); }

}  // namespace

IMChatUploadImgProxy& IMChatUploadImgProxy::instance() {
    static IMChatUploadImgProxy proxy;
    return proxy;
}

IMChatUploadImgProxy& IMChatUploadImgProxy::sharedInstance() {
    IMChatUploadImgProxy& proxy = instance();
    proxy.updateProgressTimer();
    // By then an upload started right after this call is already in the table, so the delegate
    // sees it without waiting for the timer.
    fd::dispatchMainAfter(0.01, [] { instance().updateProgressTimer(); });
    return proxy;
}

void IMChatUploadImgProxy::upLoadFileWithUIMsgModel(const std::shared_ptr<IMUIMessageModel>& model) {
    // Only pictures (3) and voice (4) are uploaded. Anything else returns before the count is
    // raised and gets no callback.
    if (!model || (model->contentType != 3 && model->contentType != 4)) return;
    // From here on each path must end in exactly one finished() call, which lowers the count
    // again. A missed call would keep the timer running, and a second one would upset the count.
    ++numMsg_;
    ChatSendOutcome::begin(model->msgId);
    auto client = IMHTTPClient::init();
    upLoadDic_[model->msgId] = 0;
    if (!timer_) {
        timer_ = fd::Timer::scheduled(1.5, true, [](fd::Timer&) { instance().updateProgressTimer(); });
    }
    // The timer is reused between uploads and may be parked in the distant future, so it is woken
    // each time.
    timer_->setFireDate(fd::clock().now());

    auto kind = model->contentType == 4 ? ChatUploadRequest::Kind::Voice : ChatUploadRequest::Kind::Picture;
    // Only a chat file name names a cached file; any other fails without touching one.
    bool named = ChatFileName::isChatFileName(model->fileName);
    std::string bytes =
        named ? IMLocalFileManager::imFileWithName(ChatUploadRequest::fileNameOf(*model)).value_or("") : std::string();
    auto request = named ? ChatUploadRequest::build(kind, *model, bytes) : std::nullopt;
    if (!request) {
        // finished() goes first so that the table given to the delegate already holds -2. No
        // operation exists yet, so the delegate receives a null one.
        finished(model, false);
        if (auto d = delegate.lock()) d->uploadFileFailRespObjErrorAndDic(nullptr, HttpError(), upLoadDic_);
        return;
    }
    markRow(model->msgId, 1);  // failed until the message is acknowledged, also if the process ends first
    client->setUrlRequest(std::move(*request));
    fd::Value info = fd::Value::object();
    info[kMsgIdKey] = model->msgId;
    client->userInfo = std::any(std::make_pair(info, model));
    client->imSetUploadProgressBlock([model](int64_t, int64_t soFar, int64_t expected) {
        // With 50 of 200 bytes sent the entry becomes 25. An unknown or zero total counts as no
        // progress.
        float p = expected > 0 ? static_cast<float>(soFar) / static_cast<float>(expected) : 0.0f;
        // All bytes sent does not yet mean success, because the reply is still to come. The cap
        // holds the entry at 99 until finished() sets -1 or -2.
        if (p == 1.0f) p = 0.99f;
        instance().upLoadDic_[model->msgId] = static_cast<int64_t>(p * 100);
    });
    client->imSetCompletionBlockWithSuccessFailure(
        [model](const KdHTTPClient::Operation& op, const IMHTTPReply& reply) {
            auto& self = instance();
            // The host answers JSON; anything else is a failed upload.
            auto json = reply.kind == IMHTTPReply::Kind::JSON ? std::optional<fd::Value>(reply.json)
                                                               : fd::parseJson(reply.data);
            if (!json) {
                self.finished(model, false);
                auto error = HttpError::reply(-1, HttpFailureCause::UnreadableReply, "upload reply is not JSON", 200);
                if (auto d = self.delegate.lock()) d->uploadFileFailRespObjErrorAndDic(op, error, self.upLoadDic_);
                return;
            }
            self.finished(model, true);
            if (auto d = self.delegate.lock())
                d->uploadFileSuccessRespObjAndDic(op, IMHTTPReply::fromJSON(*json), self.upLoadDic_);
        },
        [model](const KdHTTPClient::Operation& op, const HttpError& error) {
            auto& self = instance();
            self.finished(model, false);
            if (auto d = self.delegate.lock()) d->uploadFileFailRespObjErrorAndDic(op, error, self.upLoadDic_);
        });
}

// Single end point for success and failure. It settles the count, the table and the model, then
// either records the failure or sends the chat message.
void IMChatUploadImgProxy::finished(const std::shared_ptr<IMUIMessageModel>& model, bool ok) {
    --numMsg_;
    upLoadDic_[model->msgId] = ok ? -1 : -2;
    model->progressNum = ok ? -1 : -2;
    model->sendStatus.set(ok ? 0 : 1);
    if (!ok) {
        ChatSendOutcome::record(model->msgId, false);  // any screen showing the row shows it
        return;
    }
    // The row stays failed until the server acknowledges the message. Sent without a proxy of its
    // own, so the open conversation keeps hearing the reply.
    IMMsgProxy::sendChat(static_cast<uint64_t>(IMMemMgr::sharedInstance().uid_64()), idOf(model->userId),
                    model->createMsgXml(), idOf(model->msgId), model->msgSeq, 1);
}

void IMChatUploadImgProxy::updateProgressTimer() {
    ++ticks_;
    FD_LOG("第%d次,numMsg=%lld", ticks_, static_cast<long long>(numMsg_));
    // The report comes before the timer is parked, so the tick that finds no uploads left still
    // delivers their final -1 or -2. Finished entries stay in the table.
    if (auto d = delegate.lock()) d->uploadFileProgress(upLoadDic_);
    // Parked, not invalidated, so the next upload can restart the same timer.
    if (numMsg_ == 0 && timer_) timer_->setFireDate(fd::Timer::distantFuture);
}

void IMChatUploadImgProxy::resetForTesting() {
    // Invalidated before the pointer is dropped, so that no later tick reaches the cleared state.
    if (timer_) timer_->invalidate();
    timer_.reset();
    upLoadDic_.clear();
    numMsg_ = 0;
    ticks_ = 0;
    delegate.reset();
}

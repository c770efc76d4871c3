/*
 * Uploads files without a shared progress table: either a desk image, whose outcome goes to a
 * callback, or a message's cached picture or voice file, whose outcome goes to the delegate. Both
 * build their request and attach their handlers in start(). After a message's file is uploaded,
 * the chat message itself is sent from the success handler. The handlers hold the model strongly
 * and the proxy weakly or not at all, so the work completes even if the proxy is released first.
 */
#include "chat/upload/IMRichTextMsgProxy.h"

#include "net/HttpError.h"
#include "net/IMHTTPClient.h"
#include "chat/layout/ChatFileName.h"
#include "chat/model/IMUIMessageModel.h"
#include "chat/upload/ChatUploadRequest.h"
#include "connection/chat/ChatSendOutcome.h"
#include "connection/chat/IMMsgProxy.h"
#include "foundation/AppFolders.h"
#include "foundation/Log.h"
#include "storage/files/IMLocalFileManager.h"
#include "storage/memory/IMMemMgr.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// A rejected name and a file that cannot be opened both give an empty string, just like an empty
// file. The plain-name check keeps the path inside the desk folder.
std::string readDeskFile(const std::string& name) {
    if (!IMLocalFileManager::isPlainFileName(name)) return std::string();
    auto path = std::filesystem::path(fd::AppFolders::shared().home()) / "Documents" / "DeskSendImageDoc" / name;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace

std::shared_ptr<IMRichTextMsgProxy> IMRichTextMsgProxy::initWithDelegate(
    std::weak_ptr<IMRichTextMsgProxyDelegate> delegate) {
    // The proxy has to be owned by a shared pointer, because upLoadFileWithUIMsgModel takes a weak
    // reference to it with weak_from_this().
    std::shared_ptr<IMRichTextMsgProxy> proxy(new IMRichTextMsgProxy());
    proxy->delegate = std::move(delegate);
    return proxy;
}

// Both handlers must be set, as the failure handler is called without a check. `voice` selects the
// rich voice form of the request, not the plain one.
void IMRichTextMsgProxy::start(const std::shared_ptr<IMUIMessageModel>& model, const std::string& bytes, bool voice,
                               KdHTTPClient::OperationSuccessBlock success,
                               KdHTTPClient::OperationFailureBlock failure) {
    auto kind = voice ? ChatUploadRequest::Kind::RichVoice : ChatUploadRequest::Kind::Picture;
    auto request = ChatUploadRequest::build(kind, *model, bytes);
    if (!request) {
        // Runs before start() returns and with a null operation, so callers must be ready for an
        // immediate failure.
        failure(nullptr, HttpError());
        return;
    }
    auto client = IMHTTPClient::init();
    client->setDataType(KdHTTPClient::kData);
    client->setUrlRequest(std::move(*request));
    fd::Value info = fd::Value::object();
    info[kMsgIdKey] = model->msgId;
    client->userInfo = std::any(std::make_pair(info, model));
    client->imSetCompletionBlockWithSuccessFailure(std::move(success), std::move(failure));
}

void IMRichTextMsgProxy::upLoadDeskImageWithModelCallBack(const std::shared_ptr<IMUIMessageModel>& model,
                                                         DeskCallBack callBack) {
    // A missing model returns without running the callback.
    if (!model) return;
    // The callback takes a list, though one call uploads a single file. The name is copied into
    // the handlers, which do not need the proxy.
    std::vector<std::string> names{model->fileName};
    auto bytes = readDeskFile(model->fileName + ".jpg");
    start(
        model, bytes, false,
        [names, callBack](const KdHTTPClient::Operation&, const IMHTTPReply&) {
            FD_LOG("success");
            if (callBack) callBack(names, true);
        },
        [names, callBack](const KdHTTPClient::Operation&, const HttpError&) {
            FD_LOG("failure");
            if (callBack) callBack(names, false);
        });
}

void IMRichTextMsgProxy::upLoadFileWithUIMsgModel(const std::shared_ptr<IMUIMessageModel>& model) {
    if (!model || (model->contentType != 3 && model->contentType != 4)) return;
    // Captured weakly so that a running upload does not prolong the proxy's life.
    std::weak_ptr<IMRichTextMsgProxy> weak = weak_from_this();
    auto failed = [weak, model](const KdHTTPClient::Operation& op, const HttpError& error) {
        // Recorded before the proxy is looked up, so the failure is kept even when neither proxy
        // nor delegate is left to hear of it.
        if (ChatSendOutcome::record(model->msgId, false)) FD_LOG("%s", "");
        if (auto self = weak.lock())
            if (auto d = self->delegate.lock()) d->uploadFileFailRespObjError(op, model, error);
    };
    // Only a chat file name names a cached file; any other fails without touching one.
    if (!ChatFileName::isChatFileName(model->fileName)) {
        // The same handler serves this early exit and the network failure, so the delegate hears
        // of both in the same way.
        failed(nullptr, HttpError());
        return;
    }
    auto bytes = IMLocalFileManager::imFileWithName(ChatUploadRequest::fileNameOf(*model)).value_or("");
    start(
        model, bytes, model->contentType == 4,
        [weak, model](const KdHTTPClient::Operation& op, const IMHTTPReply&) {
            // Sent without a proxy of its own, which would take the chat replies from an open
            // conversation.
            IMMsgProxy::sendChat(static_cast<uint64_t>(IMMemMgr::sharedInstance().uid_64()),
                                 std::strtoull(model->userId.c_str(), nullptr, 10), model->createMsgXml(),
                                 std::strtoull(model->msgId.c_str(), nullptr, 10), -1, 1);
            // Only the notice to the delegate depends on the proxy; by this point the message has
            // already been handed to sendChat.
            if (auto self = weak.lock())
                if (auto d = self->delegate.lock()) d->uploadFileSuccessRespObj(op, model);
        },
        failed);
}

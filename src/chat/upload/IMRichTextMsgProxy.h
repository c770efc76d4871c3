#pragma once

#include "net/KdHTTPClient.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class IMUIMessageModel;
class IMHTTPClient;
struct HttpError;

class IMRichTextMsgProxyDelegate {
public:
    virtual ~IMRichTextMsgProxyDelegate() = default;
    virtual void uploadFileSuccessRespObj(const KdHTTPClient::Operation&, const std::shared_ptr<IMUIMessageModel>&) {}
    virtual void uploadFileFailRespObjError(const KdHTTPClient::Operation&, const std::shared_ptr<IMUIMessageModel>&,
                                            const HttpError&) {}
};

// Uploads desk pictures, and uploads a message's file then sends the message, through a
// client of its own that takes any successful reply.
class IMRichTextMsgProxy : public std::enable_shared_from_this<IMRichTextMsgProxy> {
public:
    static constexpr const char* kMsgIdKey = "RichMsg_UserInfoKry_MsgID";
    static constexpr const char* kMsgObjKey = "RichMsg_UserInfoKry_MsgObj";
    using DeskCallBack = std::function<void(const std::vector<std::string>&, bool)>;

    static std::shared_ptr<IMRichTextMsgProxy> initWithDelegate(std::weak_ptr<IMRichTextMsgProxyDelegate> delegate);

    std::weak_ptr<IMRichTextMsgProxyDelegate> delegate;

    // The picture "<fileName>.jpg" of Documents/DeskSendImageDoc; the block gets [fileName].
    void upLoadDeskImageWithModelCallBack(const std::shared_ptr<IMUIMessageModel>& model, DeskCallBack callBack);
    void upLoadFileWithUIMsgModel(const std::shared_ptr<IMUIMessageModel>& model);

private:
    IMRichTextMsgProxy() = default;
    void start(const std::shared_ptr<IMUIMessageModel>& model, const std::string& bytes, bool voice,
               KdHTTPClient::OperationSuccessBlock success, KdHTTPClient::OperationFailureBlock failure);
};

#pragma once

#include "net/KdHTTPClient.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class IMUIMessageModel;
struct HttpError;
namespace fd {
class Timer;
}

class IMChatUploadImgProxyDelegate {
public:
    using Progress = std::map<std::string, int64_t>;
    virtual ~IMChatUploadImgProxyDelegate() = default;
    virtual void uploadFileSuccessRespObjAndDic(const KdHTTPClient::Operation&, const IMHTTPReply&, const Progress&) {}
    virtual void uploadFileFailRespObjErrorAndDic(const KdHTTPClient::Operation&, const HttpError&, const Progress&) {}
    virtual void uploadFileProgress(const Progress&) {}
};

// Uploads the pictures and voice files a conversation sends, keeps one progress table for all
// of them (msgId -> 0..99 while sending, -1 done, -2 failed) and reports it every 1.5 s while
// uploads run. After a successful upload it sends the message itself, to the message's own
// partner, so an upload outlives the screen that started it. While an upload runs its stored
// row is marked failed, so a row whose upload the process never finished shows failed.
class IMChatUploadImgProxy {
public:
    using Progress = IMChatUploadImgProxyDelegate::Progress;
    static constexpr const char* kMsgIdKey = "IMRichMsg_UserInfoKry_MsgID";
    static constexpr const char* kMsgObjKey = "RichMsg_UserInfoKry_MsgObj";

    // Each call also reports the progress at once and again 0.01 s later.
    static IMChatUploadImgProxy& sharedInstance();

    std::weak_ptr<IMChatUploadImgProxyDelegate> delegate;
    const Progress& upLoadDic() const { return upLoadDic_; }
    int64_t numMsg() const { return numMsg_; }
    int ticks() const { return ticks_; }

    void upLoadFileWithUIMsgModel(const std::shared_ptr<IMUIMessageModel>& model);
    void updateProgressTimer();

    // Tests: forget uploads, progress and the timer.
    void resetForTesting();

private:
    IMChatUploadImgProxy() = default;
    static IMChatUploadImgProxy& instance();
    void finished(const std::shared_ptr<IMUIMessageModel>& model, bool ok);

    Progress upLoadDic_;
    int64_t numMsg_ = 0;
    int ticks_ = 0;
    std::shared_ptr<fd::Timer> timer_;
};

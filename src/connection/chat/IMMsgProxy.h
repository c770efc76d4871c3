#pragma once

#include "connection/chat/ChatUploadItem.h"
#include "connection/manager/IMSocketDelegates.h"
#include "foundation/Timer.h"
#include "storage/tables/chat/IMDBMsgLogObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IMMsgProxy;
struct HttpError;

// What a chat screen hears from its message proxy; every method is optional.
class IMMsgProxyDelegate {
public:
    virtual ~IMMsgProxyDelegate() = default;
    virtual void uploadFileSuccess(const std::shared_ptr<ChatUploadItem>& item) {}
    virtual void uploadFileFail(const std::shared_ptr<ChatUploadItem>& item, const HttpError& error) {}
    virtual void uploadFileProgress(const std::shared_ptr<ChatUploadItem>& item) {}
    virtual void senMsg(IMMsgProxy& proxy, const IMDBMsgLogObject& row) {}
    virtual void senMsgTimeOut(IMMsgProxy& proxy, const IMDBMsgLogObject& row) {}
    virtual void returnCurSystemTimeWithModel(const std::shared_ptr<ChatUploadItem>& item) {}
    // None when the history request timed out.
    virtual void imMsgProxyDelegateGetMsgOnlineNewResp(const IMCMsgGetOnlineNewResp* resp) {}
    virtual void imMsgProxyDelegateGetMsgSendTmpResp(const IMMsgSendTmpResp& resp, int32_t msgSeq) {}
};

// Stands between a chat screen and the connection: sends chat messages (uploading a picture
// or voice file first), relays replies, time-outs and history pages, and fetches the server's
// clock. The most recently created proxy receives the chat replies of the connection.
// A failed upload marks the stored message failed; the connection itself records how each
// send ended (ChatSendOutcome), so a message ends failed or sent after its screen has gone.
// Until then the message is in flight.
class IMMsgProxy : public IMSocketManagerMsgDelegate,
                   public IMCMsgGetOnlineNewRespDelegate,
                   public IMMsgSendTmpRespDeleagate,
                   public std::enable_shared_from_this<IMMsgProxy> {
public:
    static constexpr double kProgressInterval = 1.5;

    static std::shared_ptr<IMMsgProxy> create();
    ~IMMsgProxy() override;

    std::weak_ptr<IMMsgProxyDelegate> delegate;
    std::shared_ptr<ChatUploadItem> curMsgModel;  // the item whose upload last reported progress

    // Makes this proxy the one that hears the connection's chat replies again (another proxy
    // made since took them over).
    void becomeCurrent();
    // Sends a chat message without taking the replies over (for senders that expect none).
    static int32_t sendChat(uint64_t fromUid, uint64_t toUid, const std::string& content, uint64_t msgId,
                            int32_t msgSeq, int32_t msgType);
    // Returns the packet's sequence number.
    int32_t sendMsg(uint64_t fromUid, uint64_t toUid, const std::string& content, uint64_t msgId, int32_t msgSeq,
                    int32_t msgType);
    void upLoadFileWithUIMsgModel(const std::shared_ptr<ChatUploadItem>& item);
    void sendMsgGetOnlineNewReq(uint64_t toUid, uint32_t msgCount, uint32_t startTimeStamp,
                                const std::vector<std::string>& msgTimeStamps);
    void getSystemTimeWithModel(const std::shared_ptr<ChatUploadItem>& item);
    bool isFistChatWithUid(const std::string& uid);
    static std::vector<std::string> spliteMsgFromXmlString(const std::string& xml);

    // The upload URL of an item (picture or voice); empty for other content.
    static std::string uploadUrl(const ChatUploadItem& item, int64_t nowMillis, size_t length);

    // Socket manager callbacks.
    void getMsgSendTmpRespDelegate(const IMMsgSendTmpResp& resp, int32_t msgSeq) override;
    void getOnlineNewRespDelegate(const IMCMsgGetOnlineNewResp* resp) override;
    void senMsgTimeOut(IMSocketManager& manager, const IMMessageModel& message) override;
    void senMsg(IMSocketManager& manager, const IMMessageModel& message) override;

private:
    IMMsgProxy() = default;
    void timerStart();
    void uploadFileprogress();
    static IMDBMsgLogObject rowFrom(const IMMessageModel& message);
    static void markFailed(const std::string& msgid);

    std::shared_ptr<fd::Timer> timer_;
};

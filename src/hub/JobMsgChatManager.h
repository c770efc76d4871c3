#pragma once

#include "hub/JobMsgBaseManager.h"

#include "messages/contacts/IMMSGViewControllerProxy.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class IMPrivateDatabaseManageObject;
class JobChatMgr;

// The hub's kind of conversations with job seekers: one row per stored contact, rebuilt when
// chat messages are stored; after the login on the connection it brings the recent
// conversations down once and stores them. Main thread; rows are built on the contacts
// table's worker.
class JobMsgChatManager : public JobMsgBaseManager, public IMMSGViewControllerProxyDelegate {
public:
    static constexpr const char* kClassName = "JobMsgChatManager";
    static constexpr int64_t kLastContactRequests = 999999;
    static constexpr int kRowLimit = 100;
    static constexpr double kLastContactsDelay = 1.0;

    // Makes the hub's class name resolve to this kind.
    static void registerKind();
    static std::shared_ptr<JobMsgChatManager> create();

    std::string className() const override { return kClassName; }
    void initData() override;
    void reloadData() override { replaceChatData(std::nullopt); }
    void viewWillAppear() override;
    void clickHandler(const JobMsgRow& row) override;
    void longPressActionWithItemData(const JobMsgRow& row) override;
    void deleteData(const JobMsgRow& row) override;

    // Builds the rows and hands them (or nothing after a failure) to the hub on the main queue.
    void notifyReceiveMsg();
    void replaceChatData(const std::optional<JobMsgRows>& rows);
    // At most `limit` rows, newest conversation first; the block runs on the table's worker.
    void contactDataItemArrBlock(int limit, std::function<void(bool ok, std::optional<JobMsgRows> rows)> block);
    static std::string trimVisitorName(const std::string& account);

    void reqUserLastContactsInfo();
    void imMSGViewControllerProxyDelegateGetUserLastContactsInfo(const IMCUserLastContactsResp& resp) override;
    void imMSGViewControllerProxyDelegateGetUserLastContactsInfoFailed() override { reqUserLastContactsInfo(); }

    std::shared_ptr<IMPrivateDatabaseManageObject> privateDBManager;
    std::shared_ptr<IMMSGViewControllerProxy> imMSGViewControllerProxy;
    int64_t nGetLastContactRetryCount = 0;
    std::shared_ptr<JobChatMgr> jobChat;
    bool isUpdate = false;

private:
    JobMsgChatManager() = default;
    void observeNotifications();

    bool building_ = false;    // rows are being built
    bool buildAgain_ = false;  // and a build is asked for after them
    uint64_t buildGeneration_ = 0;
};

/*
 * Builds the request records for the messaging connection and forwards connection, login and
 * notification events to weakly held delegates. Requests get a fresh packet number and an envelope
 * here, then go to ManageQueue, which calls back through the delegate registered in
 * sharedInstance. Numbers supplied by callers wait in callers_, keyed by packet number, until a
 * reply takes them or the size limit pushes them out.
 */
#include "connection/manager/IMSocketManager.h"

#include "connection/chat/ChatSendOutcome.h"
#include "connection/queue/IMSocketTool.h"
#include "storage/memory/IMMemMgr.h"
#include "wire/WireEnvelope.h"
#include "wire/WireRead.h"

namespace {

// Callers' numbers of packets whose replies may still come; the oldest go first beyond this.
constexpr size_t kMaxRememberedCallers = 10000;

// A function-local static is built on first use, so the handler can be set at any point of
// start-up; it is empty until then, which is why its users test it.
std::function<void()>& hideLoadingHandler() {
    static std::function<void()> handler;
    return handler;
}

}  // namespace

IMSocketManager& IMSocketManager::sharedInstance() {
    static std::shared_ptr<IMSocketManager> instance = [] {
        // The constructor is private, so make_shared cannot reach it. Shared ownership is needed
        // for weak_from_this to work in resetForTesting.
        std::shared_ptr<IMSocketManager> manager(new IMSocketManager());
        ManageQueue::sharedInstance().delegate = manager;
        return manager;
    }();
    return *instance;
}

void IMSocketManager::setHideLoadingHandler(std::function<void()> handler) {
    hideLoadingHandler() = std::move(handler);
}

MessageModelPtr IMSocketManager::createMsgModel(const std::string& cmd, const std::string& subcmd,
                                                const std::string& content, int32_t callerSeq) {
    int64_t stateUid = IMMemMgr::sharedInstance().uid_64();
    // The test for a positive uid comes before the cast, because a negative value would turn into
    // a huge unsigned one. Without a stored uid, the one from the last login reply is used.
    uint64_t uid = stateUid > 0 ? static_cast<uint64_t>(stateUid) : userId;
    int32_t seq = IMSocketTool::nextSeq();
    auto msg = std::make_shared<MessageModel>();
    msg->req = WireEnvelope::request(cmd, subcmd, uid, static_cast<uint32_t>(seq), content);
    msg->seq = seq;
    msg->repeatNum = 1;
    // With callerSeq 5 and packet number 812, callers_[812].seq becomes 5; -1 stores nothing. The
    // map is ordered by packet number, so its first entry is the lowest.
    if (callerSeq != -1) {
        callers_[seq].seq = callerSeq;
        while (callers_.size() > kMaxRememberedCallers) callers_.erase(callers_.begin());
    }
    return msg;
}

// Empty also when an entry exists but holds only a message id.
std::optional<int32_t> IMSocketManager::callerSeqFor(int32_t seq) const {
    auto it = callers_.find(seq);
    if (it == callers_.end()) return std::nullopt;
    return it->second.seq;
}

// An unknown packet yields an empty Caller with msgId 0, so a second reply to the same packet
// finds nothing left to act on.
IMSocketManager::Caller IMSocketManager::takeCaller(int32_t seq) {
    auto it = callers_.find(seq);
    if (it == callers_.end()) return {};
    Caller caller = it->second;
    callers_.erase(it);
    return caller;
}

void IMSocketManager::connetSvrWithHost(const std::string& host, uint16_t port) {
    ManageQueue::sharedInstance().initDataWithHost(host, port);
}

void IMSocketManager::cutSocketConnect() { ManageQueue::sharedInstance().closeSocketConnect(); }

bool IMSocketManager::isSocketConnect() const { return ManageQueue::sharedInstance().isSocketConnected(); }

void IMSocketManager::keepLive() {
    auto msg = std::make_shared<MessageModel>();
    msg->seq = IMSocketTool::nextSeq();
    ManageQueue::sharedInstance().keepLive(msg);
}

void IMSocketManager::logOut() {
    auto msg = std::make_shared<MessageModel>();
    msg->seq = IMSocketTool::nextSeq();
    ManageQueue::sharedInstance().sendUserLoginOut(msg);
}

// The login envelope is built without a uid, unlike the one in createMsgModel.
void IMSocketManager::userLogin(const IMUserLoginReqModel& model) {
    auto msg = std::make_shared<MessageModel>();
    msg->seq = IMSocketTool::nextSeq();
    msg->req = WireEnvelope::loginRequest(static_cast<uint32_t>(msg->seq), model.userLoginReq().SerializeAsString());
    msg->repeatNum = 1;
    ManageQueue::sharedInstance().sendUserLogin(msg);
}

void IMSocketManager::didConnectSuccessToHost(const std::string& host, uint16_t port) {
    if (auto d = connectDelegate.lock()) d->didConnectSuccess(host, port);
}

void IMSocketManager::didReceiveError(const std::optional<SocketError>& error) {
    if (auto d = connectDelegate.lock()) d->didReceiveError(error);
}

void IMSocketManager::recNotifyMessage(const MessageModelPtr& msg) {
    if (auto d = notifyDelegate.lock()) d->notifyMsg(msg->resp);
}

void IMSocketManager::recUserLoginCallBack(const MessageModelPtr& msg) {
    CUserLoginResp body;
    parseWire(body, msg->resp.protocol_content());
    IMUserLoginRespModel model(static_cast<int64_t>(msg->resp.code()), static_cast<int32_t>(msg->resp.seq()));
    model.createFromUserLoginResp(body);
    // Read after the body has been applied, so the code passed on is the one the finished model
    // holds.
    int64_t code = model.retCode;
    if (auto d = loginDelegate.lock()) d->userLogin(*this, code, model);
    // Only a successful login replaces userId; a refused one leaves the earlier value in place.
    if (code == kLoginSuccess) userId = model.uid;
}

void IMSocketManager::recUserLoginTimeOut(const MessageModelPtr& msg) {
    if (auto d = loginDelegate.lock()) d->userLoginTimeOut(*this);
}

void IMSocketManager::recUserLoginDisconnected(const MessageModelPtr&) {
    if (auto d = loginDelegate.lock()) d->userLoginDisconnected(*this);
}

// Reached by replies that no family claims; they only hide the loading indicator.
void IMSocketManager::recCommonCallBackDelegate(const MessageModelPtr&) {
    if (hideLoadingHandler()) hideLoadingHandler()();
}

void IMSocketManager::recCommonTimeOutDelegate(const MessageModelPtr&) {
    if (hideLoadingHandler()) hideLoadingHandler()();
}

// The loading handler is not cleared here and stays set across resets.
void IMSocketManager::resetForTesting() {
    ChatSendOutcome::resetForTesting();  // the sends it held end unrecorded
    loginDelegate.reset();
    connectDelegate.reset();
    notifyDelegate.reset();
    msgDelegate.reset();
    tesselTeamDelegate.reset();
    queryUserDelegate.reset();
    offlineMsgDelegate.reset();
    vipInfoDelegate.reset();
    imUserLastContactsRespDelegate.reset();
    imCMsgGetOnlineNewRespDelegate.reset();
    imMsgSendTmpRespDeleagate.reset();
    userStateDelegate.reset();
    userId = 0;
    callers_.clear();
    queryAskers_.clear();
    ManageQueue::sharedInstance().delegate = weak_from_this();
}

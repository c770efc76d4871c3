/*
 * Fills the message list from the local log and extends it upwards page by page. The first page
 * comes straight from the log, while a request tells the server which messages are already held.
 * Answers are written to the log first and shown only by reading it back, so the log is the one
 * source for the rows on screen. bHasMore works as a latch: it drops when scrolling near the top
 * sends a request and rises again when a page is inserted. bFirstGetRemoteMsg separates the answer
 * to the opening request from later ones.
 */
#include "chat/screen/IMChatViewController.h"

#include "chat/layout/IMUIMessageFrameModel.h"
#include "chat/model/IMUIMessageModel.h"
#include "connection/chat/ChatSendOutcome.h"
#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "foundation/TextFormat.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/tables/chat/IMDBMsgLogTableProxy.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Screen.h"

namespace {

// Joins time and id, so time 1700000000 with id 42 gives "1700000000_42". A row without an id ends
// at the underscore.
std::string historyKey(const IMDBMsgLogObject& row) {
    return fd::stringWithFormat("%d_%s", row.msg_timestamp, row.msgid.value_or("").c_str());
}


}  // namespace

std::shared_ptr<IMPrivateDatabaseManageObject> IMChatViewController::historyDb() {
    // The handle is reused between calls but belongs to one user. After an account switch the ids
    // differ and a new one is opened, so history is not read from or written to the previous
    // user's database.
    if (!historyDb_ || historyDb_->userId() != IMMemMgr::sharedInstance().uid_64())
        historyDb_ = IMPrivateDatabaseManageObject::create();
    return historyDb_;
}

// Rebuilds the list from scratch: the old frames are dropped even when the log is missing or has
// no rows, and the server is asked in either case.
void IMChatViewController::prepareLoadMsgArr() {
    const std::string uid = std::to_string(contactObj->uid_int64());
    auto db = historyDb();
    auto log = db->msgLogProxy;
    auto rows = log ? log->getMsgLogByUid(uid, std::nullopt, kPageSize) : std::nullopt;
    allMessagesFrame.clear();
    std::vector<std::string> keys;
    if (rows) {
        for (const auto& row : *rows) {
            addMsgToMsgFrame(*row);
            // Local rows are left out, so the server is told only about messages that are not
            // marked as made on the device.
            if (!row->isLocalMsg()) keys.push_back(historyKey(*row));
        }
        // Ten rows or more switch paging on and show the spinner; with nine or fewer, scrolling up
        // does not start a request from here.
        if (rows->size() > 9) {
            bHasMore = true;
            addLoadMoreHeaderView();
        }
    }
    addInterTipMsg(nullptr);
    mTableView->reloadData();
    // Has to follow the reload, since it scrolls to the last index of allMessagesFrame and the
    // table must already know that many rows.
    scrollToRowAtBottom(false);
    sendHistoryRequest(static_cast<uint32_t>(fd::clock().now()), keys);
}

void IMChatViewController::sendHistoryRequest(uint32_t start, const std::vector<std::string>& keys) {
    msgProxy->sendMsgGetOnlineNewReq(static_cast<uint64_t>(contactObj->uid_int64()), kPageSize, start, keys);
}

// Reads the top row, which is the oldest because addMoreMsgArr inserts older pages at the front.
// An empty list gives 0, which addMoreMsgArr turns into no time limit.
int32_t IMChatViewController::getLastMsgTimeStamp() const {
    if (allMessagesFrame.empty()) return 0;
    return allMessagesFrame.front()->message()->msg_timestamp;
}

// Finds the topmost message not marked local. With a local row at time 100 above a server row at
// 120 the result is 120; if all rows are local, the top row's time is used instead.
int32_t IMChatViewController::getLastRemoteMsgTimeStamp() const {
    if (allMessagesFrame.empty()) return 0;
    for (const auto& entry : allMessagesFrame)
        if (!entry->message()->isLocalMsg()) return entry->message()->msg_timestamp;
    return allMessagesFrame.front()->message()->msg_timestamp;
}

void IMChatViewController::addLoadMoreHeaderView() {
    // Shown already: it stays, spinning on, and the table is not laid out again for it.
    if (mTableView->tableHeaderView()) return;
    double W = ui::Screen::main().bounds().size.width;
    auto header = ui::make<ui::View>(ui::Rect(0, 0, W, 40));
    auto spinner = ui::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
    // Centres a 40-point spinner: on a 320-point-wide screen it starts at x = 140.
    spinner->setFrame(ui::Rect((W - 40) / 2, 0, 40, 40));
    spinner->startAnimating();
    header->addSubview(spinner);
    mTableView->setTableHeaderView(header);
}

void IMChatViewController::removeLoadMoreHeaderView() { mTableView->setTableHeaderView(nullptr); }

void IMChatViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    // The quick-reply table in the tool bar also has this screen as its delegate, and its
    // scrolling must not trigger paging.
    if (&scrollView != mTableView.get()) return;
    double offset = mTableView->contentOffset().y;
    // The button goes once the end of the list is in view. With 2000 points of content in a
    // 500-point table that is from offset 1500 on.
    if (newMsgBtn && !newMsgBtn->isHidden() &&
        offset >= mTableView->contentSize().height - mTableView->frame().size.height)
        hideNewMsgBtn();
    if (!bHasMore || offset >= 40) return;
    // Dropped before the request leaves, because scrolling calls this method many times and each
    // call near the top would otherwise send another one.
    bHasMore = false;
    const std::string uid = std::to_string(contactObj->uid_int64());
    std::string T = std::to_string(getLastMsgTimeStamp());
    std::vector<std::string> keys;
    auto db = historyDb();
    if (auto log = db->msgLogProxy) {
        auto older = log->getMsgLogByUid(uid, T, kPageSize);
        // Rows from the same second as the top row are fetched separately, as addMoreMsgArr does,
        // so their keys are sent along with the older ones.
        auto same = log->getSameMsgLogByUid(uid, T);
        for (const auto* rows : {&older, &same})
            if (*rows)
                for (const auto& row : **rows)
                    if (!row->isLocalMsg()) keys.push_back(historyKey(*row));
    }
    sendHistoryRequest(static_cast<uint32_t>(getLastRemoteMsgTimeStamp()), keys);
}

// Writes an answer to the log without touching the list; addMoreMsgArr has to run afterwards to
// show it. Without a log table nothing is stored.
void IMChatViewController::storeServerHistory(const IMCMsgGetOnlineNewResp& resp) {
    auto db = historyDb();
    auto log = db->msgLogProxy;
    if (!log) return;
    const std::string partner = std::to_string(contactObj->uid_int64());
    const int64_t me = IMMemMgr::sharedInstance().uid_64();
    for (const auto& data : resp.msgData) {
        bool mine = data.fromUid == me;
        // Only this conversation's messages are stored, whatever the server sends.
        if (!mine && data.fromUid != contactObj->uid_int64()) continue;
        IMDBMsgLogObject row(IMDBMsgLogObject::Empty{});
        // Both directions are filed under the partner's id, so one lookup by that id returns the
        // whole conversation; isrecrived tells the two sides apart.
        row.uid = mine ? partner : std::to_string(data.fromUid);
        row.isrecrived = !mine;
        row.isreaded = !mine;
        row.islocalmsg = false;
        row.postid = std::string();
        row.msg_timestamp = data.timeStamp;
        int64_t id = data.msgId;
        // One server message can hold several bodies, and each becomes a row with its own id.
        // Starting from id 100, three bodies are stored as 100, 101 and 103, because i is added to
        // the running id.
        auto bodies = IMMsgProxy::spliteMsgFromXmlString(data.msgContent);
        for (size_t i = 0; i < bodies.size(); ++i) {
            id += static_cast<int64_t>(i);
            row.msgid = std::to_string(id);
            row.content = bodies[i];
            log->storeMsgLog(row);
            // The server has it: a message of the user's that was never acknowledged is sent.
            if (mine && log->sendStatusOf(partner, *row.msgid) == 1) ChatSendOutcome::record(*row.msgid, true);
        }
    }
    log->refreshUserState();
}

// Stores first, since addMoreMsgArr reads only the log. An empty or null first answer adds
// nothing, as prepareLoadMsgArr has already shown the local page; later on, even a failed answer
// still brings in older local rows.
void IMChatViewController::imMsgProxyDelegateGetMsgOnlineNewResp(const IMCMsgGetOnlineNewResp* resp) {
    FD_LOG("**********IMCMsgGetOnlineNewResp:%p and count:%zu", static_cast<const void*>(resp),
           resp ? resp->msgData.size() : size_t{0});
    if (resp) storeServerHistory(*resp);
    bool hasMessages = resp && !resp->msgData.empty();
    if (!bFirstGetRemoteMsg || hasMessages) addMoreMsgArr();
    // Cleared last, because addMoreMsgArr reads it to choose between jumping to the bottom and
    // keeping the reader's place.
    bFirstGetRemoteMsg = false;
}

void IMChatViewController::addMoreMsgArr() {
    const std::string uid = std::to_string(contactObj->uid_int64());
    int32_t m = getLastMsgTimeStamp();
    OptString T = m >= 1 ? OptString(std::to_string(m)) : std::nullopt;
    MsgLogRows page;
    auto db = historyDb();
    auto log = db->msgLogProxy;
    if (log && T) {
        if (auto same = log->getSameMsgLogByUid(uid, T)) {
            for (const auto& candidate : *same) {
                bool shown = false;
                for (const auto& entry : allMessagesFrame) {
                    // The scan can stop at the first row with another time, because rows that
                    // share the top row's second sit together at the front.
                    if (entry->message()->msg_timestamp != m) break;
                    if (entry->message()->msgId == candidate->msgid.value_or("")) shown = true;
                }
                if (!shown) page.push_back(candidate);
            }
        }
    }
    if (log) {
        if (auto older = log->getMsgLogByUid(uid, T, kPageSize)) {
            // Takes older rows from the end of the result and puts each in front, which keeps
            // their order. The page is topped up to ten: three same-second rows leave room for
            // seven older ones.
            for (auto it = older->rbegin(); it != older->rend() && page.size() <= 9; ++it)
                page.insert(page.begin(), *it);
        }
    }
    // Nothing older is left, so the spinner goes and bHasMore stays down, which ends the requests
    // from scrolling.
    if (page.empty()) {
        removeLoadMoreHeaderView();
        bHasMore = false;
        return;
    }
    double offset = mTableView->contentOffset().y;
    double added = 0;
    std::string previousTime;
    for (size_t i = 0; i < page.size(); ++i) {
        auto message = IMUIMessageModel::createFromDBMsgObj(*page[i]);
        auto entry = std::make_shared<IMUIMessageFrameModel>();
        // The first row of a page always shows its time; a later row does so only when its time
        // text differs from the row above.
        entry->setShowTime(i == 0 || message->time != previousTime);
        previousTime = message->time;
        entry->setMessage(message);
        allMessagesFrame.insert(allMessagesFrame.begin() + static_cast<long>(i), entry);
        added += entry->cellHeight();
    }
    bHasMore = true;
    addLoadMoreHeaderView();
    // The table reloads with the rows it already measured kept below the page.
    std::vector<ui::IndexPath> inserted;
    for (size_t i = 0; i < page.size(); ++i) inserted.push_back({0, static_cast<int>(i)});
    // The frames are already in allMessagesFrame at this point, as the table's row count must
    // agree with the inserted index paths.
    mTableView->insertRowsAtIndexPaths(inserted);
    if (!bFirstGetRemoteMsg)
        mTableView->setContentOffset(ui::Point{0, offset + added});
    else
        scrollToRowAtBottom(false);
}

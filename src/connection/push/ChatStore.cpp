#include "connection/push/ChatStore.h"

#include "connection/chat/ChatBodyInfo.h"
#include "connection/chat/MessageSplitter.h"
#include "foundation/MainQueue.h"
#include "foundation/SerialQueue.h"
#include "foundation/XmlDocument.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/tables/chat/IMContactsTableProxy.h"
#include "storage/tables/chat/IMDBMsgLogTableProxy.h"
#include "storage/tables/notices/IMDBUserRecTableProxy.h"

#include <optional>

namespace {

std::string visitorName(const std::string& uid) {
    return "访客" + (uid.size() < 9 ? uid : uid.substr(uid.size() - 8));
}

// One thread for every store, kept for the process (a worker's last task may outlive it).
fd::SerialQueue& storeQueue() {
    static auto* queue = new fd::SerialQueue("com.tessel.chatstore");
    return *queue;
}

}  // namespace

ChatStoreOutcome ChatStore::storeOne(IMPrivateDatabaseManageObject& db, const IMMessageModel& message, int64_t self,
                                     double now, bool onMainThread, RunContacts* contacts) {
    return storeOne(db, IMMessageModel(message), self, now, onMainThread, contacts);
}

ChatStoreOutcome ChatStore::storeOne(IMPrivateDatabaseManageObject& db, IMMessageModel&& message, int64_t self,
                                     double now, bool onMainThread, RunContacts* contacts, ChatStoreOutcome out,
                                     std::shared_ptr<IMDBMsgLogObject> firstRow) {
    if (!db.msgLogProxy || !db.contactsProxy) return out;

    // One parse serves the body's facts and its parts. A body that names neither a card nor a
    // picture is one part and no card, parsed or not: it is parsed only when its sender's name
    // is wanted.
    const bool plain = message.msgData.find("bell") == std::string::npos &&
                       message.msgData.find("capimg") == std::string::npos;
    const std::string* xml = &message.msgData;  // a plain body's first row takes it over
    std::optional<fd::XmlDocument> doc;
    bool triedParse = false;
    auto parsed = [&]() -> fd::XmlDocument* {
        if (!triedParse) doc = fd::XmlDocument::parse(*xml);
        triedParse = true;
        return doc ? &*doc : nullptr;
    };
    ChatBodyInfo body = plain ? ChatBodyInfo{} : ChatBodyInfo::read(parsed());
    if (body.isCard && body.cardType == "21") {
        if (!onMainThread) {
            out.needsMainThread = true;
            return out;
        }
        auto rec = std::make_shared<IMDBUserRecModelObject>();
        rec->fromuid = std::to_string(message.fromUid);
        rec->showname = body.showName;
        rec->message = body.cardText;
        rec->msgxml = message.msgData;
        rec->time = message.time;
        bool ok = db.userRecProxy && db.userRecProxy->addUserRec(*rec);
        out.result = ok ? ChatStoreResult::Stored : ChatStoreResult::Failed;
        out.recommendation = std::move(rec);
        return out;
    }

    bool received = message.fromUid != self;
    int64_t partner = received ? message.fromUid : message.toUid;
    std::string partnerText = std::to_string(partner);
    std::vector<std::string> parts = plain ? std::vector<std::string>() : MessageSplitter::split(*xml, parsed());
    auto rowOf = [&](size_t i) {
        auto row = i == 0 && firstRow ? std::move(firstRow) : std::make_shared<IMDBMsgLogObject>();
        row->uid = partnerText;
        row->msgid = std::to_string(message.msgId + static_cast<int64_t>(i * (i + 1) / 2));
        if (plain) {
            row->content = std::move(message.msgData);
            xml = &*row->content;
        } else {
            row->content = std::move(parts[i]);  // each part makes one row
        }
        row->msg_timestamp = message.time32;
        row->isrecrived = received;
        row->islocalmsg = false;
        row->isreaded = false;
        return row;
    };
    // The first part decides: a message stored already is a repeat, and without the first part
    // nothing was stored and the push is not acknowledged.
    auto first = rowOf(0);
    const int stored = db.msgLogProxy->storeNewMsgLog(*first);
    if (stored <= 0) {
        if (stored == 0) out.result = ChatStoreResult::Duplicate;
        return out;
    }
    out.rows.push_back(std::move(first));

    auto kept = contacts ? contacts->find(partnerText) : RunContacts::iterator();
    if (contacts && kept != contacts->end()) {
        kept->second.time_contacts = now;
    } else {
        if (plain && message.to_name.empty()) body = ChatBodyInfo::read(parsed());
        std::string name = !message.to_name.empty() ? message.to_name : body.showName;
        IMDataBaseContactObject contact;
        contact.uid = partnerText;
        contact.account = name.empty() ? visitorName(partnerText) : name;
        contact.time_contacts = now;
        if (contacts) {
            contacts->emplace(partnerText, std::move(contact));
        } else {
            // A contact that cannot be stored does not cost the message.
            db.contactsProxy->storeContactUser(contact);
        }
    }

    for (size_t i = 1; i < parts.size(); ++i) {
        auto row = rowOf(i);
        if (db.msgLogProxy->storeMsgLog(*row)) out.rows.push_back(std::move(row));
    }
    out.result = ChatStoreResult::Stored;
    return out;
}

void ChatStore::storeContacts(IMPrivateDatabaseManageObject& db, RunContacts& contacts) {
    if (!db.contactsProxy) return;
    for (auto& [uid, contact] : contacts) db.contactsProxy->storeContactUser(contact);
}

void ChatStore::refreshUserState(IMPrivateDatabaseManageObject& db) {
    if (db.msgLogProxy) db.msgLogProxy->refreshUserState();
    if (db.contactsProxy) db.contactsProxy->refreshLastContact();
}

void ChatStore::refreshUserStateAfterRun(IMPrivateDatabaseManageObject& db,
                                         const std::vector<ChatStoreOutcome>& outcomes, bool committed) {
    if (db.msgLogProxy) {
        // A stored message's first row is the one storeNewMsgLog inserted.
        uint64_t inserted = 0, unread = 0;
        for (const auto& outcome : outcomes) {
            if (outcome.result != ChatStoreResult::Stored || outcome.rows.empty()) continue;
            ++inserted;
            const auto& first = *outcome.rows.front();
            unread += first.isrecrived && !first.isreaded;
        }
        db.msgLogProxy->refreshUserStateAfterRun(inserted, unread, committed);
    }
    if (db.contactsProxy) db.contactsProxy->refreshLastContact();
}

ChatStoreWorker::ChatStoreWorker(std::shared_ptr<IMPrivateDatabaseManageObject> db) : state_(std::make_shared<State>()) {
    state_->db = std::move(db);
}

void ChatStoreWorker::store(IMMessageModel message, int64_t self, double now, Done done) {
    Item item{std::move(message), self, now, {}, nullptr, std::make_shared<IMDBMsgLogObject>()};
    if (done) {
        auto outcome = std::make_shared<ChatStoreOutcome>();
        outcome->rows.reserve(1);
        item.outcome = outcome.get();
        item.complete = [outcome = std::move(outcome), done = std::move(done)] { done(std::move(*outcome)); };
    }
    {
        std::lock_guard lock(state_->mutex);
        state_->pending.push_back(std::move(item));
        if (state_->scheduled) return;
        state_->scheduled = true;
    }
    storeQueue().async([state = state_] { drain(state); });
}

size_t ChatStoreWorker::waitingForTesting() const {
    std::lock_guard lock(state_->mutex);
    return state_->pending.size();
}

void ChatStoreWorker::waitUntilStored() {
    storeQueue().sync([] {});
}

void ChatStoreWorker::drain(const std::shared_ptr<State>& state) {
    std::vector<Item>& taken = state->taken;  // this thread's alone
    for (;;) {
        {
            std::lock_guard lock(state->mutex);
            if (state->pending.empty()) {
                state->scheduled = false;
                return;
            }
            // Everything handed in so far, without moving it; later ones queue in the list taken
            // before, emptied, so it rarely has to grow.
            taken.swap(state->pending);
        }
        for (size_t at = 0; at < taken.size(); at += kMaxBatch)
            storeBatch(*state->db, std::span<Item>(taken).subspan(at, std::min(kMaxBatch, taken.size() - at)),
                       state->outcomes);
        taken.clear();
    }
}

void ChatStoreWorker::storeBatch(IMPrivateDatabaseManageObject& db, std::span<Item> batch,
                                 std::vector<ChatStoreOutcome>& outcomes) {
    outcomes.clear();
    outcomes.reserve(batch.size());
    if (db.db) {
        SqliteDatabase& handle = *db.db;
        // The handle stays open and locked for the whole run, so the proxies' closes after each
        // statement neither end the transaction nor let another thread in between.
        handle.whileHeldOpen([&] {
            const bool inTransaction = handle.executeUpdate("BEGIN IMMEDIATE");  // false when not open
            ChatStore::RunContacts contacts;
            for (Item& item : batch)
                outcomes.push_back(ChatStore::storeOne(
                    db, std::move(item.message), item.self, item.now, false, &contacts,
                    item.outcome ? std::move(*item.outcome) : ChatStoreOutcome{}, std::move(item.firstRow)));
            ChatStore::storeContacts(db, contacts);
            bool committed = inTransaction;
            if (inTransaction && !handle.executeUpdate("COMMIT")) {
                committed = false;
                handle.executeUpdate("ROLLBACK");
                // Nothing of this run was kept, so none of it is acknowledged: a repeat that found
                // its first copy stored earlier in the same run would otherwise be, and be lost.
                for (auto& outcome : outcomes)
                    if (!outcome.needsMainThread) outcome = ChatStoreOutcome{};
            }
            ChatStore::refreshUserStateAfterRun(db, outcomes, committed);
        });
    } else {
        outcomes.resize(batch.size());
    }
    // The user state's refresh was posted first, so the completions see it. One task each, in
    // order: a due timer runs between them, however long the run of completions.
    for (size_t i = 0; i < batch.size(); ++i) {
        Item& item = batch[i];
        item.firstRow.reset();
        if (!item.complete) continue;
        if (outcomes[i].needsMainThread)
            outcomes[i].message = std::make_shared<IMMessageModel>(std::move(item.message));
        *item.outcome = std::move(outcomes[i]);
        fd::dispatchMain(std::move(item.complete));
    }
}

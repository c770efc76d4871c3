#pragma once

#include "connection/models/ChatModels.h"
#include "connection/push/IMNotifyDelegates.h"
#include "storage/tables/chat/IMDataBaseContactObject.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

class IMDBMsgLogObject;
class IMDBUserRecModelObject;
class IMPrivateDatabaseManageObject;

// What storing one chat message gave.
struct ChatStoreOutcome {
    ChatStoreResult result = ChatStoreResult::Failed;
    std::vector<std::shared_ptr<IMDBMsgLogObject>> rows;     // the parts stored, in order
    std::shared_ptr<IMDBUserRecModelObject> recommendation;  // a recommendation card stored instead
    // A recommendation card met off the main thread: its table reads the user state, so it is
    // stored on the main loop instead (nothing was written).
    bool needsMainThread = false;
    // With needsMainThread from a worker: the message to store there. Held apart, so that an
    // outcome crossing to the main loop stays small.
    std::shared_ptr<IMMessageModel> message;
};

// Stores chat messages of the logged-in user's conversations into the per-user database: a
// recommendation card into its own table, otherwise the contact and one row per body part,
// unless the message is stored already. The user state (unread count, newest message, newest
// contact) is refreshed once per run of stores, not per row.
class ChatStore {
public:
    // Contacts of a run of stores by user id, each written once when the run ends: the name
    // of its first message, the time of its last, as one write per message would leave them.
    using RunContacts = std::map<std::string, IMDataBaseContactObject>;

    // One message, for user `self`, contact time `now`; the caller refreshes. Off the main
    // thread (onMainThread false) a recommendation card is left for the main loop. With
    // `contacts` the contact goes there instead of being written.
    static ChatStoreOutcome storeOne(IMPrivateDatabaseManageObject& db, const IMMessageModel& message, int64_t self,
                                     double now, bool onMainThread = true, RunContacts* contacts = nullptr);
    // The same for a message the caller gives up: a one-part body moves into its row instead of
    // being copied (the message stays whole when the outcome needs the main thread).
    // `out` is the outcome to fill and `firstRow` the first part's row when the caller made them
    // (a worker has them made on the main thread, which frees a stored message's outcome).
    static ChatStoreOutcome storeOne(IMPrivateDatabaseManageObject& db, IMMessageModel&& message, int64_t self,
                                     double now, bool onMainThread = true, RunContacts* contacts = nullptr,
                                     ChatStoreOutcome out = {}, std::shared_ptr<IMDBMsgLogObject> firstRow = nullptr);
    static void storeContacts(IMPrivateDatabaseManageObject& db, RunContacts& contacts);
    static void refreshUserState(IMPrivateDatabaseManageObject& db);
    // After a run of storeOne calls that ended (committed or not) with these outcomes.
    static void refreshUserStateAfterRun(IMPrivateDatabaseManageObject& db, const std::vector<ChatStoreOutcome>& outcomes,
                                         bool committed);
};

// Stores pushed chat messages off the main thread. Messages that arrive while a store runs wait
// and go in together: one transaction per run (at most kMaxBatch), then the outcomes go to their
// completions on the main loop, one task each in arrival order, so acknowledgements follow the
// commit and a run of them never holds the loop long.
class ChatStoreWorker {
public:
    static constexpr size_t kMaxBatch = 500;
    using Done = std::function<void(ChatStoreOutcome)>;  // called on the main loop

    explicit ChatStoreWorker(std::shared_ptr<IMPrivateDatabaseManageObject> db);

    void store(IMMessageModel message, int64_t self, double now, Done done);

    // Returns once every store handed in so far has committed and posted its outcomes.
    static void waitUntilStored();
    // Messages handed in that the storage thread has not taken yet.
    size_t waitingForTesting() const;

private:
    // What crosses back to the main loop with a stored message is made there and so freed there:
    // freeing on one thread blocks that another thread's allocator handed out can wait for that
    // allocator's lock, which the storage thread, allocating as it stores, holds often.
    struct Item {
        IMMessageModel message;
        int64_t self = 0;
        double now = 0;
        std::function<void()> complete;  // hands *outcome to the caller's completion
        ChatStoreOutcome* outcome = nullptr;  // owned by `complete`
        std::shared_ptr<IMDBMsgLogObject> firstRow;
    };
    struct State {
        std::shared_ptr<IMPrivateDatabaseManageObject> db;
        std::mutex mutex;
        std::vector<Item> pending;
        bool scheduled = false;
        // The storage thread's lists, emptied after each run: `taken` is swapped with `pending`,
        // so the two keep their room and a burst does not grow a list from nothing at every
        // wake-up; `outcomes` keeps its room for the next run.
        std::vector<Item> taken;
        std::vector<ChatStoreOutcome> outcomes;
    };
    static void drain(const std::shared_ptr<State>& state);
    static void storeBatch(IMPrivateDatabaseManageObject& db, std::span<Item> batch,
                           std::vector<ChatStoreOutcome>& outcomes);

    std::shared_ptr<State> state_;
};

/*
 * Tests the contacts table of one user's private database together with the message log kept
 * beside it. The fixture logs in user 1000, creates the manager and takes both proxies from it;
 * two helpers then build contacts and write messages. Tests check list order, unread counts,
 * stored names and which contact counts as the last one. The last contact is also held in the
 * shared user state, which an add refreshes through the main run loop, so tests run that loop or
 * wait before they read it.
 */
#include "StorageFixture.h"

#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/tables/chat/IMContactsTableProxy.h"
#include "storage/tables/chat/IMDBMsgLogTableProxy.h"

#include <future>

class ContactsTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        // The login must come before create(), because a manager stays with the user who was
        // current when it was made.
        login(1000);
        manager_ = IMPrivateDatabaseManageObject::create();
        contacts_ = manager_->contactsProxy;
        log_ = manager_->msgLogProxy;
    }

    // Leaves account empty unless one is given, so that the store has to supply the default name.
    // subTitle keeps the object's own default; tests reset it when they need an add to fail in the
    // statement.
    static IMDataBaseContactObject contact(const std::string& uid, double time, OptString account = std::nullopt) {
        IMDataBaseContactObject c;
        c.uid = uid;
        c.time_contacts = time;
        c.account = std::move(account);
        return c;
    }

    // Writes the row synchronously, so it can be read as soon as this returns. A failed
    // ASSERT_TRUE leaves this helper but not the calling test, which carries on with the failure
    // recorded.
    void message(const std::string& uid, const std::string& id, int32_t time, bool received, bool read = false) {
        IMDBMsgLogObject r;
        r.uid = uid;
        r.msgid = id;
        r.content = "<msg>" + id + "</msg>";
        r.isrecrived = received;
        r.isreaded = read;
        r.msg_timestamp = time;
        ASSERT_TRUE(log_->addMsg(r));
    }

    std::shared_ptr<IMPrivateDatabaseManageObject> manager_;
    std::shared_ptr<IMContactsTableProxy> contacts_;
    std::shared_ptr<IMDBMsgLogTableProxy> log_;
};

TEST_F(ContactsTest, RefusedContactsTouchNothing) {
    auto& mem = IMMemMgr::sharedInstance();
    auto zeroTime = contact("5", 0);
    EXPECT_FALSE(contacts_->addContactUser(zeroTime));
    IMDataBaseContactObject noUid;
    // The time is valid, so the missing uid is the one reason for the refusal.
    noUid.time_contacts = 10;
    EXPECT_FALSE(contacts_->addContactUser(noUid));
    // Runs whatever is queued on the main loop, so a refresh posted by a refused add would show up
    // in the check below.
    fd::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(contacts_->isExistContractWithUid("5"));
    EXPECT_EQ(mem.lastContactObj.get(), nullptr);
}

// A refused contact (no uid, a time below 0.01) leaves the user state's last contact as it was;
// a statement refreshes it whatever its outcome.
TEST_F(ContactsTest, RefusedContactsLeaveTheLastContactAsItWas) {
    auto& mem = IMMemMgr::sharedInstance();
    message("1", "a", 1'700'000'000, true);
    auto stored = contact("1", 10);
    ASSERT_TRUE(contacts_->addContactUser(stored));
    fd::RunLoop::main().runUntilIdle();
    ASSERT_NE(mem.lastContactObj.get(), nullptr);
    auto shown = std::make_shared<IMDataBaseContactObject>(contact("shown", 5));
    // Plants an object that is not in the table. Comparing the pointer later shows whether a
    // refresh has replaced it.
    mem.lastContactObj.set(shown);
    IMDataBaseContactObject noUid;
    noUid.time_contacts = 10;
    // 0.009 lies just under the 0.01 limit. Elements of the braced list are const, so each one is
    // copied into a variable that can be modified.
    for (IMDataBaseContactObject refused : {contact("2", 0), contact("3", 0.009), noUid}) {
        EXPECT_FALSE(contacts_->addContactUser(refused));
        fd::RunLoop::main().runUntilIdle();
        EXPECT_EQ(mem.lastContactObj.get(), shown);
    }
    auto noSubtitle = contact("4", 5);
    // The uid and time are valid here, so the add gets as far as its statement, which fails. The
    // refresh still runs and puts stored contact 1 in place of the planted object.
    noSubtitle.subTitle.reset();
    EXPECT_FALSE(contacts_->addContactUser(noSubtitle));
    fd::RunLoop::main().runUntilIdle();
    ASSERT_NE(mem.lastContactObj.get(), nullptr);
    EXPECT_EQ(mem.lastContactObj.get()->uid, "1");
}

TEST_F(ContactsTest, DefaultNamesAndRefreshKeepTheStoredName) {
    auto shortId = contact("12345", 10);
    ASSERT_TRUE(contacts_->addContactUser(shortId));
    EXPECT_EQ(*contacts_->selectContactWith("12345")->account, "访客12345");
    // The default name takes at most the last eight characters of the uid: 1234567890 gives
    // 34567890, while the five characters of 12345 are used whole.
    auto longId = contact("1234567890", 10);
    ASSERT_TRUE(contacts_->addContactUser(longId));
    EXPECT_EQ(*contacts_->selectContactWith("1234567890")->account, "访客34567890");

    // A second add with the same uid updates the row: subtitle and time change, but the account
    // passed in is ignored.
    auto renamed = contact("12345", 20, std::string("New Name"));
    renamed.subTitle = "second line";
    ASSERT_TRUE(contacts_->addContactUser(renamed));
    auto stored = contacts_->selectContactWith("12345");
    EXPECT_EQ(*stored->account, "访客12345");
    EXPECT_EQ(*stored->subTitle, "second line");
    EXPECT_DOUBLE_EQ(stored->time_contacts, 20);

    auto noSubtitle = contact("777", 5);
    noSubtitle.subTitle.reset();
    EXPECT_FALSE(contacts_->addContactUser(noSubtitle));
}

TEST_F(ContactsTest, RecentListsOrderByNewestMessageOrOwnTime) {
    // Own times fall from contact 1 to contact 3 while message times rise, so the two sort orders
    // give opposite lists and cannot be confused.
    for (auto [uid, t] : {std::pair{"1", 300.0}, {"2", 200.0}, {"3", 100.0}}) {
        auto c = contact(uid, t);
        ASSERT_TRUE(contacts_->addContactUser(c));
    }
    message("3", "a", 1'700'000'030, true);
    message("2", "b", 1'700'000'020, true);
    message("3", "c", 1'700'000'031, true);
    message("3", "d", 1'700'000'032, true);
    message("3", "e", 1'700'000'033, false);  // my own reply, not unread

    // With a positive limit the newest message decides the order. Contact 3 has unread a, c and d,
    // hence 3, while its last content and time come from e, because own replies count there too.
    // Contact 1 goes last despite its own time of 300.
    auto byMessage = contacts_->checkContacts(100);
    ASSERT_TRUE(byMessage);
    ASSERT_EQ(byMessage->size(), 3u);
    EXPECT_EQ(*(*byMessage)[0]->uid, "3");
    EXPECT_EQ((*byMessage)[0]->noReadedCount, 3);
    EXPECT_EQ(*(*byMessage)[0]->lastMsgContent, "<msg>e</msg>");
    EXPECT_DOUBLE_EQ((*byMessage)[0]->time_contacts, 1'700'000'033);
    EXPECT_EQ(*(*byMessage)[1]->uid, "2");
    EXPECT_EQ(*(*byMessage)[2]->uid, "1");  // no messages: last
    EXPECT_FALSE((*byMessage)[2]->lastMsgContent);

    auto limited = contacts_->checkContacts(2);
    ASSERT_TRUE(limited);
    EXPECT_EQ(limited->size(), 2u);

    // Zero is not a limit of no rows: it returns the contacts ordered by their own time, 300 first
    // and 100 last.
    auto byOwnTime = contacts_->checkContacts(0);
    ASSERT_TRUE(byOwnTime);
    EXPECT_EQ(*(*byOwnTime)[0]->uid, "1");
    EXPECT_EQ(*(*byOwnTime)[2]->uid, "3");

    // A single lookup does not fill in message data, so the count is 0 although three messages are
    // unread.
    auto selected = contacts_->selectContactWith("3");
    EXPECT_FALSE(selected->lastMsgContent);
    EXPECT_EQ(selected->noReadedCount, 0);
}

TEST_F(ContactsTest, EmptyTableGivesNothingSyncButAnEmptyListQueued) {
    EXPECT_FALSE(contacts_->checkContacts(100));
    // The callback captures locals by reference, which holds because get() blocks until the
    // callback has set the value.
    std::promise<std::pair<bool, size_t>> done;
    contacts_->checkContacts(100, [&](bool ok, ContactRows rows) { done.set_value({ok, rows.size()}); });
    auto [ok, size] = done.get_future().get();
    EXPECT_TRUE(ok);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(contacts_->lastContact(), nullptr);
}

TEST_F(ContactsTest, LastContactPrefersUnreadConversations) {
    auto a = contact("1", 100);
    auto b = contact("2", 200);
    ASSERT_TRUE(contacts_->addContactUser(a));
    ASSERT_TRUE(contacts_->addContactUser(b));
    message("1", "x", 1'700'000'001, true);
    // Contact 2 has both the newer message and the later own time, so contact 1 can come first
    // only through its unread message.
    message("2", "y", 1'700'000'009, true, /*read=*/true);
    auto last = contacts_->lastContact();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(*last->uid, "1");

    // With nothing unread left, the newest received message decides, and its time replaces the
    // contact's own 200 in the result.
    ASSERT_TRUE(log_->updateMsgReaded(1, "1"));
    last = contacts_->lastContact();
    EXPECT_EQ(*last->uid, "2");
    EXPECT_DOUBLE_EQ(last->time_contacts, 1'700'000'009);  // the newest received message's time
}

TEST_F(ContactsTest, AddsAndDeletesRefreshTheLastContact) {
    auto& mem = IMMemMgr::sharedInstance();
    auto a = contact("1", 100);
    ASSERT_TRUE(contacts_->addContactUser(a));
    message("1", "x", 1'700'000'001, true);
    fd::RunLoop::main().runUntilIdle();  // the synchronous add refreshes on the main loop
    ASSERT_NE(mem.lastContactObj.get(), nullptr);
    EXPECT_EQ(*mem.lastContactObj.get()->uid, "1");

    // The loop is not run between this call and the check, so a refresh merely posted to it would
    // come too late.
    EXPECT_TRUE(contacts_->deleteContactWith("1"));
    EXPECT_EQ(mem.lastContactObj.get(), nullptr);  // at once
}

TEST_F(ContactsTest, QueuedAddRefreshesTheUserStateOnTheMainLoop) {
    auto& mem = IMMemMgr::sharedInstance();
    message("9", "x", 1'700'000'001, true);
    auto c = std::make_shared<IMDataBaseContactObject>(contact("9", 50));
    std::promise<bool> done;
    contacts_->addContactUserAsync(c, [&](bool ok) { done.set_value(ok); });
    EXPECT_TRUE(done.get_future().get());
    // The completion callback says nothing about the user state, which is refreshed separately, so
    // the test waits for it as well.
    ASSERT_TRUE(waitFor([&] { return mem.lastContactObj.get() != nullptr; }));
    EXPECT_EQ(*mem.lastContactObj.get()->uid, "9");
    EXPECT_EQ(*mem.lastContactObj.get()->account, "访客9");

    // Again through the queue: an existing contact keeps its name.
    auto again = std::make_shared<IMDataBaseContactObject>(contact("9", 60, std::string("Other")));
    std::promise<bool> second;
    contacts_->addContactUserAsync(again, [&](bool ok) { second.set_value(ok); });
    EXPECT_TRUE(second.get_future().get());
    EXPECT_EQ(*contacts_->selectContactWith("9")->account, "访客9");

    int calls = 0;
    // The time of 0 is refused before anything is queued: calls is read without waiting, so the
    // callback has to run before addContactUserAsync returns.
    contacts_->addContactUserAsync(std::make_shared<IMDataBaseContactObject>(contact("9", 0)), [&](bool ok) {
        ++calls;
        EXPECT_FALSE(ok);
    });
    EXPECT_EQ(calls, 1);

    std::promise<bool> inter;
    contacts_->updateContactInterStatusWith("9", [&](bool ok) { inter.set_value(ok); });
    EXPECT_TRUE(inter.get_future().get());
    EXPECT_EQ(*contacts_->selectContactWith("9")->inter, "1");
}

TEST_F(ContactsTest, KeyedArchivingKeepsFourKeys) {
    auto c = contact("3", 12.5, std::string("Ann"));
    c.nickname = "nick";
    c.noReadedCount = 4;
    // Only uid, account, nickname and time_contacts are expected to survive the round trip; the
    // unread count of 4 comes back as 0.
    auto back = IMDataBaseContactObject::initWithCoder(c.encodeWithCoder());
    EXPECT_EQ(*back.uid, "3");
    EXPECT_EQ(*back.account, "Ann");
    EXPECT_EQ(*back.nickname, "nick");
    EXPECT_DOUBLE_EQ(back.time_contacts, 12.5);
    EXPECT_EQ(back.noReadedCount, 0);
    EXPECT_EQ(back.uid_int64(), 3);
}

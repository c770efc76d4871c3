#include "customers/contacts/IMContactList.h"
#include "foundation/RunLoop.h"
#include "services/AddressBook.h"

#include <gtest/gtest.h>

namespace {

class ContactListTest : public ::testing::Test {
protected:
    void SetUp() override { fd::AddressBook::shared().reset(); }
    void TearDown() override { fd::AddressBook::shared().reset(); }

    static std::vector<std::string> names(const std::vector<IMContact>& contacts) {
        std::vector<std::string> out;
        for (const auto& c : contacts) out.push_back(c.name);
        return out;
    }
};

TEST_F(ContactListTest, SortsByTransliterationWithNumbersKept) {
    fd::AddressBook::shared().setPeople({
        {"张", "", "三", {"13800000001"}},
        {"李", "", "四", {"138 0000 0002", "139"}},
        {"", "", "Alice", {"+86-138-0000-0003"}},
    });
    auto contacts = IMContactList::readAddressBook();
    ASSERT_TRUE(contacts);
    EXPECT_EQ(names(*contacts), (std::vector<std::string>{"Alice", "李四", "张三"}));
    EXPECT_EQ((*contacts)[0].phone, "+86-138-0000-0003");
    EXPECT_EQ((*contacts)[1].phone, "138 0000 0002");
    EXPECT_EQ((*contacts)[2].phone, "13800000001");
}

TEST_F(ContactListTest, SortKeyStripsMarks) {
    EXPECT_EQ(IMContactList::sortKey("张三"), "zhang san");
    EXPECT_EQ(IMContactList::sortKey("Émile"), "Emile");
}

TEST_F(ContactListTest, UnusablePeopleAreLeftOutButTheResultStands) {
    fd::AddressBook::shared().setPeople({
        {"", "", "", {"13800000001"}},
        {"NULL", "(null)", "null", {"13800000002"}},
        {"王", "", "五", {}},
        {"赵", "", "六", {"(null)"}},
    });
    auto contacts = IMContactList::readAddressBook();
    ASSERT_TRUE(contacts);  // an empty list, not nothing
    EXPECT_TRUE(contacts->empty());
    EXPECT_EQ(IMContactList::displayName("Ann", "NULL", "Lee"), "LeeAnn");
}

TEST_F(ContactListTest, RefusedOrUnavailableBookGivesNothing) {
    auto& book = fd::AddressBook::shared();
    book.setPeople({{"张", "", "三", {"13800000001"}}});
    book.setAccess(fd::AddressBookAccess::Denied);
    EXPECT_FALSE(IMContactList::readAddressBook());
    book.setAccess(fd::AddressBookAccess::Unavailable);
    EXPECT_FALSE(IMContactList::readAddressBook());
    EXPECT_EQ(book.calls().back(), "open");
}

TEST_F(ContactListTest, ReadWaitsOffMainForTheLaterAnswerAndReturnsOnMain) {
    auto& book = fd::AddressBook::shared();
    book.setPeople({{"", "", "Alice", {"1"}}});
    book.setAnswersLater(true);
    bool done = false;
    std::optional<std::vector<IMContact>> result;
    IMContactList::readAddressBookAsync([&](std::optional<std::vector<IMContact>> contacts) {
        done = true;
        result = std::move(contacts);
    });
    ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return book.pendingRequestCount() == 1; }));
    fd::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(done);
    book.answerPendingRequests();
    ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return done; }));
    ASSERT_TRUE(result);
    EXPECT_EQ(names(*result), std::vector<std::string>{"Alice"});
    EXPECT_EQ(book.calls(), (std::vector<std::string>{"open", "requestAccess", "people"}));
}

}  // namespace

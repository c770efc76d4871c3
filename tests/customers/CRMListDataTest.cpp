/*
 * Tests the data behind the customer screen without any views: contacts given as a book, cards
 * read from a real customer database, the marks that join the two by phone number, and the name
 * search. Cards are stored first, then setContacts and loadCards fill the object, and checkExist
 * computes the marks from both. The marks do not follow a later load by themselves, so checkExist
 * is called again after each one.
 */
#include "customers/contacts/IMCRMListData.h"

#include "CardTestSupport.h"

namespace {

class CRMListDataTest : public CustomersTest {
protected:
    void store(const std::string& tel, const std::string& name, const std::string& demand, const std::string& time) {
        IMDataBaseCustomerModelObject card;
        card.tel = tel;
        card.name = name;
        card.demand = demand;
        card.source = "手动添加名片";
        card.timestamp = time;
        ASSERT_TRUE(db->customerProxy->insertCustomerData(&card));
    }
};

TEST_F(CRMListDataTest, TimeTextIsTheClockTodayElseTheDate) {
    // The cases treat 2015-06-03 as today, so only a stamp of that day shows its time.
    setTime(16, 0);
    // The stamp is split at the space: today's date gives the part after it, anything else the
    // part before. So "garbage text" gives "garbage", and a stamp without a space comes back
    // whole.
    struct Case {
        OptString stamp;
        std::string text;
    } cases[] = {
        {std::string("2015-06-03 15:30"), "15:30"},
        {std::string("2015-06-02 15:30"), "2015-06-02"},
        {std::string("garbage text"), "garbage"},
        {std::string("2015-06-03"), "2015-06-03"},
        {std::nullopt, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(IMCRMListData::timeText(c.stamp), c.text) << c.stamp.value_or("(none)");
}

TEST_F(CRMListDataTest, CardsNewestFirstAndExactNumbersMarked) {
    store("13800000001", "老张", "", "2015-06-03 09:15");
    store("13800000002", "Alice", "出租", "2015-06-01 09:15");
    // Same number as the first card but five minutes newer, so it must supply the mark's name and
    // demand.
    store("13800000001", "张三新", "出售", "2015-06-03 09:20");
    IMCRMListData data;
    data.setContacts(
        IMContactList::bookOf({{"Alice", "13800000002"}, {"李四", "138 0000 0001"}, {"张三", "13800000001"}}));
    // The result tells whether there are no cards: false here with three stored, true further down
    // once all are deleted.
    EXPECT_FALSE(data.loadCards(*db->customerProxy));
    ASSERT_EQ(data.clientCardArray().size(), 3u);
    EXPECT_EQ(data.clientCardArray()[0]->name, "张三新");
    EXPECT_EQ(data.clientCardDic().at("13800000001"), "老张");  // the oldest card is entered last
    data.checkExist();
    const auto& marked = data.contractDataexistDic();
    // Keys are row positions in the contact list, so 0 is Alice, 2 is 张三, and position 1 is
    // missing.
    ASSERT_EQ(marked.size(), 2u);  // the spaced number stays plain
    EXPECT_EQ(marked.at(0).demand, "出租");
    EXPECT_EQ(marked.at(0).time, "2015-06-01");
    EXPECT_EQ(marked.at(2).demand, "出售");
    EXPECT_EQ(marked.at(2).name, "张三新");
    EXPECT_EQ(marked.at(2).time, "09:20");

    IMDataBaseCustomersProxy& proxy = *db->customerProxy;
    ASSERT_TRUE(proxy.deleteAllCustomers());
    EXPECT_TRUE(data.loadCards(proxy));
    // Marks from the earlier cards must vanish, not merely stop growing.
    data.checkExist();
    EXPECT_TRUE(data.contractDataexistDic().empty());
}

TEST_F(CRMListDataTest, BlankDemandShowsTheDefault) {
    // The literal text "(null)" counts as blank, just like an empty demand.
    store("1", "A", "(null)", "2015-06-03 09:15");
    IMCRMListData data;
    data.setContacts(IMContactList::bookOf({{"A", "1"}}));
    data.loadCards(*db->customerProxy);
    data.checkExist();
    EXPECT_EQ(data.contractDataexistDic().at(0).demand, "求购");
}

TEST_F(CRMListDataTest, SearchesNamesOnlyIgnoringCase) {
    store("13800000009", "Alice Wu", "", "2015-06-03 09:15");
    IMCRMListData data;
    data.setContacts(IMContactList::bookOf({{"Alice", "13800000002"}, {"李四", "13800000001"}, {"张三", "13800000003"}}));
    data.loadCards(*db->customerProxy);
    EXPECT_TRUE(data.search(0, "ALI"));
    ASSERT_EQ(data.searchContractArr().size(), 1u);
    EXPECT_EQ(data.searchContractArr()[0].phone, "13800000002");
    EXPECT_FALSE(data.search(0, "zzz"));
    EXPECT_FALSE(data.search(0, ""));
    EXPECT_FALSE(data.search(0, "1380"));  // numbers are not searched
    // The first argument picks the list: 0 searches the contacts, 1 the cards. Each has its own
    // result array.
    EXPECT_TRUE(data.search(1, "wu"));
    EXPECT_EQ(data.searchArray().size(), 1u);
    data.clearSearch(1);
    EXPECT_TRUE(data.searchArray().empty());
}

}  // namespace

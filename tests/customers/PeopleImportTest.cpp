/*
 * Checks the choosing of contacts and their import as customer cards, without a screen. Rows are
 * ticked one by one or all together, then written through the customer table's proxy, which
 * reports how many were stored and how many failed. The tests compare that result, its hint text
 * and the stored rows.
 */
#include "customers/contacts/IMPeopleImportChoice.h"

#include "CardTestSupport.h"

namespace {

class PeopleImportTest : public CustomersTest {
protected:
    static std::vector<IMPeopleImportChoice::Row> five() {
        return {{"Alice", "1"}, {"李四", "2"}, {"张三", "3"}, {"王五", "4"}, {"赵六", "5"}};
    }
    // Gives the numbers in the order the table returns them, which the tests use as the order of
    // storing.
    std::vector<std::string> storedTels() {
        std::vector<std::string> tels;
        for (const auto& card : db->customerProxy->selectAllCustomerData()) tels.push_back(card->tel.value_or(""));
        return tels;
    }
};

TEST_F(PeopleImportTest, SelectAllImportsFiveCards) {
    IMPeopleImportChoice choice(five());
    choice.selectAll();
    EXPECT_TRUE(choice.isTicked(4));
    auto result = choice.importInto(*db->customerProxy);
    EXPECT_EQ(result.stored, 5u);
    EXPECT_EQ(IMPeopleImportChoice::hintText(result), "已成功导入5条客户名片！");
    EXPECT_EQ(storedTels(), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    auto card = db->customerProxy->selectCustomerDataBy(std::string("2"))->front();
    EXPECT_EQ(card->name, "李四");
    EXPECT_EQ(card->source, "从通讯录添加名片");
    EXPECT_EQ(card->demand, "求购");
    // Importing uses up the choice, so a second call would not store the same people again.
    EXPECT_TRUE(choice.peopleArr().empty());
}

TEST_F(PeopleImportTest, UntickingAfterSelectAllLeavesTheRestInTickOrder) {
    IMPeopleImportChoice choice(five());
    choice.selectAll();
    // Turning one row off clears the select-all state but leaves the other ticks; with row 3 also
    // off, rows 0, 2 and 4 remain.
    choice.toggle(1);
    EXPECT_FALSE(choice.selectsAll());
    EXPECT_FALSE(choice.isTicked(1));
    EXPECT_TRUE(choice.isTicked(0));
    choice.toggle(3);
    EXPECT_EQ(choice.importInto(*db->customerProxy).stored, 3u);
    EXPECT_EQ(storedTels(), (std::vector<std::string>{"1", "3", "5"}));

    IMPeopleImportChoice again(five());
    again.toggle(4);
    again.toggle(0);
    again.toggle(4);
    again.toggle(4);
    // Row 4 is ticked, unticked and ticked again, so it moves behind row 0. The choice holds two
    // people and starts with number "1".
    EXPECT_EQ(again.peopleArr().size(), 2u);
    EXPECT_EQ(again.peopleArr()[0]->tel, "1");
    again.unselectAll();
    EXPECT_TRUE(again.peopleArr().empty());
}

TEST_F(PeopleImportTest, HintCountsStoredAndFailedCards) {
    ASSERT_TRUE(db->customerProxy->createTab());
    ASSERT_TRUE(db->customerProxy->db()->open());
    // The trigger makes the database refuse number 3 alone. It needs the table to exist, which is
    // why createTab comes first.
    ASSERT_TRUE(db->customerProxy->db()->executeStatements(
        "CREATE TRIGGER refuse_three BEFORE INSERT ON customers WHEN NEW.tel = '3' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    IMPeopleImportChoice choice(five());
    choice.selectAll();
    auto result = choice.importInto(*db->customerProxy);
    EXPECT_EQ(result.stored, 4u);
    EXPECT_EQ(result.failed, 1u);
    EXPECT_EQ(IMPeopleImportChoice::hintText(result), "已成功导入4条客户名片，1条导入失败！");
    EXPECT_EQ(storedTels().size(), 4u);
}

}  // namespace

/*
 * Tests the input area below the message list: where the bar sits with the keyboard, the function
 * panel, the quick replies or voice mode, and what the screen remembers on leaving. Positions are
 * read after settle(), since the bar moves with an animation. haveWritten() must come before
 * open() where the resting state is wanted, because a first contact opens the quick replies by
 * itself.
 */
#include "ChatScreenFixture.h"

#include "storage/tables/chat/IMContactsTableProxy.h"
#include "storage/tables/chat/IMDataBaseContactObject.h"
#include "ui/Keyboard.h"

class ChatInputAreaTest : public ChatScreenTest {
protected:
    void SetUp() override {
        ChatScreenTest::SetUp();
        // The remembered modes belong to the class and outlive a screen, so one test's choice
        // would otherwise steer the next.
        IMChatViewController::inputModeMemory().clear();
    }
    double barTop() const { return screen->chatToolView->frame().origin.y; }
    void settle() {
        // Half a second on the manual clock takes the animations to their end before the window is
        // settled.
        clock_->advance(0.5);
        ui::drive::settle();
    }
    // Not a first contact: the user has written to the partner before.
    void haveWritten() { storeRow("1", 1699900000, "hi", false); }
};

// At rest the bar is at 460: 568 for the screen, less 64 at the top and 44 for the bar. The
// keyboard and the quick-reply list each lift it by 216 to 244, and the function panel by 160 to
// 300.
TEST_F(ChatInputAreaTest, BarPositionsPerStateAndPanelSwitches) {
    haveWritten();
    open();
    EXPECT_EQ(barTop(), 460);
    EXPECT_EQ(screen->mTableView->frame().size.height, 568 - 64 - 44);

    screen->chatToolView->messageText->becomeFirstResponder();
    settle();
    EXPECT_EQ(barTop(), 244);
    EXPECT_EQ(screen->keyBoardHeight, 216);
    EXPECT_EQ(screen->mTableView->frame().size.height, 244);

    screen->functionBtnAction();
    settle();
    EXPECT_EQ(barTop(), 300);
    EXPECT_FALSE(screen->chatToolView->functionView->isHidden());
    EXPECT_TRUE(screen->chatToolView->tableView->isHidden());

    // The quick-reply button replaces the function panel by the list, higher up.
    screen->fastReplyMsgAction();
    settle();
    EXPECT_EQ(barTop(), 244);
    EXPECT_TRUE(screen->chatToolView->functionView->isHidden());
    EXPECT_FALSE(screen->chatToolView->tableView->isHidden());
    EXPECT_TRUE(screen->chatToolView->btnFastMsg->isSelected());
    // The function button is selected here and also at rest below, both times without the function
    // panel open.
    EXPECT_TRUE(screen->chatToolView->btnFunction->isSelected());

    // The function button twice: open, then back to rest.
    screen->functionBtnAction();
    settle();
    EXPECT_EQ(barTop(), 300);
    screen->functionBtnAction();
    settle();
    EXPECT_EQ(barTop(), 460);
    EXPECT_EQ(screen->keyBoardHeight, 0);
    EXPECT_TRUE(screen->chatToolView->btnFunction->isSelected());

    // Voice mode hides the field; opening a panel returns to text.
    screen->recordSwitch();
    EXPECT_TRUE(screen->chatToolView->messageText->isHidden());
    EXPECT_FALSE(screen->chatToolView->recordBtn->isHidden());
    // Voice mode has to end first, so this one press both brings the text field back and opens the
    // panel.
    screen->functionBtnAction();
    settle();
    EXPECT_FALSE(screen->chatToolView->messageText->isHidden());
    EXPECT_TRUE(screen->chatToolView->recordBtn->isHidden());
    EXPECT_EQ(barTop(), 300);
}

TEST_F(ChatInputAreaTest, KeyboardFramesBelowTheScreenChangeNothingAndTipsShortenTheTable) {
    haveWritten();
    open();
    fd::Value info;
    // The first frame begins at 568, the lower edge of the screen; the second lies higher but has
    // no height. Neither covers anything, so the bar stays at 460.
    info[ui::Keyboard::kFrameEndKey] = fd::Value::array({0, 568, 320, 216});
    screen->keyBoardWillShow(info);
    info[ui::Keyboard::kFrameEndKey] = fd::Value::array({0, 300, 320, 0});
    screen->keyBoardWillShow(info);
    settle();
    EXPECT_EQ(barTop(), 460);

    double without = screen->mTableView->frame().size.height;
    screen->tipsHeight = 40;
    // Passing the resting position of 460 leaves the tips as the only difference in the table's
    // height.
    screen->changeInputViewAndTableFrame(460);
    EXPECT_EQ(screen->mTableView->frame().size.height, without - 40);
}

// The first open() finds no message from the user and shows the quick replies. After haveWritten()
// the remembered text mode decides, and the keyboard lifts the bar to the same 244.
TEST_F(ChatInputAreaTest, FirstContactOpensQuickRepliesAndRememberedTextModeOpensTheKeyboard) {
    open();
    settle();
    EXPECT_TRUE(screen->firstContact);
    EXPECT_EQ(barTop(), 244);
    EXPECT_TRUE(screen->chatToolView->btnFastMsg->isSelected());

    haveWritten();
    IMChatViewController::inputModeMemory()["600"] = IMChatViewController::kInputText;
    open();
    settle();
    EXPECT_TRUE(screen->chatToolView->messageText->isFirstResponder());
    EXPECT_EQ(barTop(), 244);
}

TEST_F(ChatInputAreaTest, RememberedModeIsFoundWhateverFormTheIdWasGivenIn) {
    haveWritten();
    IMChatViewController::inputModeMemory()["600"] = IMChatViewController::kInputVoice;
    // The mode is stored under "600", so finding it for "0600" shows that the id is brought to one
    // form before the lookup.
    open("0600");
    settle();
    EXPECT_TRUE(screen->chatToolView->recordBtnLeft->isSelected());
}

TEST_F(ChatInputAreaTest, ReturnSendsAndKeepsTheKeyboard) {
    startMessaging();
    haveWritten();
    open();
    screen->chatToolView->messageText->becomeFirstResponder();
    settle();
    screen->chatToolView->messageText->setText("by return");
    // Calls the field's return handler directly; the message is in the list as soon as it returns,
    // before any answer from the server.
    EXPECT_TRUE(screen->textFieldShouldReturn(*screen->chatToolView->messageText));
    EXPECT_EQ(shown().back(), "by return");
    EXPECT_TRUE(screen->chatToolView->messageText->isFirstResponder());
    EXPECT_EQ(screen->chatToolView->messageText->text(), "");
}

// Leaving removes the contact only when the conversation shows no messages; the input mode is
// remembered under the partner's id.
TEST_F(ChatInputAreaTest, LeavingAnEmptyConversationDeletesTheContactAndRemembersVoice) {
    auto contacts = db()->contactsProxy;
    IMDataBaseContactObject contact;
    contact.uid = std::string("600");
    contact.account = std::string("王先生");
    contact.time_contacts = 1699900000;
    ASSERT_TRUE(contacts->addContactUser(contact));
    open();
    screen->recordSwitch();
    screen->backAction();
    EXPECT_FALSE(db()->contactsProxy->selectContactWith("600"));
    EXPECT_EQ(IMChatViewController::inputModeMemory()["600"], IMChatViewController::kInputVoice);

    // With messages shown the contact stays.
    ASSERT_TRUE(contacts->addContactUser(contact));
    haveWritten();
    open();
    screen->backAction();
    EXPECT_TRUE(db()->contactsProxy->selectContactWith("600"));
}

/*
 * Tests the quick reply editor together with the database table behind it. Edits change only the
 * editor's rows until the edit button saves them, so the tests compare shown(), what the editor
 * displays, with stored(), what the table holds. The first stored reply is hidden from the editor,
 * which makes shown row 0 the stored row 1. The selected industry decides which table is used, so
 * a test that depends on it sets it before opening the editor.
 */
#include "ChatFixture.h"

#include "chat/quickreply/FastReplyStore.h"
#include "chat/quickreply/IMFastReplyListViewController.h"
#include "foundation/Bundle.h"
#include "ui/NavigationController.h"
#include "ui/TextField.h"

class QuickReplyTest : public ChatTest {
protected:
    // Reads the whole table, including the row the editor hides; a missing text counts as empty.
    std::vector<std::string> stored() {
        std::vector<std::string> out;
        for (auto& row : db()->fastReplyProxy->fastReplyMsgFromList()) out.push_back(row->contentText.value_or(""));
        return out;
    }
    std::string text(const std::string& key) { return fd::Bundle::main().localizedString(key); }
    std::shared_ptr<IMFastReplyListViewController> open(bool fromConversation) {
        root = ui::make<ui::ViewController>();
        navigation = ui::make<ui::NavigationController>(root);
        window->setRootViewController(navigation);
        editor = ui::make<IMFastReplyListViewController>();
        // Set before the push, so the editor already knows its mode when it appears. Opened from a
        // conversation it starts in editing, otherwise in viewing.
        editor->setEditStatus(fromConversation);
        navigation->pushViewController(editor, false);
        ui::drive::settle();
        return editor;
    }
    // The texts the editor shows, the add row as "+".
    std::vector<std::string> shown() {
        std::vector<std::string> out;
        // The add row is an entry of the same array, marked by isNews, so it takes up an index
        // like any reply.
        for (size_t i = 0; i < editor->fastReplyArr.size(); ++i)
            out.push_back(editor->fastReplyArr[i]->isNews ? "+" : editor->fieldText(i));
        return out;
    }
    // Changes only the text field; nothing reaches the table before a save.
    void type(size_t row, const std::string& s) {
        auto* cell = dynamic_cast<IMFastRepVCCell*>(editor->tableView->cellForRowAtIndexPath({0, static_cast<int>(row)}));
        ASSERT_TRUE(cell);
        cell->textField->setText(s);
    }
    void edit(ui::TableViewCellEditingStyle style, int row) {
        editor->commitEditingStyleForRowAtIndexPath(*editor->tableView, style, {0, row});
    }

    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<IMFastReplyListViewController> editor;
};

TEST_F(QuickReplyTest, DefaultsPerIndustryAndTheHiddenFirstRow) {
    IMMemMgr::sharedInstance().userSelectedIndustryId = 4;
    open(false);
    EXPECT_EQ(IMDBTFastReplyProxy::currentTableName(), "jobreply");
    // Opening the editor filled the empty table with four defaults. Three of them are shown, and
    // the add row takes the fourth place.
    EXPECT_EQ(stored(), (std::vector<std::string>{text("msg_job_reply1"), text("msg_job_reply2"),
                                                  text("msg_job_reply3"), text("msg_job_reply4")}));
    EXPECT_EQ(shown(), (std::vector<std::string>{text("msg_job_reply2"), text("msg_job_reply3"),
                                                 text("msg_job_reply4"), "+"}));
    EXPECT_FALSE(editor->isEdit);

    IMMemMgr::sharedInstance().userSelectedIndustryId = 1;
    auto proxy = db()->fastReplyProxy;
    FastReplyStore::fillDefaultsIfEmpty(*proxy);
    EXPECT_EQ(IMDBTFastReplyProxy::currentTableName(), "fastreply");
    auto replies = FastReplyStore::shownReplies(*proxy);
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_EQ(replies[0]->contentText, text("msg_reply2"));
}

TEST_F(QuickReplyTest, DeletingAddingAndSavingKeepTheOrderAndWhatWasTyped) {
    IMMemMgr::sharedInstance().userSelectedIndustryId = 4;
    open(true);
    EXPECT_TRUE(editor->isEdit);
    // Fill the add row: four replies, no add row.
    edit(ui::TableViewCellEditingStyle::Insert, 3);
    type(3, "第四条");
    type(0, "改过的第一条");
    edit(ui::TableViewCellEditingStyle::Delete, 3);  // the fourth turns back into the add row
    EXPECT_EQ(shown(), (std::vector<std::string>{"改过的第一条", text("msg_job_reply3"), text("msg_job_reply4"), "+"}));
    edit(ui::TableViewCellEditingStyle::Insert, 3);
    type(3, "新的第四条");
    edit(ui::TableViewCellEditingStyle::Delete, 1);  // another: removed, an add row appended
    EXPECT_EQ(shown(), (std::vector<std::string>{"改过的第一条", text("msg_job_reply4"), "新的第四条", "+"}));
    type(1, "");  // an emptied reply is not stored

    editor->editBUttonOnClicked();  // save, and back to the conversation
    // Of the four rows on screen, the emptied one and the add row are left out. The hidden row is
    // written ahead of the two that remain.
    EXPECT_EQ(stored(), (std::vector<std::string>{text("msg_reply1"), "改过的第一条", "新的第四条"}));
    ui::drive::advance(1.0);
    EXPECT_EQ(navigation->topViewController(), root.get());
}

TEST_F(QuickReplyTest, CancelDiscardsAndAFailedSaveStaysInEditing) {
    open(false);
    auto before = stored();
    // One button serves both modes: it starts editing when viewing, and saves when editing.
    editor->editBUttonOnClicked();  // viewing -> editing
    EXPECT_TRUE(editor->isEdit);
    type(0, "不要保存");
    // While editing, going back only drops the changes and returns to viewing, with the rows
    // showing the stored texts again.
    editor->backAction();  // "取消"
    EXPECT_FALSE(editor->isEdit);
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(shown()[0], text("msg_reply2"));

    editor->editBUttonOnClicked();
    type(0, "这次保存");
    // An insert that fails half-way through the save: the rows deleted before it come back.
    auto keep = db();
    auto& handle = *keep->fastReplyProxy->db();
    ASSERT_TRUE(handle.open());
    // The trigger refuses just this one text, which is inserted after the hidden first row. ABORT
    // undoes only the failing statement, so the earlier deletes and inserts come back only if the
    // save itself rolls back. The trigger is part of the database, so it still applies after this
    // handle is closed.
    ASSERT_TRUE(handle.executeUpdate(
        "CREATE TRIGGER refuse BEFORE INSERT ON fastreply WHEN NEW.contentText = '这次保存' BEGIN "
        "SELECT RAISE(ABORT, 'refused'); END"));
    handle.close();
    editor->editBUttonOnClicked();
    EXPECT_TRUE(editor->isEdit);
    EXPECT_EQ(hintText(), "保存失败");
    // The typed text survives the failure, so the same button can try the save again once the
    // trigger is gone.
    EXPECT_EQ(shown()[0], "这次保存");
    EXPECT_EQ(stored(), before);
    ASSERT_TRUE(handle.open());
    ASSERT_TRUE(handle.executeUpdate("DROP TRIGGER refuse"));
    handle.close();
    editor->editBUttonOnClicked();
    EXPECT_FALSE(editor->isEdit);
    EXPECT_EQ(stored()[1], "这次保存");
}

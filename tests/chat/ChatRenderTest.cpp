/*
 * Draws conversation cells and the input bar straight into the window, with no conversation screen
 * and no peers. Messages are built by hand, laid out through their frame models and put below one
 * another; the bar is brought into each arrangement by setting its flags and position directly.
 * Screenshots are written on request and are not compared with anything, so what the tests prove
 * lies in the checks on frames, texts and flags. Each picture shares the one window, so a finished
 * list is removed before the next one is added.
 */
#include "ChatFixture.h"

#include "base/DataAdditions.h"
#include "chat/cell/IMChatLoadingView.h"
#include "chat/cell/IMChatViewCell.h"
#include "chat/layout/IMRichTextLabel.h"
#include "chat/layout/IMUIMessageFrameModel.h"
#include "chat/model/IMChatResumeModel.h"
#include "chat/model/IMUIMessageBellModel.h"
#include "chat/model/IMUIMessageModel.h"
#include "chat/toolbar/IMChatToolView.h"
#include "render/Renderer.h"
#include "ui/Image.h"
#include "ui/Keyboard.h"

#include <cstdlib>

namespace {


// Makes card content with just its type set; the caller fills in the other fields before the
// message is laid out.
std::shared_ptr<IMUIMessageBellModel> bell(const std::string& type) {
    auto b = std::make_shared<IMUIMessageBellModel>();
    b->type = type;
    return b;
}

// The conversation's quick-reply list as the screen fills it.
struct Replies : ui::TableViewDataSource {
    std::vector<std::string> texts{"您好，方便电话沟通一下吗？", "请把您的简历发给我看看。", "欢迎来公司面试，地址已发您。"};
    int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(texts.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath p) override {
        auto cell = ui::make<IMFastReplyTooCell>("reply");
        cell->setBackgroundColor(ui::Color::clear());
        // The row is used as an index without a check, which holds as long as the table asks only
        // for the rows counted above.
        cell->textLabel().setText(texts[static_cast<size_t>(p.row)]);
        cell->textLabel().setFont(ui::Font::systemFont(17));
        return cell;
    }
};

}  // namespace

class ChatRenderTest : public ChatTest {
protected:
    // Lays the rows out one below the other in a plain view of the window and returns it.
    std::shared_ptr<ui::View> conversation(const std::vector<std::shared_ptr<IMUIMessageModel>>& messages,
                                           std::vector<std::shared_ptr<IMChatViewCell>>& cells) {
        // The list is a plain view of the window's size and does not scroll, so rows beyond its
        // lower edge do not appear in the screenshot.
        auto list = ui::make<ui::View>(window->bounds());
        list->setBackgroundColor(ui::Color::rgba(0.93, 0.94, 0.95));
        window->addSubview(list);
        double y = 0;
        std::string lastTime;
        for (const auto& m : messages) {
            auto frame = std::make_shared<IMUIMessageFrameModel>();
            // A row shows its time only when it differs from that of the row before. As lastTime
            // starts empty, a first row with any time set shows it.
            frame->setShowTime(m->time != lastTime);
            lastTime = m->time;
            frame->setMessage(m);
            auto cell = IMChatViewCell::initWithStyleReuseIdentifier(ui::TableViewCellStyle::Default, "chatViewCell");
            cell->resetParam();
            cell->setMessageFrame(frame);
            // The height depends on the message, so it is asked for after setMessage, and the same
            // value moves y on to the next row.
            cell->setFrame(ui::Rect(0, y, window->bounds().size.width, frame->cellHeight()));
            list->addSubview(cell);
            // Cells are appended and the vector is not cleared, so a second call with the same
            // vector continues the numbering of the first.
            cells.push_back(cell);
            y += frame->cellHeight();
        }
        // Layout has to be finished before callers read frames or take a screenshot.
        ui::drive::settle();
        return list;
    }
};

TEST_F(ChatRenderTest, AConversationOfEveryKindDrawsToPng) {
    // An own picture of 640 x 480 in the cache, uploading at 37 %.
    std::string md5 = "0123456789ABCDEF0123456789ABCDEF";
    {
        auto scene = ui::make<ui::View>(ui::Rect(0, 0, 320, 240));
        scene->setBackgroundColor(ui::Color::rgba(0.35, 0.6, 0.85));
        auto sun = ui::make<ui::View>(ui::Rect(220, 30, 60, 60));
        sun->setBackgroundColor(ui::Color::rgba(1, 0.85, 0.3));
        // Half the side of the 60-point square, which makes it a circle.
        sun->layer().setCornerRadius(30);
        scene->addSubview(sun);
        std::string path = IMLocalFileManager::imFilePathWithName(md5 + ".jpg").value();
        // A 320 x 240 view written at scale 2 gives the 640 x 480 pixels. The file must exist
        // before the cell is built, as the cell takes its size from it.
        ASSERT_TRUE(ui::Renderer::writePNG(*scene, path, 2));
    }
    auto text = message(1, 1, "您好，请问这个职位还招人吗？");
    auto mine = message(1, 0, "还在招，欢迎来面试。");
    auto picture = message(3, 0, "[图片消息]");
    picture->fileName = md5;
    picture->progressNum = 37;
    auto voice = message(4, 1, "12\"");
    voice->fileName = "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";
    auto status = message(7, 0, "已发送面试邀请，邀请对方来面试");
    auto emoticon = message(1, 1, "face1005");
    // The text alone would be an ordinary message; this value marks it as an emoticon.
    emoticon->expressType = 1;
    std::vector<std::shared_ptr<IMChatViewCell>> cells;
    auto first = conversation({text, mine, picture, voice, status, emoticon}, cells);
    ui::Renderer::saveScreenshotIfRequested(*window, "chat_conversation_basic");

    // The picture: 160 x 120 with the overlay reading 37%.
    auto& pictureCell = *cells[2];
    // The bubble adds 28 to the width and 20 to the height of the 160 x 120 picture, giving 188 x
    // 140.
    EXPECT_EQ(pictureCell.contentRect().size.width, 160 + 28);
    EXPECT_EQ(pictureCell.contentRect().size.height, 120 + 20);
    EXPECT_FALSE(pictureCell.loadView->isHidden());
    EXPECT_EQ(pictureCell.loadView->labProgress->text(), "37%");
    EXPECT_TRUE(pictureCell.loadView->indicatorView->isAnimating());
    first->removeFromSuperview();

    auto visitor = message(8, 1, "");
    visitor->exContent = bell("20");
    // The cast is unchecked and right only because bell() has just made this content.
    std::static_pointer_cast<IMUIMessageBellModel>(visitor->exContent)->c =
        "Ta来自：电脑\nTa搜索了：司机\n<font color='#808080' size=13>Ta访问了：招聘司机</font>";
    visitor->time = "今天 11:00";
    auto follow = message(8, 1, "");
    follow->exContent = bell("22");
    std::static_pointer_cast<IMUIMessageBellModel>(follow->exContent)->c = "两室一厅 朝南";
    std::static_pointer_cast<IMUIMessageBellModel>(follow->exContent)->t = "12";
    auto post = message(8, 0, "");
    auto p = bell("2");
    p->k = "1";
    p->c = "招聘货车司机，包吃住";
    p->j = "司机";
    p->d = "今天";
    post->exContent = p;
    auto pic = message(8, 1, "");
    auto pc = bell("4");
    pc->k = "4";
    pc->c = "旺铺转让，位置好";
    pic->exContent = pc;
    auto plain = message(8, 1, "");
    plain->exContent = bell("21");
    std::static_pointer_cast<IMUIMessageBellModel>(plain->exContent)->c = "推荐：<b>不是标记</b>";
    std::vector<std::shared_ptr<IMChatViewCell>> cardCells;
    auto second = conversation({visitor, follow}, cardCells);
    ui::Renderer::saveScreenshotIfRequested(*window, "chat_conversation_cards");
    second->removeFromSuperview();
    // Reuses cardCells: the two cards above are entries 0 and 1, these three become 2 to 4, so the
    // plain card is entry 4.
    auto third = conversation({post, pic, plain}, cardCells);
    ui::Renderer::saveScreenshotIfRequested(*window, "chat_conversation_post_cards");
    // Markup the app does not write shows as written.
    EXPECT_EQ(cardCells[4]->rtLab->text(), "推荐：<b>不是标记</b>");
    third->removeFromSuperview();

    auto invite = message(10, 1, "");
    auto iv = bell("1");
    iv->st = "4";
    iv->gz = "货车司机";
    iv->gznx = "2026-12-15 10:00";
    iv->dis = "北京市朝阳区建国路88号";
    iv->gs = "王经理";
    iv->city = "13800000000";
    invite->exContent = iv;
    auto job = message(9, 0, "");
    auto jm = std::make_shared<IMChatResumeModel>();
    jm->type = "1";
    jm->jobName = "货车司机";
    jm->jobUpDate = "1700000000000";
    jm->cityStr = "北京";
    jm->jobType = "司机";
    jm->jobLife = "1-3年";
    jm->jobSalary = "6000-8000";
    jm->company = "北京物流有限公司";
    job->exContent = jm;
    job->time = "今天 12:00";
    std::vector<std::shared_ptr<IMChatViewCell>> moreCells;
    conversation({invite, job}, moreCells);
    ui::Renderer::saveScreenshotIfRequested(*window, "chat_conversation_invite_job");
}

// Puts the bar through rest, voice, quick replies, function panel and keyboard in turn. Each step
// starts from the flags the step before left behind, so what one shows the next has to hide again.
TEST_F(ChatRenderTest, TheInputBarInEachArrangement) {
    double H = window->bounds().size.height;
    // Only the origin is given: the bar finds its own size. The 108 is the 64 points at which its
    // parent starts plus the 44 of the input bar, so at rest the input bar ends at the window's
    // lower edge.
    auto bar = IMChatToolView::initWithFrameWithDelegate(ui::Rect(0, H - 108, 0, 0), {});
    // The screen's view starts under the 64-point navigation and status bars.
    auto back = ui::make<ui::View>(ui::Rect(0, 64, window->bounds().size.width, H - 64));
    back->setBackgroundColor(ui::Color::rgba(0.93, 0.94, 0.95));
    back->setClipsToBounds(true);
    window->addSubview(back);
    back->addSubview(bar);
    // The local variable keeps the source alive until the test ends, whatever kind of reference
    // the table holds.
    auto replies = std::make_shared<Replies>();
    bar->tableView->dataSource = replies;
    bar->tableView->reloadData();
    bar->btnFunction->setSelected(true);
    EXPECT_EQ(bar->messageText->frame().size.width, 180);
    std::vector<double> columns;
    for (auto& b : bar->functionView->buttons()) columns.push_back(b->frame().origin.x);
    // The four buttons stand 73 points apart: 28, 101, 174, 247.
    EXPECT_EQ(columns, (std::vector<double>{28, 101, 174, 247}));

    // Changes only the top edge and keeps the size the bar gave itself, then lets the layout
    // settle for the screenshot.
    auto place = [&](double top) {
        ui::Rect f = bar->frame();
        f.origin.y = top;
        bar->setFrame(f);
        ui::drive::settle();
    };
    place(H - 108);
    ui::Renderer::saveScreenshotIfRequested(*window, "chat_bar_rest");
    bar->recordBtnLeft->setSelected(true);
    // The record button and the text field take turns, so one is hidden when the other is shown.
    bar->recordBtn->setHidden(false);
    bar->messageText->setHidden(true);
    ui::drive::settle();
    ui::Renderer::saveScreenshotIfRequested(*window, "chat_bar_voice");
    bar->recordBtnLeft->setSelected(false);
    bar->recordBtn->setHidden(true);
    bar->messageText->setHidden(false);
    bar->btnFastMsg->setSelected(true);
    bar->functionView->setHidden(true);
    bar->tableView->setHidden(false);
    // Raises the bar by 216 points, which leaves that much room for the reply list under the input
    // bar. The function panel below gets 160 in the same way.
    place(H - 108 - 216);
    ui::Renderer::saveScreenshotIfRequested(*window, "chat_bar_quick_replies");
    bar->btnFastMsg->setSelected(false);
    bar->btnFunction->setSelected(false);
    bar->functionView->setHidden(false);
    bar->tableView->setHidden(true);
    place(H - 108 - 160);
    ui::Renderer::saveScreenshotIfRequested(*window, "chat_bar_function_panel");
    bar->btnFunction->setSelected(true);
    bar->functionView->setHidden(true);
    bar->messageText->becomeFirstResponder();
    double keyboard = ui::Keyboard::shared().height();
    place(H - 108 - keyboard);
    // The renderer draws no keyboard: a grey panel shows where it is.
    auto keys = ui::make<ui::View>(ui::Rect(0, H - keyboard, window->bounds().size.width, keyboard));
    keys->setBackgroundColor(ui::Color::rgba(0.82, 0.84, 0.86));
    window->addSubview(keys);
    ui::drive::settle();
    ui::Renderer::saveScreenshotIfRequested(*window, "chat_bar_keyboard");
    // In its parent the bar's top is H - 108 - keyboard. Adding the parent's 64 gives H - 44 -
    // keyboard in the window, and the input bar's 44 points then end exactly where the keyboard
    // starts.
    EXPECT_EQ(ui::drive::frameInWindow(*bar->inputBar).origin.y + 44, H - keyboard);
}

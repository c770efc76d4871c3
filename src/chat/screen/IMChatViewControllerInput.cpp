/*
 * Runs the input bar at the bottom of the chat and fits the message table above it. The bar serves
 * the system keyboard, a function panel, a quick-reply list and a record button, and the selected
 * flags of its buttons hold which of these is active, so each handler must leave the flags right
 * for the next tap. Most changes end in changeInputViewAndTableFrame, which moves the bar, the
 * table and the new-message button together. Handlers and animations hold the screen weakly, so a
 * pending one does not keep a closed chat alive.
 */
#include "chat/screen/IMChatViewController.h"

#include "net/report/IMReport.h"
#include "foundation/DelayedCall.h"
#include "ui/Keyboard.h"
#include "ui/Screen.h"
#include "chat/support/ChatBasics.h"

namespace {

// Seconds for the slide of the bar, and also the delay before panels are swapped, so a swap waits
// for the movement to finish.
constexpr double kSlide = 0.28;

}  // namespace

double IMChatViewController::screenHeight() { return ui::Screen::main().bounds().size.height; }

double IMChatViewController::barHeight() { return 64; }

void IMChatViewController::initChatToolView() {
    std::weak_ptr<IMChatViewController> weak = self();
    chatToolView = IMChatToolView::initWithFrameWithDelegate(ui::Rect(0, screenHeight() - 108, 0, 0), weak);
    // Makes the return key arrive in textFieldShouldReturn.
    chatToolView->messageText->delegate = self();
    chatToolView->btnFunction->addTarget(
        this, [weak](ui::Control&) { if (auto s = weak.lock()) s->functionBtnAction(); }, ui::TouchUpInside);
    // Selected means the function panel is closed, so the first tap in functionBtnAction opens it.
    chatToolView->btnFunction->setSelected(true);
    chatToolView->recordBtnLeft->addTarget(
        this, [weak](ui::Control&) { if (auto s = weak.lock()) s->recordSwitch(); }, ui::TouchUpInside);
    view()->addSubview(chatToolView);
    chatToolView->funBusinessAction([weak](ui::Button& button) {
        if (auto s = weak.lock()) s->sendUserMsg(button);
    });
    chatToolView->tableView->dataSource = self();
    // Scrolling of this table is therefore reported to scrollViewDidScroll too, which ignores it
    // by comparing the sender with mTableView.
    chatToolView->tableView->setDelegate(self());
    chatToolView->tableView->setScrollEnabled(false);
}

// Takes the new top edge of the bar. With y = 460 and tipsHeight = 40 the table becomes 420 points
// high, and at a screen width of 320 the button lands at 420 - 25 - 10 = 385. The bar, the table
// and newMsgBtn must all exist by now, as none is tested for null.
void IMChatViewController::changeInputViewAndTableFrame(double y) {
    ui::Rect bar = chatToolView->frame();
    bar.origin.y = y;
    chatToolView->setFrame(bar);
    isAppear = true;
    ui::Rect table = mTableView->frame();
    table.size.height = y - tipsHeight;
    mTableView->setFrame(table);
    double W = ui::Screen::main().bounds().size.width;
    ui::Rect button = newMsgBtn->frame();
    button.origin.y = table.size.height - 25 * W / 320 - 10;
    newMsgBtn->setFrame(button);
}

void IMChatViewController::keyBoardWillShow(const fd::Value& userInfo) {
    chatToolView->btnFastMsg->setSelected(false);
    auto end = ui::Keyboard::rectFromUserInfo(userInfo, ui::Keyboard::kFrameEndKey);
    // A notification without an end frame, or with one that is off screen or has no height, must
    // not lift the bar.
    if (!end || end->origin.y >= screenHeight() || end->size.height <= 0) return;
    double duration = userInfo.value(ui::Keyboard::kAnimationDurationKey, ui::Keyboard::kAnimationDuration);
    double height = end->size.height;
    std::weak_ptr<IMChatViewController> weak = self();
    ui::View::animate(
        duration,
        [weak, height] {
            if (auto s = weak.lock()) {
                s->keyBoardHeight = height;
                // On a 568-point-high screen a 216-point keyboard puts the bar at 568 - 108 - 216
                // = 244.
                s->changeInputViewAndTableFrame(screenHeight() - 108 - height);
            }
        },
        [weak](bool) {
            if (auto s = weak.lock()) {
                s->hideNewMsgBtn();
                // Waits for the end of the animation, when the table has its final height and the
                // last row can settle just above the bar.
                s->scrollToRowAtBottom(false);
            }
        });
}

// Returns the bar to its resting place and the buttons to their closed state, whichever of the
// keyboard or the panels was up.
void IMChatViewController::hideKeyBoard() {
    chatToolView->messageText->resignFirstResponder();
    chatToolView->btnFunction->setSelected(true);
    chatToolView->btnFastMsg->setSelected(false);
    std::weak_ptr<IMChatViewController> weak = self();
    ui::View::animate(kSlide, [weak] {
        if (auto s = weak.lock()) {
            s->keyBoardHeight = 0;
            s->changeInputViewAndTableFrame(screenHeight() - 108);
        }
    });
}

// Unlike hideKeyBoard, this leaves the button flags and the new-message button alone and takes off
// 25 points for a shown bar instead of tipsHeight. On a 568-point-high screen the table gets 460
// points, or 435 while isShowBar is set.
void IMChatViewController::hideKeyBoardNoScroll() {
    chatToolView->messageText->resignFirstResponder();
    std::weak_ptr<IMChatViewController> weak = self();
    ui::View::animate(kSlide, [weak] {
        auto s = weak.lock();
        if (!s) return;
        s->keyBoardHeight = 0;
        ui::Rect bar = s->chatToolView->frame();
        bar.origin.y = screenHeight() - 108;
        s->chatToolView->setFrame(bar);
        s->isAppear = true;
        ui::Rect table = s->mTableView->frame();
        table.size.height = screenHeight() - 108 - (s->isShowBar ? 25 : 0);
        s->mTableView->setFrame(table);
    });
}

// Puts the text field back in place of the record button without calling up the keyboard; both
// panel handlers run it first.
void IMChatViewController::offRecordBtns() {
    chatToolView->recordBtnLeft->setSelected(false);
    chatToolView->recordBtn->setHidden(true);
    chatToolView->messageText->setHidden(false);
}

void IMChatViewController::functionBtnAction() {
    offRecordBtns();
    auto& button = *chatToolView->btnFunction;
    std::weak_ptr<IMChatViewController> weak = self();
    // Opening branch: the function panel replaces the quick-reply list, the keyboard is dismissed
    // and the bar rises by 160 points, to 300 on a 568-point-high screen.
    if (button.isSelected()) {
        chat::report("tjob_lt_more_click");
        chatToolView->tableView->setHidden(true);
        chatToolView->functionView->setHidden(false);
        chatToolView->messageText->resignFirstResponder();
        ui::View::animate(kSlide, [weak] {
            if (auto s = weak.lock()) {
                s->keyBoardHeight = 216;
                s->changeInputViewAndTableFrame(screenHeight() - 108 - 160);
            }
        });
        button.setSelected(false);
        chatToolView->btnFastMsg->setSelected(false);
        return;
    }
    // The panels trade places only after the slide, so the function panel stays visible while the
    // bar moves down over it.
    fd::performAfterDelay(this, kSlide, [weak] {
        if (auto s = weak.lock()) {
            s->chatToolView->tableView->setHidden(false);
            s->chatToolView->functionView->setHidden(true);
        }
    });
    hideKeyBoard();
    button.setSelected(true);
}

void IMChatViewController::fastReplyMsgAction() {
    offRecordBtns();
    auto& button = *chatToolView->btnFastMsg;
    std::weak_ptr<IMChatViewController> weak = self();
    // Selected means the quick-reply list is open, so this tap goes back to the keyboard;
    // keyBoardWillShow then sets the bar's height, which is why no animation runs here.
    if (button.isSelected()) {
        chatToolView->functionView->setHidden(true);
        chatToolView->messageText->becomeFirstResponder();
        button.setSelected(false);
        fd::performAfterDelay(this, kSlide, [weak] {
            if (auto s = weak.lock()) s->chatToolView->functionView->setHidden(false);
        });
    } else {
        chat::report("tjob_lt_kzhf_click");
        button.setSelected(true);
        chatToolView->functionView->setHidden(true);
        // Both panels share the area below the bar, so the one is hidden as the other appears.
        chatToolView->tableView->setHidden(false);
        chatToolView->messageText->resignFirstResponder();
        ui::View::animate(kSlide, [weak] {
            if (auto s = weak.lock()) {
                s->keyBoardHeight = 216;
                s->changeInputViewAndTableFrame(screenHeight() - 108 - 216);
            }
        });
    }
    // Whichever branch ran, the function panel now counts as closed, so the next tap on its button
    // opens it.
    chatToolView->btnFunction->setSelected(true);
}

void IMChatViewController::recordSwitch() {
    auto& button = *chatToolView->recordBtnLeft;
    button.setSelected(!button.isSelected());
    chatToolView->recordBtn->setHidden(!button.isSelected());
    // The text field is hidden exactly when the record button shows, so the two never appear
    // together.
    chatToolView->messageText->setHidden(!chatToolView->recordBtn->isHidden());
    if (chatToolView->messageText->isHidden()) {
        chat::report("tjob_lt_yuyin_click");
        // Recording needs no keyboard, so the bar goes down; switching back gives the field focus
        // and brings the keyboard up again.
        hideKeyBoard();
        chatToolView->btnFastMsg->setSelected(false);
    } else {
        chatToolView->messageText->becomeFirstResponder();
    }
}

bool IMChatViewController::textFieldShouldReturn(ui::TextField& field) {
    std::string typed = field.text();
    // A text that was not sent answers no footprint.
    if (sendMsgWithContent(typed)) checkLastFootMark();
    return true;
}

void IMChatViewController::scrollToRowAtBottom(bool animated) {
    // Leaves the list alone while the user is dragging it or it is still gliding. An empty list is
    // refused because its last row would be -1; with 25 messages the target is row 24.
    if (!mTableView || mTableView->isDragging() || mTableView->isDecelerating() || allMessagesFrame.empty()) return;
    mTableView->scrollToRowAtIndexPath({0, static_cast<int>(allMessagesFrame.size()) - 1},
                                       ui::TableViewScrollPosition::Bottom, animated);
}

// The reload comes first so that the table knows about newly added rows before it is asked to
// scroll to the last one.
void IMChatViewController::reloadAndScroll(bool animated) {
    mTableView->reloadData();
    scrollToRowAtBottom(animated);
}

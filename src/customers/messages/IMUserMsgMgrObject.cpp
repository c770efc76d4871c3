/*
 * Chooses how to write to a list of phone numbers by first asking for the user's posts. The
 * request shows a loading hint and returns; its callback hides the hint, then either pushes the
 * post picker or starts the message sender with empty content. Both need the calling screen, so
 * nothing more follows when it is gone.
 */
#include "customers/messages/IMUserMsgMgrObject.h"

#include "posting/customers/IMSendPhoneNoteObject.h"
#include "posting/customers/IMUserMsgListViewCtr.h"
#include "posting/notes/IMNormalNoteListProxy.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/NavigationController.h"
#include "widgets/IMUIUtility.h"

#include <algorithm>

void IMUserMsgMgrObject::sendUserListShortMessageWithViewCtrWithUserPhoneNumberBackForhiddenTabBar(
    const std::shared_ptr<ui::ViewController>& screen, const std::vector<std::string>& numbers, bool hiddenTabBar) {
    IMUIUtility::showLoading("加载中...");
    auto proxy = std::make_shared<IMNormalNoteListProxy>();
    std::weak_ptr<ui::ViewController> weakScreen = screen;
    auto self = shared_from_this();
    const std::string uid = std::to_string(IMMemMgr::sharedInstance().uid_64());
    // Capturing self and proxy keeps both alive until the answer, even when the caller has let go
    // of this object.
    proxy->passUidStateCateIdPageNumPageSizeCallBack(
        uid, kPostStates, "", fd::Value(1), kPageSize,
        [self, proxy, weakScreen, numbers, hiddenTabBar](const IMNoteList& list, bool ok) {
            IMUIUtility::hideLoading();
            auto caller = weakScreen.lock();
            if (!caller) return;
            // A failed request counts as no posts, and so does a list whose items all lack a note.
            const bool hasPost =
                ok && std::any_of(list.begin(), list.end(), [](const IMNoteListItem& item) { return item.note != nullptr; });
            if (hasPost) {
                auto* navigation = caller->navigationController();
                if (!navigation) return;
                caller->hidesBottomBarWhenPushed = true;
                auto picker = IMUserMsgListViewCtr::initWithPhoneNumberArray(numbers);
                // The tab bar follows the screen on top.
                picker->hidesBottomBarWhenPushed = true;
                navigation->pushViewController(picker, true);
                // The flag is true during the push and takes the caller's value only afterwards.
                caller->hidesBottomBarWhenPushed = hiddenTabBar;
                return;
            }
            self->sendMsgObj = std::make_shared<IMSendPhoneNoteObject>();
            self->sendMsgObj->sendMsgWithPhoneNumArrMsgContentPushViewCtr(numbers, "", *caller);
        });
}

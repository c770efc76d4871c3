/*
 * Supplies the default quick replies and the list without its hidden first row. Filling an empty
 * table inserts four rows, so a new user sees three of them.
 */
#include "chat/quickreply/FastReplyStore.h"

#include "foundation/Bundle.h"
#include "storage/memory/IMMemMgr.h"

std::vector<std::string> FastReplyStore::defaultTexts() {
    std::string prefix = IMMemMgr::sharedInstance().userSelectedIndustryId == 4 ? "msg_job_reply" : "msg_reply";
    std::vector<std::string> texts;
    for (int i = 1; i <= 4; ++i) texts.push_back(fd::Bundle::main().localizedString(prefix + std::to_string(i)));
    return texts;
}

void FastReplyStore::fillDefaultsIfEmpty(IMDBTFastReplyProxy& proxy) {
    if (!proxy.fastReplyMsgFromList().empty()) return;
    for (const auto& text : defaultTexts()) {
        IMDataFastReplyObject row;
        row.contentText = text;
        proxy.insertRemindNotifyList(row);
    }
}

std::vector<std::shared_ptr<IMDataFastReplyObject>> FastReplyStore::shownReplies(IMDBTFastReplyProxy& proxy) {
    auto rows = proxy.fastReplyMsgFromList();
    // Erasing begin() of an empty vector is undefined, hence the check.
    if (!rows.empty()) rows.erase(rows.begin());
    return rows;
}

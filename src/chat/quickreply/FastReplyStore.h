#pragma once

#include "storage/tables/misc/IMDBTFastReplyProxy.h"

#include <memory>
#include <string>
#include <vector>

// The quick replies of the logged-in user: the table's first row is never shown; an empty
// table is filled with the four default texts of the user's industry.
class FastReplyStore {
public:
    // "msg_job_reply1".."4" for industry 4, "msg_reply1".."4" otherwise, as text.
    static std::vector<std::string> defaultTexts();
    static void fillDefaultsIfEmpty(IMDBTFastReplyProxy& proxy);
    // Every row but the first.
    static std::vector<std::shared_ptr<IMDataFastReplyObject>> shownReplies(IMDBTFastReplyProxy& proxy);
};

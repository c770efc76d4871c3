#pragma once

#include "foundation/Value.h"
#include "storage/proxy/IMDataBaseTableProxy.h"

#include <cstdint>
#include <memory>
#include <vector>

// One notice of the recruiting assistant; type: 1 team, 2 free resumes, 4 small job, 5 job
// failed review, 6 circle post awaiting approval.
class JobDBAssistantModel {
public:
    int64_t type = 0;
    int64_t msgType = 0;
    OptString msgTitle;
    int64_t msgTimestamp = 0;  // milliseconds
    OptString msgImageUrl;
    OptString msgTextContent;
    OptString msgUrl;
    int64_t msgId = 0;
    OptString msgTimeString;
    OptString url;
    int64_t count = 0;
    OptString reserve1;  // type 5: NULL new, "1" shown, "2" tapped

    static JobDBAssistantModel initWithWFRespDic(const fd::Value& dic);
};

using AssistantRows = std::vector<std::shared_ptr<JobDBAssistantModel>>;

class JobDBAssistantProxy : public IMDataBaseTableProxy {
public:
    bool createTab();
    bool insert_AssistantData(const JobDBAssistantModel* model);
    AssistantRows get_AllData();
    std::shared_ptr<JobDBAssistantModel> get_LastData();
    std::shared_ptr<JobDBAssistantModel> get_SmallJobData(int64_t msgId);
    // Valid only on the local calendar day it was issued; an older one is removed.
    std::shared_ptr<JobDBAssistantModel> get_FreeResumeData();
    bool deleteFreeResumeData();
    // Removes one circle-approval notice.
    bool deleteFreeResumeData(const fd::Value& msgId);
    // Marks new type-5 notices shown; tapped ones stay tapped.
    bool update_jobNoPass_show();
    bool update_jobNoPass_click(int64_t msgId);

private:
    std::shared_ptr<JobDBAssistantModel> first(const char* sql, const fd::Value& args);
};

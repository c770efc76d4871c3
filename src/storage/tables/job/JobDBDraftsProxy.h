#pragma once

#include "foundation/Value.h"
#include "storage/models/JobModels.h"
#include "storage/proxy/IMDataBaseTableProxy.h"

#include <cstdint>
#include <memory>
#include <vector>

// Form values kept between uses of the publishing screens (jobdrafts): type 0 the company and
// contact defaults, type 1 the normal publishing draft. The content is stored as a JSON object,
// so any text survives; rows of the older "key{:}value{;}..." form are still read.
class JobDBDraftsProxy : public IMDataBaseTableProxy {
public:
    bool createTab();
    // Newest first; each with "type" (number), "jobtype" (text) and "updatetime" (number) from the row.
    std::vector<fd::Value> getDataWithType(int64_t type);
    bool insert_DraftsData(const fd::Value& dictionary);
    // Updates the row of the dictionary's (type, updatetime); stores a new row when none matched.
    bool update_DraftsData(const fd::Value& dictionary);
    // Replaces the first draft of the dictionary's type (as getDataWithType orders them, whatever
    // its updatetime); stores a new row when there is none.
    bool replaceFirst_DraftsData(const fd::Value& dictionary);
    bool deleteDataWithType(int64_t type);
    int64_t getDataCountWithType(int64_t type);

    static std::string encodeContent(const fd::Value& dictionary);
    static fd::Value decodeContent(const std::string& content);
};

// The job categories the publishing screens offer (jobpublishtemplate).
class JobDBPublishProxy : public IMDataBaseTableProxy {
public:
    bool createTab();
    bool insert_TemplateData(const JobNormalPublishModel* model);
    std::vector<std::shared_ptr<JobNormalPublishModel>> get_DataWithIsDescOrderBy(const std::string& type, bool desc);
    bool delete_Data(const std::string& type);
    // Removes the template's rows ("hot", "item"); "history" stays.
    bool delete_AllData();
};

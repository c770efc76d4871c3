#pragma once

#include "foundation/Value.h"
#include "storage/proxy/IMDataBaseTableProxy.h"
#include "storage/tables/notices/IMDataSystemMsgModelObject.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The parsed content of a recommendation notice: the XML root's child texts by name (the
// first child of a name counts).
struct HouseRecommendShowModel {
    fd::Value fields = fd::Value::object();
    static std::shared_ptr<HouseRecommendShowModel> fromeXMLToObject(const std::string& xml);
    // A field's text; none when its element was absent.
    std::optional<std::string> field(const std::string& name) const;
    // "regionName-localName-xiaoqu price houseType".
    std::string msgTitle() const;
};

class HouseRecommendModel : public IMDataBaseModelObject {
public:
    OptString msgID;
    OptString recommendData;
    std::optional<int64_t> isPush;
    std::optional<int64_t> isRead;
    std::shared_ptr<HouseRecommendShowModel> showData;
    OptString ext1;
    OptString ext2;
    OptString ext3;
};

// Recommended house posts (recommendtable), by message id.
class HouseRecommendProxy : public IMDataBaseTableProxy {
public:
    static constexpr const char* kTableName = "recommendtable";

    bool createRecommendTable();
    std::shared_ptr<HouseRecommendShowModel> receiveRecommendMsg(const IMDataSystemMsgModelObject& msg);
    bool insertRecommend(const HouseRecommendModel& row);
    bool updateRecommendIsPush(const std::string& msgId, bool flag);
    bool updateRecommendIsRead(const std::string& msgId, bool flag);
    bool deleteRecommend(const std::string& msgId);
    // Ordered by msgid as text, largest first.
    std::vector<std::shared_ptr<HouseRecommendModel>> getRecommends();
    // {"data": newest row, "count": unread count as text}, or nullopt when empty.
    struct NewInfo {
        std::shared_ptr<HouseRecommendModel> data;
        std::string count;
    };
    std::optional<NewInfo> newInfo();
    bool clearTable();
};

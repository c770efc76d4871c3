/*
 * Holds the emoticon table, filled once when shareInstance is first called and not changed
 * afterwards, and answers lookups in both directions.
 */
#include "chat/model/IMChatBaseStaticModel.h"

IMChatBaseStaticModel& IMChatBaseStaticModel::shareInstance() {
    static IMChatBaseStaticModel model;
    return model;
}

IMChatBaseStaticModel::IMChatBaseStaticModel() {
    express_["face1001"] = "你好";
    express_["face1002"] = "吃惊";
    express_["face1003"] = "可爱";
    express_["face1004"] = "无语";
    express_["face1005"] = "大笑";
    express_["face1006"] = "开心";
    express_["face1007"] = "么么";
    express_["face1008"] = "冷笑";
    express_["face1009"] = "凄凉";
    express_["face1010"] = "色";
    express_["face1011"] = "得意";
    express_["face1012"] = "生气";
    express_["face1013"] = "疑问";
    express_["face1014"] = "大哭";
    express_["face1015"] = "晕";
    express_["face1016"] = "晚安";
}

// The map is ordered by key, so the names come out from face1001 to face1016.
std::vector<std::string> IMChatBaseStaticModel::getExpressImageArr() const {
    std::vector<std::string> names;
    for (const auto& [name, label] : express_) names.push_back(name);
    return names;
}

// Searches entry by entry, as the map is keyed by picture name. If two emoticons shared a label,
// the lower name would win; an unknown label gives nullopt.
std::optional<std::string> IMChatBaseStaticModel::getKeyWithValue(const std::string& label) const {
    for (const auto& [name, l] : express_)
        if (l == label) return name;
    return std::nullopt;
}

/*
 * Stores text settings by key, with a filter on writing. setValueForKey asks keyInArray, which
 * accepts guide keys and the names registered for the proxy's file kind; anything else is dropped
 * without a report. Reading goes straight to the table and does not consult the registry.
 */
#include "storage/tables/misc/IMDBKeyValueProxy.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {
constexpr const char* kCreateKeyValueTable =
    "CREATE TABLE IF NOT EXISTS keyvalues(key TEXT PRIMARY KEY,value TEXT,reserve1 TEXT,reserve2 TEXT,reserve3 "
    "TEXT,reserve4 TEXT,reserve5 TEXT)";

// A new private setting must be added here before it can be stored. The array size must follow the
// number of names: too many fail to compile, too few leave empty entries at the end.
constexpr std::array<std::string_view, 38> kPrivateKeys = {
    "Private_Reserve_Key1", "Private_Reserve_Key2", "Private_Reserve_Key3", "Im_Setting_Badge_Showed_403",
    "Im_Office_Assistant_SwitchOff", "Job_TesselTeam_MsgId", "Job_Message_Batch", "Job_Message_FirstLogin",
    "Job_Message_Industry", "Job_Msg_LastSortId", "Job_LastTalents_Time", "Job_teamAndSystem_count",
    "Job_GrabDisableSoundFlag", "Jobg_GrabAlertFlag", "Job_InfoCount_Flag", "Job_CompanyInfo_per",
    "Job_InviteNearby_Time", "Job_CommentShow_Time", "Job_Comment_Date", "Job_Comment_Time",
    "Job_InviteAlreadyAnimation_Falg", "Job_FreeInvite_number", "Job_Detail_FreeInvite_NOFlag", "Job_JobNoPass_Num",
    "Job_Setting_Operation", "Job_Publish_TemplateVersion", "Job_Chat_Inter_Number", "Car_Business_PostCityName",
    "Car_Business_PostCityID", "Car_Business_UserName", "Car_Business_TelNumber", "Car_Business_ListCityID",
    "Car_Business_ListCityName", "Car_item_isFristClick", "Car_CallerTrackSetting", "App_Operation_Activity",
    "我的资金_403", "消息提醒_403"};

constexpr std::array<std::string_view, 8> kPublicKeys = {
    "Public_Reserve_Key1", "Public_Reserve_Key2", "Public_Reserve_Key3", "Public_First_Install",
    "Public_3rdLogin_Show", "Public_User_LoginTimes", "Public_Donot_Show_PushHint", "Public_Coordinate"};

template <size_t N>
bool contains(const std::array<std::string_view, N>& keys, const std::string& key) {
    // The match is exact and case-sensitive, so the spelling of an entry is what callers must
    // pass.
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}
}  // namespace

bool IMDBKeyValueProxy::createTab() { return createTabWithSqlStr("keyvalues", kCreateKeyValueTable); }

bool IMDBKeyValueProxy::keyInArray(const std::string& key) const {
    // Tested before the file kind, so guide keys are accepted even for Other, which has no
    // registry of its own.
    if (key.find("GUIDE_") != std::string::npos) return true;
    switch (kind_) {
    case FileKind::Private: return contains(kPrivateKeys, key);
    case FileKind::Public: return contains(kPublicKeys, key);
    case FileKind::Other: return false;
    }
    return false;
}

void IMDBKeyValueProxy::setValueForKey(const std::optional<std::string>& value, const std::optional<std::string>& key) {
    if (!value || !key || !keyInArray(*key)) return;
    // key is the primary key, so replace removes an existing row and inserts a new one; the
    // reserve columns are not listed and end up NULL.
    excuteUpdateSqlWithArrParameter("replace into keyvalues ( key, value ) values ( ?, ? ) ",
                                    fd::Value::array({*key, *value}));
}

std::optional<std::string> IMDBKeyValueProxy::stringForKey(const std::optional<std::string>& key) {
    if (!key) return std::nullopt;
    auto rs = executeQuery("select * from keyvalues where key = ?", fd::Value::array({*key}));
    if (!rs) return std::nullopt;
    std::optional<std::string> value;
    // Stays empty when the key has no row.
    if (rs->next()) value = rs->stringForColumn("value");
    rs->close();
    return value;
}

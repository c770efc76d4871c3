/*
 * Declares the table access for user recommendations, together with a flag that is stored apart
 * from the rows. The list reads return an optional vector, so a missing result and an empty list
 * are different answers. The conversion from a result set is static and needs no proxy instance.
 */
#pragma once

#include "storage/proxy/IMDataBaseTableProxy.h"
#include "storage/tables/notices/IMDBUserRecModelObject.h"

#include <memory>
#include <optional>
#include <vector>

using UserRecRows = std::vector<std::shared_ptr<IMDBUserRecModelObject>>;

// User recommendations (userrecommend), kept to the 30 newest, with a per-user "looked at" flag
// in the user defaults.
class IMDBUserRecTableProxy : public IMDataBaseTableProxy {
public:
    static constexpr const char* kTableName = "userrecommend";
    static constexpr const char* kFlagKey = "userdefaultkey_userrecmsgcount";

    bool createUserRecTable();
    bool addUserRec(const IMDBUserRecModelObject& row);
    bool updateMsgReaded(int64_t markread, const std::string& idStr);
    // Test the optional before walking the rows; an empty vector still counts as a value.
    std::optional<UserRecRows> userRecArr();
    std::optional<UserRecRows> userRecArrWithCount(int count);
    std::shared_ptr<IMDBUserRecModelObject> lastMessageInfo();
    int64_t noReadMeeesageNum();
    int64_t returnNumTotalCount();
    bool deleteMsgWithModel(const IMDBUserRecModelObject& row);
    bool clearTable();
    bool deleteMoreNum();
    void upDateUserRecIsRead(bool flag);
    bool checkUserRecIsRead();
    static std::shared_ptr<IMDBUserRecModelObject> createWithFMResultSet(const SqliteResultSet& rs);

private:
    std::optional<UserRecRows> readList(int stopAfter);
    int64_t countOf(const char* sql);
};

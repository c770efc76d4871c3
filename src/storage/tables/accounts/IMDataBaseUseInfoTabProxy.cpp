/*
 * Keeps the accounts that logged in with a password, splitting each between a userinfo row and a
 * keychain entry under the same account name. Saving writes the keychain first and the row second;
 * listing reads all rows, closes the database and then adds the passwords. The two single-setting
 * updates leave the keychain alone. The industry list is a fixed table with localized names and
 * needs no database.
 */
#include "storage/tables/accounts/IMDataBaseUseInfoTabProxy.h"

#include "foundation/Bundle.h"
#include "services/Keychain.h"

bool IMDataBaseUseInfoTabProxy::createTab() {
    return createTabWithSqlStr("userinfo",
                               "CREATE TABLE IF NOT EXISTS userinfo(account TEXT PRIMARY KEY,password TEXT,time "
                               "NUMBER,isrememberpassword BOOLEAN,isautologin BOOLEAN,industryid NUMBER,reserve1 "
                               "TEXT,reserve2 TEXT,reserve3 TEXT,reserve4 TEXT,reserve5 TEXT)");
}

fd::Value IMDataBaseUseInfoTabProxy::getIndustryData() {
    // The list keeps this order, which is not that of the ids: 4 comes first, then 0 to 3.
    static const std::pair<int, const char*> kIndustries[] = {{4, "login_button_hireagent"},
                                                              {0, "login_button_houseagent"},
                                                              {1, "login_button_caragent"},
                                                              {2, "login_button_lifeagent"},
                                                              {3, "login_button_otheragent"}};
    fd::Value list = fd::Value::array();
    for (const auto& [id, key] : kIndustries) {
        list.push_back(fd::Value{{"IndustryName", fd::Bundle::main().localizedString(key, "")}, {"IndustryId", id}});
    }
    return list;
}

bool IMDataBaseUseInfoTabProxy::updata_userinfo(const IMDataBaseUserInfoModelObject* row) {
    if (!row || !row->account || !row->passWord) return false;
    // The row keeps no password: it goes to the keychain, and the column stays empty.
    if (!fd::Keychain::shared().setPassword(kKeychainService, *row->account, *row->passWord)) return false;
    // Reached only once the keychain has the password, so a refused keychain write leaves the old
    // row as it was. REPLACE drops any row of this account, which also empties its reserve
    // columns.
    return excuteUpdateSqlWithArrParameter(
        "replace into userinfo ( account, password, time, isrememberpassword, isautologin, industryid ) values ( ?, "
        "?, ?, ?, ?, ? ) ",
        fd::Value::array({*row->account, "", row->time, row->isrememberpassword ? 1 : 0, row->isautologin ? 1 : 0,
                          row->industryid}));
}

bool IMDataBaseUseInfoTabProxy::updateAutoLogin(const IMDataBaseUserInfoModelObject* row) {
    if (!row || !row->account) return false;
    // The account is bound twice, as the unchanged new value and as the key.
    return excuteUpdateSqlWithArrParameter("update userinfo set account = ?,isautologin = ? where account = ?",
                                           fd::Value::array({*row->account, row->isautologin ? 1 : 0, *row->account}));
}

bool IMDataBaseUseInfoTabProxy::updateChooseIndustry(const IMDataBaseUserInfoModelObject* row) {
    if (!row || !row->account) return false;
    return excuteUpdateSqlWithArrParameter("update userinfo set account = ?,industryid = ? where account = ?",
                                           fd::Value::array({*row->account, row->industryid, *row->account}));
}

UserInfoRows IMDataBaseUseInfoTabProxy::check_userinfo() {
    UserInfoRows rows;
    auto rs = excuteQuery("SELECT * FROM userinfo ORDER BY time DESC");
    // A failed query gives the same empty list as a table without accounts.
    if (!rs) return rows;
    while (rs->next()) {
        auto row = std::make_shared<IMDataBaseUserInfoModelObject>();
        row->account = rs->stringForColumn("account");
        row->time = rs->doubleForColumn("time");
        row->isrememberpassword = rs->boolForColumn("isrememberpassword");
        row->isautologin = rs->boolForColumn("isautologin");
        row->industryid = rs->intForColumn("industryid");
        row->reserve1 = rs->stringForColumn("reserve1");
        row->reserve2 = rs->stringForColumn("reserve2");
        row->reserve3 = rs->stringForColumn("reserve3");
        row->reserve4 = rs->stringForColumn("reserve4");
        row->reserve5 = rs->stringForColumn("reserve5");
        rows.push_back(std::move(row));
    }
    // The set holds the handle's lock, so it goes before the handle. Both are closed before the
    // keychain is asked, so its lookups do not prolong the hold.
    rs->close();
    db()->close();
    for (auto& row : rows) {
        // The account is the keychain key, so a row where it is NULL gets no password.
        if (row->account) row->passWord = fd::Keychain::shared().password(kKeychainService, *row->account);
    }
    return rows;
}

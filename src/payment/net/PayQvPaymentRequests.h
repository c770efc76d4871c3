#pragma once

#include "foundation/ValueFwd.h"

#include <memory>
#include <optional>
#include <string>

namespace payqv {

struct PayQvOrder;

// The payment screen's requests to the pay centre: what each carries and what is read from
// each reply. Indexes are the screen's currentRequestIndex.
class PayQvPaymentRequests {
public:
    enum Index { kAccountInfo = 1, kPayOrder = 2, kOrderQuery = 3, kWapOrder = 5 };

    // Screen channel indexes and the "channelId" each goes as.
    enum Channel { kNoChannel = 0, kWeChat = 101, kAliPay = 102, kWap = 103 };
    static std::string channelId(int channel);

    // getinfo: "merid", "userid", "platfrom".
    static std::string accountInfoURL();
    static fd::Value accountInfoParameters(const PayQvOrder& order);

    // createpay: the seventeen parameters. Absent order texts are first set to "" on the order.
    // `wxAppId` goes as "appid" for WeChat only.
    static std::string payOrderURL();
    static fd::Value payOrderParameters(PayQvOrder& order, int channel, bool useBalance, const std::string& wxAppId);

    // getorder: "payid" (set to "" when absent), "userid", "platfrom".
    static std::string orderQueryURL();
    static fd::Value orderQueryParameters(std::optional<std::string>& payid, const PayQvOrder& order);

    // The Cookie of the order's requests ("" without one).
    static std::string cookie(const PayQvOrder& order);

    // Which handler a reply goes to.
    enum class Handler { None, AccountInfo, PayOrder, OrderQuery, WapOrder, Error };
    // By the request's URL when there is one, else by the current index.
    static Handler route(const std::string& requestURL, int currentRequestIndex);

    // ---- replies (every key absent in a reply that does not parse)
    struct Reply {
        std::string resCode;  // "" when absent
        std::string resMsg;
    };
    static Reply envelope(const fd::Value& reply);

    struct AccountInfo {
        Reply envelope;
        std::shared_ptr<fd::Value> accountinfo;  // the whole object; null when absent
        double money = 0;                        // "money", 0 when absent
        std::optional<std::string> accountName;  // "account_name"
        std::optional<std::string> merName;      // "info"."mer_name"
    };
    static AccountInfo readAccountInfo(const std::string& text);

    struct AgentInfo {
        std::string proxyname, linkman, tel, mobile;  // "" when absent
    };
    struct PayOrder {
        Reply envelope;
        std::optional<std::string> payid;      // "orderinfo"."payid"
        std::optional<std::string> cashmoney;  // "orderinfo"."cashmoney"
        std::shared_ptr<fd::Value> appinfo;    // "appinfo", whole; null when absent
        std::optional<AgentInfo> proxyinfo;    // with res_code "2"
    };
    static PayOrder readPayOrder(const std::string& text);

    // The web-page variant: the payment page's HTML, an agent reply or an error.
    struct WapOrder {
        enum class Kind { Page, Agent, Error } kind = Kind::Error;
        std::string html;
        std::optional<AgentInfo> proxyinfo;
        std::string resMsg;
    };
    static WapOrder readWapOrder(const std::string& text);

    struct OrderQuery {
        Reply envelope;
        bool paid = false;                     // "orderinfo"."status" == "success"
        std::optional<std::string> cashmoney;  // "orderinfo"."cashmoney"
    };
    static OrderQuery readOrderQuery(const std::string& text);
};

}  // namespace payqv

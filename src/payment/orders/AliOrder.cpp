/*
 * Turns the "appinfo" object of a reply into the order string for the Alipay kit. One table pairs
 * each key with its field; fromAppInfo walks it to fill an AliOrder and description walks it again
 * to write the text, so both follow the same keys and order.
 */
#include "payment/orders/AliOrder.h"

#include "foundation/Value.h"

namespace payqv {

namespace {

// Field and key, in the order string's order.
using Field = std::optional<std::string> AliOrder::*;
struct Entry {
    const char* key;
    Field field;
};
// A new field needs an entry here to be read or written at all. Entries must stay in byte order,
// where "_" sorts before lowercase letters, because description does no sorting.
constexpr Entry kEntries[] = {
    {"_input_charset", &AliOrder::inputCharset}, {"app_id", &AliOrder::appID},
    {"appenv", &AliOrder::appenv},               {"body", &AliOrder::productDescription},
    {"it_b_pay", &AliOrder::itBPay},             {"notify_url", &AliOrder::notifyURL},
    {"out_trade_no", &AliOrder::tradeNO},        {"partner", &AliOrder::partner},
    {"payment_type", &AliOrder::paymentType},    {"seller_id", &AliOrder::seller},
    {"service", &AliOrder::service},             {"show_url", &AliOrder::showUrl},
    {"subject", &AliOrder::productName},         {"total_fee", &AliOrder::amount},
};

}  // namespace

AliOrder AliOrder::fromAppInfo(const fd::Value& appinfo)
{
    AliOrder order;
    if (!appinfo.is_object())
        return order;
    for (const auto& entry : kEntries) {
        auto it = appinfo.find(entry.key);
        if (it == appinfo.end())
            continue;
        // Numbers go in as their shortest text, e.g. 0.01 as "0.01".
        if (it->is_string())
            order.*entry.field = it->get<std::string>();
        else if (it->is_number())
            order.*entry.field = it->dump();
    }
    return order;
}

std::string AliOrder::description() const
{
    std::string text;
    bool first = true;
    for (const auto& entry : kEntries) {
        const auto& value = this->*entry.field;
        if (value) {
            if (!first)
                text += '&';
            text += entry.key;
            text += "=\"";
            text += *value;
            text += '"';
        }
        // Cleared after the first table entry even when that entry is absent. With only app_id "1"
        // and body "x" the text is &app_id="1"&body="x".
        first = false;
    }
    return text;
}

std::string AliOrder::orderString(const fd::Value& appinfo) { return fromAppInfo(appinfo).description(); }

}  // namespace payqv

#include "storage/tables/chat/IMDataBaseContactObject.h"

#include <cstdlib>

int64_t IMDataBaseContactObject::uid_int64() const {
    if (!uid || uid->empty()) return 0;
    return std::strtoll(uid->c_str(), nullptr, 10);
}

fd::Value IMDataBaseContactObject::encodeWithCoder() const {
    fd::Value v = fd::Value::object();
    if (uid) v["uid"] = *uid;
    if (account) v["account"] = *account;
    if (nickname) v["nickname"] = *nickname;
    v["time_contacts"] = time_contacts;
    return v;
}

IMDataBaseContactObject IMDataBaseContactObject::initWithCoder(const fd::Value& coder) {
    IMDataBaseContactObject c;
    if (!coder.is_object()) return c;
    auto text = [&](const char* key) -> OptString {
        auto it = coder.find(key);
        if (it != coder.end() && it->is_string()) return it->get<std::string>();
        return std::nullopt;
    };
    c.uid = text("uid");
    c.account = text("account");
    c.nickname = text("nickname");
    auto t = coder.find("time_contacts");
    if (t != coder.end() && t->is_number()) c.time_contacts = t->get<double>();
    return c;
}

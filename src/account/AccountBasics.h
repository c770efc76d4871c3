#pragma once

#include "foundation/Bundle.h"
#include "foundation/Value.h"
#include "net/IMHTTPReply.h"
#include "net/report/JobReport.h"

#include <string>

// What the account's screens and requests share: the string table's texts, event reports and a
// reply's JSON.
namespace accountbasics {

// The string table's text for `key`, the key itself when missing.
inline std::string localized(const std::string& key) { return fd::Bundle::main().localizedString(key); }

// Records an event, with no fields unless given.
inline void report(const std::string& name, const fd::Value& fields = fd::Value::object()) {
    JobReport::jobPUReportWithDictionary(name, fields);
}

// A reply's JSON, null when the reply is not JSON.
inline fd::Value jsonOf(const IMHTTPReply& reply) {
    return reply.kind == IMHTTPReply::Kind::JSON ? reply.json : fd::Value();
}

}  // namespace accountbasics

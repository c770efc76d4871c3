#pragma once

// Test support: the usage events a test recorded, read back from the report uploads the local HTTP
// peer received and from the lines still waiting in the reporter.

#include "net/report/IMReport.h"
#include "foundation/Value.h"
#include "peers/http/server/HttpPeer.h"

#include <zlib.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace usage_events {

inline std::string inflateZlib(const std::string& data) {
    std::string out(data.size() * 20 + 4096, '\0');
    uLongf size = out.size();
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                   data.size()) != Z_OK)
        return "";
    out.resize(size);
    return out;
}

// The lines the peer received in uploads, then those still waiting. Call once the reporter is
// idle: batches go one at a time, so they and the waiting lines are in recording order.
inline std::vector<std::string> lines(const peer::HttpPeer& peer) {
    std::vector<std::string> lines;
    for (const auto& request : peer.requestsTo(IMReport::kUploadPath)) {
        std::istringstream text(inflateZlib(request.body));
        for (std::string line; std::getline(text, line);)
            if (!line.empty()) lines.push_back(line);
    }
    for (const auto& line : IMReport::shareIntance().catchLogArray()) lines.push_back(line);
    return lines;
}

// As lines(); events before `sinceSeconds` belong to earlier tests.
inline std::vector<fd::Value> since(const peer::HttpPeer& peer, double sinceSeconds) {
    std::vector<fd::Value> events;
    const double first = sinceSeconds * 1000.0;
    for (const auto& line : lines(peer)) {
        fd::Value record = IMReport::p_revertFormatReportItem(line);
        if (std::strtod(record.value("token", "0").c_str(), nullptr) >= first) events.push_back(record);
    }
    return events;
}

}  // namespace usage_events

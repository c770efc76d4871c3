#include "AccountFixture.h"

#include <zlib.h>

#include <algorithm>
#include <sstream>

namespace {

std::string inflateZlib(const std::string& data) {
    std::string out(data.size() * 20 + 4096, '\0');
    uLongf size = out.size();
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                   data.size()) != Z_OK)
        return "";
    out.resize(size);
    return out;
}

}  // namespace

void AccountTest::settleReports() {
    auto& report = IMReport::shareIntance();
    waitFor([&] {
        report.waitForQueue();
        return !report.isUploading();
    });
}

std::vector<fd::Value> AccountTest::usageEvents() {
    auto& report = IMReport::shareIntance();
    settleReports();
    std::vector<std::string> lines;
    for (const auto& request : http_.requestsTo(IMReport::kUploadPath)) {
        std::istringstream text(inflateZlib(request.body));
        for (std::string line; std::getline(text, line);)
            if (!line.empty()) lines.push_back(line);
    }
    for (const auto& line : report.catchLogArray()) lines.push_back(line);
    std::vector<fd::Value> events;
    // Batches go one at a time, so they and the waiting lines are in recording order; times
    // before this test's start belong to earlier tests.
    const double first = startTime_ * 1000.0;
    for (const auto& line : lines) {
        fd::Value record = IMReport::p_revertFormatReportItem(line);
        double token = std::strtod(record.value("token", "0").c_str(), nullptr);
        if (token >= first) events.push_back(record);
    }
    return events;
}

std::vector<int64_t> AccountTest::loginSteps() {
    std::vector<int64_t> steps;
    for (const auto& event : usageEvents())
        if (event.value("k", "") == "tjob_login_step") steps.push_back(std::strtoll(event.value("step", "").c_str(), nullptr, 10));
    return steps;
}

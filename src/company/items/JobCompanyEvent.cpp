/*
 * Builds event names that end in the membership flag read from shared memory; isvip may be a
 * number, cut to its integer part, or a boolean, so true turns "a" into "a-1", and other kinds
 * count as 0.
 */
#include "company/items/JobCompanyEvent.h"

#include "net/report/IMReport.h"
#include "foundation/Value.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/models/IMZPVipInfoModel.h"

#include <cstdint>

std::string JobCompanyEvent::nameWithVip(const std::string& name) {
    int64_t vip = 0;
    if (auto info = IMMemMgr::sharedInstance().zpVipInfo) {
        if (info->isvip.is_number())
            vip = static_cast<int64_t>(info->isvip.get<double>());
        else if (info->isvip.is_boolean())
            vip = info->isvip.get<bool>() ? 1 : 0;
    }
    return name + "-" + std::to_string(vip);
}

void JobCompanyEvent::log(const std::string& name) {
    IMReport::shareIntance().logWithDictionary(nameWithVip(name), fd::Value::object());
}

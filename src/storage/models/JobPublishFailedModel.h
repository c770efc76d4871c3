#pragma once

#include "base/IMBaseObjectModel.h"

#include <optional>
#include <string>

// A refused publish reply's data, as the phone binding reads it: what to show ("gokucode"
// 1..6, or a binding result "gokubdcode"), the messages, the number to verify and the post's
// display city. The binding writes canUseMobile.
class JobPublishFailedModel : public IMBaseObjectModel {
public:
    std::optional<std::string> gokucode, gokubdcode, gokumsg, gokubdmsg, gokuphone, gokudispcityid;
    bool isAltered = false;
    bool canUseMobile = false;

protected:
    void declareFields(Fields& f) const override;
};

// The shared publishing manager: from which screen publishing started (reported as "from").
class JobPublishMgr {
public:
    static JobPublishMgr& sharePublishManager();
    int64_t fromType = 0;
};

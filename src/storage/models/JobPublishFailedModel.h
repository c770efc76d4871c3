#pragma once

#include "base/IMBaseObjectModel.h"

#include <optional>
#include <string>

// A refused publish reply's data ("result"), as the phone binding reads it: what to show
// ("gokucode" 1..6, or a binding result "gokubdcode"), the messages, the number to verify and
// the post's display city. jobid, companypercent, companyper and gokuencrypt are carried, not
// read. The edit form sets isAltered; the binding writes canUseMobile.
class JobPublishFailedModel : public IMBaseObjectModel {
public:
    std::optional<std::string> jobid, companypercent, companyper, gokucode, gokuphone, gokuencrypt, gokudispcityid,
        gokubdcode, gokubdmsg, gokumsg;
    bool isAltered = false;
    bool canUseMobile = false;

protected:
    void declareFields(Fields& f) const override;
};

// A refusal that the phone binding takes over: it names a binding action or result (any value).
bool jobPublishRefusalNeedsBinding(const JobPublishFailedModel& model);

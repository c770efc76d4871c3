#pragma once

#include "base/IMBaseObjectModel.h"

#include <optional>
#include <string>

namespace fd {
class XmlElement;
}

// Base of the structured content of job cards: fills itself from the card's XML element.
class IMChatBaseModel : public IMBaseObjectModel {
public:
    std::optional<std::string> type;

    // Own fields from the first child element's attributes (a missing attribute clears the
    // field), then `type` from the element's own "type".
    void parseXmlCustomContent(const fd::XmlElement& element);

protected:
    // The subclass's own text fields, in declaration order.
    virtual std::vector<std::pair<const char*, std::optional<std::string> IMChatBaseModel::*>> textFields() const {
        return {};
    }
};

// The job a job card offers in a conversation.
class IMChatResumeModel : public IMChatBaseModel {
public:
    std::optional<std::string> jobName, jobUpDate, cityStr, jobType, jobTypeId, jobLife, jobSalary, company, tid, url;

protected:
    void declareFields(Fields& f) const override;
    std::vector<std::pair<const char*, std::optional<std::string> IMChatBaseModel::*>> textFields() const override;
};

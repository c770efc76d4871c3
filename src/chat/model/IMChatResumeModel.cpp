/*
 * Lets one parser in the base class fill the fields of whichever card subclass it runs on. The
 * subclass supplies pairs of attribute name and member pointer through the virtual textFields, and
 * the parser walks them.
 */
#include "chat/model/IMChatResumeModel.h"

#include "foundation/XmlElement.h"

// Without a child element the fields keep their values, while type is replaced either way.
// Children after the first are ignored.
void IMChatBaseModel::parseXmlCustomContent(const fd::XmlElement& element) {
    auto children = element.children();
    if (!children.empty()) {
        const fd::XmlElement& first = *children.front();
        for (const auto& [name, member] : textFields()) this->*member = first.attribute(name);
    }
    type = element.attribute("type");
}

namespace {
using Member = std::optional<std::string> IMChatBaseModel::*;
// A pointer to a subclass member does not convert to a base one by itself, hence the cast. It may
// be applied only to an object that really has the member, which holds here because textFields is
// answered by the object's own class.
template <class T>
Member base(std::optional<std::string> T::*m) {
    return static_cast<Member>(m);
}
}  // namespace

std::vector<std::pair<const char*, std::optional<std::string> IMChatBaseModel::*>> IMChatResumeModel::textFields()
    const {
    return {{"jobName", base(&IMChatResumeModel::jobName)},     {"jobUpDate", base(&IMChatResumeModel::jobUpDate)},
            {"cityStr", base(&IMChatResumeModel::cityStr)},     {"jobType", base(&IMChatResumeModel::jobType)},
            {"jobTypeId", base(&IMChatResumeModel::jobTypeId)}, {"jobLife", base(&IMChatResumeModel::jobLife)},
            {"jobSalary", base(&IMChatResumeModel::jobSalary)}, {"company", base(&IMChatResumeModel::company)},
            {"tid", base(&IMChatResumeModel::tid)},             {"url", base(&IMChatResumeModel::url)}};
}

// This list is separate from textFields, so a new field has to be added to both.
void IMChatResumeModel::declareFields(Fields& f) const {
    f("jobName", &IMChatResumeModel::jobName);
    f("jobUpDate", &IMChatResumeModel::jobUpDate);
    f("cityStr", &IMChatResumeModel::cityStr);
    f("jobType", &IMChatResumeModel::jobType);
    f("jobTypeId", &IMChatResumeModel::jobTypeId);
    f("jobLife", &IMChatResumeModel::jobLife);
    f("jobSalary", &IMChatResumeModel::jobSalary);
    f("company", &IMChatResumeModel::company);
    f("tid", &IMChatResumeModel::tid);
    f("url", &IMChatResumeModel::url);
}

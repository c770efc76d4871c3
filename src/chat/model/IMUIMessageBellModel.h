#pragma once

#include "base/IMBaseObjectModel.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fd {
class XmlElement;
}

// The fields of one structured chat card (visitor footprint, recommendation, post card,
// interview invitation), written into and read from the message body under short names.
class IMChatResumeModel;

class IMUIMessageBellModel : public IMBaseObjectModel {
public:
    using Text = std::optional<std::string>;
    Text type, tid, u, c, n, p, t, l, m, k, j, d, i, r, ht, a, co, typeTitle_, subDetail_, s, gz, gznx, gs, city, st,
        x, dis, fl, company, longitude, latitude, date;

    IMUIMessageBellModel() : r("0") {}

    // The 32 fields in declaration order, with their names.
    static const std::vector<std::pair<const char*, Text IMUIMessageBellModel::*>>& fieldTable();

    // Derived display title and detail line.
    std::string typeTitle() const;
    Text subDetail() const;

    // Content elements of the cards this app writes.
    static std::vector<fd::XmlElement> createBellFootMarkElementXml(const Text& c, const Text& s, const Text& tid);
    static std::string createBellFootMarkMsgXmlString(const Text& c, const Text& s, const Text& tid);
    static std::vector<fd::XmlElement> createBellUserRecElementXml(const Text& c, const Text& account);
    static std::string createBellUserRecMsgXmlString(const Text& c, const Text& account);
    static std::vector<fd::XmlElement> createBellAutoRecElementXml(const Text& c, const Text& s, const Text& cate);
    static std::string createBellAutoRecMsgXmlString(const Text& c, const Text& s, const Text& cate);

    // The job card body for source type 8; none for any other.
    static std::optional<std::string> createBellWithSourseTypeAndModel(int sourceType, const IMChatResumeModel& job);

    std::vector<fd::XmlElement> createBellMsgElementXml() const;
    std::string createBellMsgXmlString() const;
    std::vector<fd::XmlElement> createDoduZorMsgXml(const Text& fallback) const;
    std::string createDoduZorMsgXmlString(const Text& fallback) const;

    // Reads a "bell" or "doduzor" element; one without a child element keeps its fields.
    void parseXmlBellContent(const fd::XmlElement& element);
    void parseBellWithJsonPostInfo(const fd::Value& postInfo);

protected:
    void declareFields(Fields& f) const override;
};

/*
 * Maps the company profile to its reply keys and converts its photo list between one string and
 * separate records. The field table serves the base model's generic reading, while the two photo
 * functions are static and work on the strings or records passed to them, without touching a
 * model's own urls.
 */
#include "company/profile/IMCompanyModel.h"

// Binds each key to its member. A field left out of this table is unknown to the generic mapping,
// even if it is declared in the class.
void IMCompanyModel::declareFields(Fields& f) const {
    f("companyName", &IMCompanyModel::companyName);
    f("showName", &IMCompanyModel::showName);
    f("type", &IMCompanyModel::type);
    f("type_id", &IMCompanyModel::type_id);
    f("industry", &IMCompanyModel::industry);
    f("industryid", &IMCompanyModel::industryid);
    f("property", &IMCompanyModel::property);
    f("propertyid", &IMCompanyModel::propertyid);
    f("size", &IMCompanyModel::size);
    f("sizeid", &IMCompanyModel::sizeid);
    f("welfare", &IMCompanyModel::welfare);
    f("welfareid", &IMCompanyModel::welfareid);
    f("identical", &IMCompanyModel::identical);
    f("address", &IMCompanyModel::address);
    f("cityname", &IMCompanyModel::cityname);
    f("cityid", &IMCompanyModel::cityid);
    f("plocalname", &IMCompanyModel::plocalname);
    f("plocalid", &IMCompanyModel::plocalid);
    f("sqname", &IMCompanyModel::sqname);
    f("sqid", &IMCompanyModel::sqid);
    f("longitude", &IMCompanyModel::longitude);
    f("latitude", &IMCompanyModel::latitude);
    f("summary", &IMCompanyModel::summary);
    f("urls", &IMCompanyModel::urls);
    f("companyper", &IMCompanyModel::companyper);
    f("contast", &IMCompanyModel::contast);
    f("phone", &IMCompanyModel::phone);
}

namespace {
// Keeps empty parts, so field positions stay put: "a||c" gives "a", "" and "c", and an empty text
// gives one empty part.
std::vector<std::string> splitAll(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}
}  // namespace

std::vector<IMCompanyModel::Photo> IMCompanyModel::photosFromUrls(const std::string& urls) {
    std::vector<Photo> photos;
    if (urls.empty()) return photos;
    for (const auto& entry : splitAll(urls, '-')) {
        auto fields = splitAll(entry, '|');
        // Entries with any other number of fields are skipped: "a|b|c-d|e" yields one photo,
        // because the second entry has only two fields.
        if (fields.size() == 3) photos.push_back({fields[0], fields[1], fields[2]});
    }
    return photos;
}

std::string IMCompanyModel::urlsFromPhotos(const std::vector<Photo>& photos) {
    std::string text;
    for (const auto& photo : photos) {
        // Even a photo with three empty fields writes two bars, so the text is empty only before
        // the first entry, and this test puts "-" strictly between entries.
        if (!text.empty()) text += "-";
        // Both bars are written even for an empty label or detail, so the entry still splits into
        // three fields when it is read back.
        text += photo.address + "|" + photo.label + "|" + photo.detail;
    }
    return text;
}

#pragma once

#include "base/IMBaseObjectModel.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The employer's company profile, as read from and sent to the server. Field names are the
// profile reply's keys (the type id also comes under "typeid").
class IMCompanyModel : public IMBaseObjectModel {
public:
    std::optional<std::string> companyName, showName, type, type_id, industry, industryid, property, propertyid, size,
        sizeid, welfare, welfareid;
    // 1: the server synchronises the changed welfare to the company's jobs.
    std::optional<int64_t> identical;
    std::optional<std::string> address, cityname, cityid, plocalname, plocalid, sqname, sqid;
    std::optional<double> longitude, latitude;
    std::optional<std::string> summary;
    // Photos: entries "address|label|detail" joined by "-".
    std::optional<std::string> urls;
    // Completeness in percent, computed by the server.
    std::optional<int64_t> companyper;
    std::optional<std::string> contast, phone;

    struct Photo {
        std::string address, label, detail;
    };
    // The entries of a photo list that split into exactly three fields, in order.
    static std::vector<Photo> photosFromUrls(const std::string& urls);
    static std::string urlsFromPhotos(const std::vector<Photo>& photos);

protected:
    void declareFields(Fields& f) const override;
};

// Label and detail of one company photo; `index` is its place in the photo grid from 0.
class IMCompanyImageModel {
public:
    std::optional<std::string> imageLabel, imageDetail;
    int64_t index = 0;
};

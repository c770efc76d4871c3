#pragma once

#include "base/IMBaseObjectModel.h"

#include <optional>
#include <string>

// The employer's company profile: the fields the interview invitations read so far.
class IMCompanyModel : public IMBaseObjectModel {
public:
    std::optional<std::string> cityid, cityname, plocalid, plocalname, sqid, sqname, address, contast, phone, type_id;
    std::optional<double> longitude, latitude;

protected:
    void declareFields(Fields& f) const override;
};

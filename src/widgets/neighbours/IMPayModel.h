#pragma once

#include "base/IMBaseObjectModel.h"

#include <optional>
#include <string>

// The order of a purchase made on a web page, filled by name from the page's fields.
class IMPayModel : public IMBaseObjectModel {
public:
    std::optional<std::string> sign, orderid, ordermoney, validpaytime, starttime, endtime, merid;

protected:
    void declareFields(Fields& f) const override;
};

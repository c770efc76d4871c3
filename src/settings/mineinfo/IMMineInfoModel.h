#pragma once

#include "base/IMBaseObjectModel.h"

#include <optional>
#include <string>

// My information as the web API answers it; the mine tab shows name, company and head.
class IMMineInfoModel : public IMBaseObjectModel {
public:
    std::optional<std::string> realname, mobile, email, name, company, nickname, head;

protected:
    void declareFields(Fields& f) const override;
};

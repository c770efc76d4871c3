#pragma once

#include "ui/Image.h"

#include <any>
#include <cstdint>
#include <memory>
#include <string>

// One row of the assistant list: a notice card (cellType 0) or a time header (cellType 1).
// type: the assistant row's type (1, 2, 4, 5, 6), or 3 for a system notice.
class JobAssistantCellModel {
public:
    std::shared_ptr<ui::Image> icon;
    double time = 0;  // seconds since 1970
    std::string title, content, contentImgUrl, urlTitle;
    int64_t type = 0;
    int64_t cellType = 0;
    std::any userData;  // shared_ptr<JobDBAssistantModel> or shared_ptr<IMDataSystemMsgModelObject>
};

using JobAssistantCellModels = std::vector<std::shared_ptr<JobAssistantCellModel>>;

#pragma once

#include "foundation/Value.h"

#include <cstdint>
#include <string>

// What the opener of the template posting screen hands it. Unset texts read as "".
struct IMPubLishPostTemplateModel {
    std::string pubDelegateName;
    std::string pubSelectCityid;
    std::string pubSelectCityname;
    std::string pubPostTitle;
    std::string pubTemplatePath;     // its last path component names the shipped copy
    std::string pubTemplateVersion;  // the version the opener expects
    int64_t pubFrom = 0;
    std::string pubUserIsVip;
    std::string pubCategoryId;
    std::string pubCategoryName;
    fd::Value pubDefaultValues = fd::Value::object();  // default-value key to value
    fd::Value pubCommValues = fd::Value::object();
};

// What the opener of the category chooser hands it.
struct IMPubLishChooseCategoryModel {
    std::string pubDelegateName;
    std::string pubCategoryPath;
};

// The last path component of a URL without its extension: the name of the shipped copy.
std::string shippedDocumentName(const std::string& url);

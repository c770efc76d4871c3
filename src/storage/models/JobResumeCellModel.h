#pragma once

#include <any>
#include <cstdint>
#include <optional>
#include <string>

// The generic row of the recruiting lists: a title, up to three further texts, a kind code
// and the record behind the row.
class JobResumeCellModel {
public:
    virtual ~JobResumeCellModel() = default;

    std::optional<int64_t> sordId;
    bool isChanged = false;
    uint64_t dateType = 0;
    std::optional<std::string> titleText, firstText, secondText, otherText;
    std::any userData;  // held strongly: the record lives as long as the row
};

// The row of the delivered, downloaded and group resume lists.
class JobResumeCellDataModel {
public:
    JobResumeCellDataModel() = default;
    JobResumeCellDataModel(int32_t type, std::optional<std::string> deliveName,
                           std::optional<std::string> deliverNameLast, std::optional<std::string> secInfo,
                           std::optional<std::string> thiInfo, std::optional<std::string> imgName,
                           std::optional<std::string> date, bool isRead) {
        initWithType(type, std::move(deliveName), std::move(deliverNameLast), std::move(secInfo),
                     std::move(thiInfo), std::move(imgName), std::move(date), isRead);
    }

    // Sets the eight values; also makes a used row anew (curIndex and phone stay as they are).
    void initWithType(int32_t type, std::optional<std::string> deliveName, std::optional<std::string> deliverNameLast,
                      std::optional<std::string> secInfo, std::optional<std::string> thiInfo,
                      std::optional<std::string> imgName, std::optional<std::string> date, bool isRead) {
        this->type = type;
        deliverName = std::move(deliveName);
        this->deliverNameLast = std::move(deliverNameLast);
        this->secInfo = std::move(secInfo);
        this->thiInfo = std::move(thiInfo);
        this->imgName = std::move(imgName);
        this->date = std::move(date);
        this->isRead = isRead;
    }

    int32_t type = 0;
    std::optional<std::string> deliverName, deliverNameLast, secInfo, thiInfo, imgName, date;
    bool isRead = false;
    int64_t curIndex = 0;
    std::optional<std::string> phone;
};

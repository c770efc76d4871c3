#pragma once

#include "foundation/Value.h"

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>

class IMPubControlProtocol;
class IMPublishCategoryModel;
class IMPublishCityModel;

// The record of one form event handed to the processor.
struct IMPubProcessorModel {
    std::map<std::string, std::shared_ptr<IMPubControlProtocol>> pubItemDic;  // data key to control
    std::shared_ptr<IMPubControlProtocol> sender;
    fd::Value pubDic = fd::Value::object();  // data key to collected value
    int64_t pType = 0;

    std::shared_ptr<IMPubControlProtocol> getRenderByKey(const std::string& key) const;
};

// The screens of template posting, as the processor sees them.
class IMPublishViewController;
class IMXmlPublishViewController;
class IMPublishChooseCityViewController;

// Drives a post through category, city and form. The base only logs; a business line
// registers its own subclass by name.
class IMPublishBaseProcessor {
public:
    explicit IMPublishBaseProcessor(std::any extdata) : extdata(std::move(extdata)) {}
    virtual ~IMPublishBaseProcessor() = default;

    std::any extdata;

    virtual void startBusinessProcessorWithControllerPData(IMPublishViewController* controller,
                                                           const IMPubProcessorModel& pData);
    virtual void createCategroyViewEnd(IMXmlPublishViewController* controller);
    virtual void chooseCategroyEndChooseData(IMXmlPublishViewController* controller,
                                             const std::shared_ptr<IMPublishCategoryModel>& category);
    virtual void createChooseCityViewEnd(IMPublishChooseCityViewController* controller);
    virtual void chooseCityEndChooseData(IMPublishChooseCityViewController* controller,
                                         const std::shared_ptr<IMPublishCityModel>& city);
    virtual void createPublishViewEndDefalutValues(IMPublishViewController* controller, const fd::Value& values);

    using Factory = std::function<std::shared_ptr<IMPublishBaseProcessor>(std::any extdata)>;
    // The processor classes known by name; "IMPublishBaseProcessor" is always there.
    static void registerProcessorClass(const std::string& name, Factory factory);
    static void unregisterProcessorClass(const std::string& name);
    // Null for an empty name or one that names no processor class.
    static std::shared_ptr<IMPublishBaseProcessor> processorNamed(const std::string& name, std::any extdata);
};

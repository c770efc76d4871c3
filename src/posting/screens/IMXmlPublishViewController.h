/*
 * Combines the screen and the receiver of the category load in one class, so that the proxy can
 * report straight to the screen. Instances must be owned by a shared_ptr, because starting a load
 * calls shared_from_this.
 */
#pragma once

#include "posting/screens/IMPubTableView.h"
#include "posting/templates/IMPubLishPostTemplateModel.h"
#include "posting/templates/IMPubVersionControlProxy.h"
#include "posting/templates/IMPublishBaseProcessor.h"
#include "widgets/IMBaseViewController.h"

#include <any>

// The first screen of a general post: the category tree, whose choice goes to the processor.
class IMXmlPublishViewController : public IMBaseViewController, public IMPubVersionControlProtocol {
public:
    static std::shared_ptr<IMXmlPublishViewController> initWithCategoryInfoAndExtData(
        const std::shared_ptr<IMPubLishChooseCategoryModel>& model, std::any extData);

    std::string typeName() const override { return "IMXmlPublishViewController"; }

    // Null when no model was given or its delegate name is unknown; the screen then works without
    // hooks.
    std::shared_ptr<IMPublishBaseProcessor> basePublisProcessor;
    // May be null, in which case an empty path is loaded.
    std::shared_ptr<IMPubLishChooseCategoryModel> pubChooseCategoryModel;
    std::shared_ptr<IMPubTableView> selectPubTypeView;

    void viewDidLoad() override;
    void startLoadPublishCategoryXML(const std::string& path);
    void end(const std::vector<std::shared_ptr<IMPublishCategoryModel>>& categories) override;
    void endLoadPublishCategoryXML(const std::shared_ptr<IMPublishCategoryModel>& category);
    void requestRetryWithUserData(const fd::Value& userData) override;

private:
    // Keeps the running load alive, since the request refers to it weakly.
    std::shared_ptr<IMPubVersionControlProxy> loader_;
};

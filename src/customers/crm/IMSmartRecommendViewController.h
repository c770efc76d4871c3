/*
 * Declares a page whose texts are compile-time constants; it adds no state of its own to the base
 * screen.
 */
#pragma once

#include "widgets/IMBaseViewController.h"

#include <memory>
#include <string>

// The fixed smart-recommendation page: no recommendations, a disabled "编辑".
class IMSmartRecommendViewController : public IMBaseViewController {
public:
    static constexpr const char* kTitle = "智能推荐";
    static constexpr const char* kStripText = "附近已为您推荐了0个客户";
    static constexpr const char* kEmptyText = "暂时没有客户推荐";

    static std::shared_ptr<IMSmartRecommendViewController> init();
    std::string typeName() const override { return "IMSmartRecommendViewController"; }

    void viewDidLoad() override;
    // Empty on purpose of the signature: the bar button needs a target, and viewDidLoad disables
    // that button.
    void editBtnClicked() {}
};

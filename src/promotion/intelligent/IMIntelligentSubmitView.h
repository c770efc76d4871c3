#pragma once

#include "promotion/intelligent/IMIntelligentBaseView.h"

#include <memory>
#include <string>

namespace ui {
class Button;
}
class IMIntelligentFormView;

// The campaign screen's bottom bar: one button that checks the form, writes the typed price and
// budget into the record and commits it.
class IMIntelligentSubmitView : public IMIntelligentBaseView {
public:
    static constexpr double kHeight = 40;
    explicit IMIntelligentSubmitView(const ui::Rect& frame) : IMIntelligentBaseView(frame) {}
    static std::shared_ptr<IMIntelligentSubmitView> init(double width);
    std::string typeName() const override { return "IMIntelligentSubmitView"; }

    std::string postId;
    std::shared_ptr<IMIntelligentFormView> intelligentForm;
    std::shared_ptr<ui::Button> submitButton;
    std::string errorMsg;  // the message of the last failed check

    void setIntelligentInfo(std::shared_ptr<IMIntelligentDataModel> info) override;
    void submitIntelligentInfo();

    bool isValidFormData();
    bool isValidOnePrice();
    bool isValidDayBudget();
    bool isValidPriceAndBudget();
    // Wholly an integer or wholly a floating-point number, white space around allowed.
    static bool isValidNumber(const std::string& text);
    static bool isValidRange(float value);
};

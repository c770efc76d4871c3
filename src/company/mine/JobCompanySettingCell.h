#pragma once

#include "settings/mine/IMMineSettingOptionView.h"

#include "foundation/ObserverToken.h"
#include "foundation/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace ui {
class ImageView;
class Label;
}  // namespace ui

// The dot beside the profile row: shown until the stored completeness is 100. It reads it again
// on every "MyCircleSwitchChanged" and saved company profile.
class jobCompanyRedPointView : public ui::View {
public:
    explicit jobCompanyRedPointView(const ui::Rect& frame);
    std::string typeName() const override { return "jobCompanyRedPointView"; }
    void refreshRedView();
    void tongZhi() { refreshRedView(); }

    std::shared_ptr<ui::View> redPoint;

private:
    fd::ObserverToken switchObserver_, savedObserver_;
};

// The mine tab's profile row: logo, company name, account and the profile's completeness,
// refreshed from the company information reply.
class JobCompanySettingCell : public IMMineSettingOptionView {
public:
    static constexpr const char* kPath = "/doduzor/forwarding/getuserinfo2";
    static constexpr const char* kPerKey = "Job_CompanyInfo_per";

    explicit JobCompanySettingCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Value1,
                                   const std::string& reuseIdentifier = "");
    ~JobCompanySettingCell() override;
    std::string typeName() const override { return "JobCompanySettingCell"; }

    void initCell();
    void updateCompanyPer();
    void reqJobCompanyInfo();
    void successJobCompanyInfoHander(const fd::Value& reply);
    void failureJobCompanyInfoHander();
    void layoutSubviews() override;

    std::optional<std::string> compnayName;
    std::string companyPer = "0";
    std::shared_ptr<jobCompanyRedPointView> redPointView;
    std::shared_ptr<ui::ImageView> companyLogoImageView;
    std::shared_ptr<ui::Label> companyNameLabel, companyUserLabel, companyPercentLabel;
    int32_t rightSpace = 30, leftSpace = 15, space = 5;

    // A text that is not empty, not "NULL" in any case and not "(null)".
    static bool isUsableText(const std::optional<std::string>& text);
    // The stored completeness, or nothing.
    static std::optional<std::string> storedPer();
};

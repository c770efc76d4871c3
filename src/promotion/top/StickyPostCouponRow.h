#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace ui {
class View;
}
class IMBaseViewController;

// What the buying views ask of the coupon request record.
struct StickyPostCouponRequest {
    std::string postId;
    int64_t adSource = 2;
    int64_t couponType = 0;
};

// The coupon row of a buying view, behind a maker installed at start-up by the coupon screens;
// until then a plain row that shows its text and holds a choice set through `choose`.
class StickyPostCouponRow {
public:
    virtual ~StickyPostCouponRow() = default;
    virtual std::shared_ptr<ui::View> rowView() = 0;
    // Sum of the chosen coupons in hundredths of a yuan; 0 when none.
    virtual int64_t couponTotleMoney() const = 0;
    // The chosen codes joined with ","; empty when none.
    virtual std::string selectCouponCodes() const = 0;
    virtual size_t selectCount() const = 0;
    virtual void setSelectCouponDesc(const std::string& text) = 0;
    virtual std::string selectCouponDesc() const = 0;
    virtual void setViewController(std::weak_ptr<IMBaseViewController> host) = 0;

    // `chosen` runs after each choice, once the row's own text is set.
    using Maker = std::function<std::shared_ptr<StickyPostCouponRow>(const StickyPostCouponRequest&, std::function<void()> chosen)>;
    static void setMaker(Maker maker);
    static std::shared_ptr<StickyPostCouponRow> make(const StickyPostCouponRequest& request, std::function<void()> chosen);
};

class StickyPostLocalCouponRow : public StickyPostCouponRow {
public:
    StickyPostLocalCouponRow(StickyPostCouponRequest request, std::function<void()> chosen);
    std::shared_ptr<ui::View> rowView() override;
    int64_t couponTotleMoney() const override { return total_; }
    std::string selectCouponCodes() const override { return codes_; }
    size_t selectCount() const override { return count_; }
    void setSelectCouponDesc(const std::string& text) override;
    std::string selectCouponDesc() const override { return desc_; }
    void setViewController(std::weak_ptr<IMBaseViewController> host) override { host_ = std::move(host); }

    const StickyPostCouponRequest& request() const { return request_; }
    // A choice of `count` coupons with these codes worth `total` hundredths.
    void choose(const std::string& codes, int64_t total, size_t count);

private:
    StickyPostCouponRequest request_;
    std::function<void()> chosen_;
    std::shared_ptr<ui::View> view_;
    std::string codes_, desc_;
    int64_t total_ = 0;
    size_t count_ = 0;
    std::weak_ptr<IMBaseViewController> host_;
};

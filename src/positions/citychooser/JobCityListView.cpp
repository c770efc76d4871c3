/*
 * Lays out three strips of equal height and offers the located city for a tap. initWithFrame
 * builds the strips and then starts the lookup, whose answer goes through setUpGPSCityNameCityId
 * into the stored name, id and label. A tap passes the stored city to the delegate, or falls back
 * on the city kept in IMMemMgr.
 */
#include "positions/citychooser/JobCityListView.h"

#include "base/screen/FontAdditions.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/GestureRecognizer.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"

#include <algorithm>
#include <cctype>

namespace {

// Refuses empty text, "(null)" in exactly that form and "null" in any letter case. The lambda
// takes unsigned char because toupper is undefined for negative values, which bytes of Chinese
// text can be where char is signed.
bool validCityText(const std::string& text) {
    std::string upper = text;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    return !text.empty() && text != "(null)" && upper != "NULL";
}

ui::Color stripColor() { return ui::Color::rgba(237 / 255.0, 238 / 255.0, 227 / 255.0); }

std::shared_ptr<ui::View> titledStrip(double y, const std::string& title) {
    const double width = ui::Screen::main().bounds().width();
    auto strip = ui::make<ui::View>(ui::Rect(0, y, width, JobCityListView::kStripHeight));
    strip->setBackgroundColor(stripColor());
    auto label = ui::make<ui::Label>(ui::Rect(10, 0, width - 20, JobCityListView::kStripHeight));
    label->setTextAlignment(ui::TextAlignment::Left);
    label->setText(title);
    strip->addSubview(label);
    return strip;
}

}  // namespace

std::shared_ptr<JobCityListView> JobCityListView::initWithFrame(const ui::Rect& frame) {
    auto panel = ui::make<JobCityListView>(frame);
    panel->setBackgroundColor(ui::Color::clear());
    panel->addSubviews();
    // Comes after addSubviews, because the answer writes to cityLabel.
    panel->gpsCityInfo = JobObtainGPSCityInfoObject::init(std::static_pointer_cast<JobCityListView>(panel));
    return panel;
}

void JobCityListView::addSubviews() {
    const double width = ui::Screen::main().bounds().width();
    headerStrip = titledStrip(0, "定位城市");
    addSubview(headerStrip);

    cityStrip = ui::make<ui::View>(ui::Rect(0, kStripHeight, width, kStripHeight));
    cityStrip->setBackgroundColor(ui::Color::whiteColor());
    auto icon = ui::make<ui::ImageView>(ui::Rect(5, 10, 20, 20));
    icon->setImage(ui::Image::named("publish_localization_ico"));
    cityStrip->addSubview(icon);
    cityLabel = ui::make<ui::Label>(ui::Rect(30, 0, width - 40, kStripHeight));
    cityLabel->setFont(FontAdditions::imBigFont());
    cityLabel->setText("北京");
    cityStrip->addSubview(cityLabel);
    // The strip belongs to this panel, so a strong pointer in its tap handler would keep the panel
    // alive through a cycle.
    std::weak_ptr<JobCityListView> weak = std::static_pointer_cast<JobCityListView>(shared_from_this());
    cityStrip->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock()) self->selectGPSCity();
    }));
    addSubview(cityStrip);

    // The strips start at 0, 40 and 80, so together they take 120 points.
    footerStrip = titledStrip(2 * kStripHeight, "全部城市");
    addSubview(footerStrip);
}

void JobCityListView::obtainGPSCityInfoWithCityNameCityId(const std::string& cityName, const std::string& cityId) {
    setUpGPSCityNameCityId(cityName, cityId);
}

void JobCityListView::setUpGPSCityNameCityId(const std::string& cityName, const std::string& cityId) {
    GPSCityName = cityName;
    GPSCityId = cityId;
    cityLabel->setText(cityName);
}

void JobCityListView::selectGPSCity() {
    auto receiver = delegate.lock();
    if (!receiver) return;
    // A usable located name is passed on with its id as it stands; the id is not checked here.
    if (validCityText(GPSCityName)) return receiver->GPSCityNameCityId(GPSCityName, GPSCityId);
    const auto& user = IMMemMgr::sharedInstance();
    // Without a usable name, the name comes from the memory manager, and the id does too unless a
    // located one is usable.
    const std::string id = validCityText(GPSCityId) ? GPSCityId : user.cityId.value_or("");
    receiver->GPSCityNameCityId(user.cityName.value_or(""), id);
}

/*
 * Shows a three-column grid of business types and saves the one that is tapped. viewDidLoad works
 * out the tile size, fills the title and image lists and builds one tile per pair. A tap turns the
 * tile's tag into the type id and starts a request through a new proxy, whose outcome arrives in
 * reqCompanyUpdateError. A successful save and the skip button both end in close, while a failed
 * save leaves the grid open for another tap.
 */
#include "company/type/JobCompanyTypeViewController.h"

#include "net/report/JobReport.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/StringSizeAdditions.h"
#include "foundation/Bundle.h"
#include "foundation/Log.h"
#include "foundation/Value.h"
#include "company/profile/IMCompanyModel.h"
#include "company/entries/JobCompanyTypeEntry.h"
#include "ui/Control.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"

namespace {
constexpr const char* kTypeEvent = "tjob_plfb_xuanzhy_show";
constexpr const char* kSkipEvent = "tjob_plfb_xuanzhy_skipclic";
constexpr const char* kFrom = "124";

// Paired by position with kImageNames. The position also determines the type id, so moving a title
// changes the id that its tile saves.
constexpr const char* kTitleKeys[] = {
    "company_type_catering", "company_type_supermarket", "company_type_beauty", "company_type_rummery",
    "company_type_bar",      "company_type_ktv",         "company_type_housekeeper", "company_type_webshop",
    "company_type_building", "company_type_express",     "company_type_other"};
constexpr const char* kImageNames[] = {"Job_type_catering", "Job_type_supermarket", "Job_type_beauty",
                                       "Job_type_rummery",  "Job_type_bar",         "Job_type_ktv",
                                       "Job_type_housekeeper", "Job_type_webshop",  "Job_type_gym",
                                       "Job_type_express",  "Job_type_other"};
}  // namespace

JobCompanyTypeViewController::~JobCompanyTypeViewController() { FD_LOG("%s", ""); }

void JobCompanyTypeViewController::install() {
    JobCompanyTypeEntry::install([] { return std::make_shared<JobCompanyTypeViewController>(); });
}

void JobCompanyTypeViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    auto& bundle = fd::Bundle::main();
    setTitle(bundle.localizedString("company_type"));
    // The button's handler holds the controller weakly, so the handler does not keep its own
    // screen alive.
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    initNavigationRightTextButtonAction(bundle.localizedString("job_batch_right"), [weak] {
        if (auto self = std::dynamic_pointer_cast<JobCompanyTypeViewController>(weak.lock())) self->rightClickHandler();
    });
    // The tile size must be set before the loop below, since each tile's frame is computed from
    // it.
    itemWidth = static_cast<float>((ui::Screen::main().bounds().width() - 1) / 3);
    itemHeight = itemWidth - 8;
    titleListData.clear();
    imgNameListData.clear();
    for (const char* key : kTitleKeys) titleListData.push_back(bundle.localizedString(key));
    for (const char* name : kImageNames) imgNameListData.push_back(name);
    // Lists of different lengths would leave a title or an image without its partner, so in that
    // case no tile is built.
    if (titleListData.size() == imgNameListData.size())
        for (size_t i = 0; i < titleListData.size(); ++i)
            creactedItemWithTitleTitleImageNameIndex(titleListData[i], imgNameListData[i], static_cast<int>(i));
    fd::Value fields = fd::Value::object();
    fields["from"] = kFrom;
    JobReport::jobPUReportWithDictionary(kTypeEvent, fields);
}

void JobCompanyTypeViewController::creactedItemWithTitleTitleImageNameIndex(const std::string& title,
                                                                          const std::string& imageName, int index) {
    const int column = index % 3, row = index / 3;
    // The counter gives indexes 0 to 5 the tags 1 to 6, then skips 7, so indexes 6 and 7 get 8 and
    // 9. The last three are set by hand: index 8 takes the skipped 7, index 9 takes 10 and index
    // 10 takes 0. This holds only if the tiles are made once, in index order, from a counter of 0.
    itemNum += index == 6 ? 2 : 1;
    int tag = static_cast<int>(itemNum);
    if (index == 8) tag = 7;
    else if (index == 9) tag = 10;
    else if (index == 10) tag = 0;

    auto tile = ui::make<ui::Control>(ui::Rect((column > 0 ? 1.5 : 1) + column * itemWidth, row * itemHeight + 5,
                                               itemWidth - 2, itemHeight - 2));
    tile->setTag(tag);
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    tile->addTarget(
        this,
        [weak](ui::Control& control) {
            if (auto self = std::dynamic_pointer_cast<JobCompanyTypeViewController>(weak.lock()))
                self->itemClickDownHandler(control);
        },
        ui::TouchUpInside);

    auto image = ui::Image::named(imageName);
    const ui::Size imageSize = image ? image->size() : ui::Size(0, 0);
    auto icon = ui::make<ui::ImageView>(
        ui::Rect((itemWidth - imageSize.width) / 2 - 1, 15, imageSize.width, imageSize.height));
    icon->setImage(image);
    tile->addSubview(icon);

    auto label = ui::make<ui::Label>();
    label->setFont(FontAdditions::im26pxFont());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setTextColor(ColorAdditions::imDarkGrayColor());
    label->setNumberOfLines(1);
    label->setText(title);
    const double height = StringSizeAdditions::imSizeWithFont(title, label->font()).height;
    label->setFrame(ui::Rect(0, 84, itemWidth - 2, height));
    tile->addSubview(label);

    view()->addSubview(tile);
    tiles.push_back(tile);
}

void JobCompanyTypeViewController::itemClickDownHandler(const ui::Control& tile) {
    const std::string id = std::to_string(tile.tag());
    FD_LOG("itemid:%s", id.c_str());
    fd::Value fields = fd::Value::object();
    // The event is the one sent when the grid opens; the industry field tells a tap from that.
    fields["industry"] = id;
    fields["from"] = kFrom;
    JobReport::jobPUReportWithDictionary(kTypeEvent, fields);

    IMCompanyModel company;
    company.type_id = id;
    proxy = std::make_shared<JobCompanyProxy>();
    // This pointer shares ownership of the controller but points at its JobCompanyDelegate base.
    proxy->delegate = std::shared_ptr<JobCompanyDelegate>(shared_from_this(), static_cast<JobCompanyDelegate*>(this));
    IMUIUtility::showLoading("");
    proxy->reqUpdateCompanyInfo(company);
}

// Handles both outcomes in spite of its name. The loading hint goes first, so it is gone before
// the screen closes or the failure hint appears.
void JobCompanyTypeViewController::reqCompanyUpdateError(bool success, const fd::Value&) {
    IMUIUtility::hideLoading();
    if (success) close();
    else IMUIUtility::showFailedHintCompletionBlock("加载失败，请重试", nullptr);
}

void JobCompanyTypeViewController::rightClickHandler() {
    JobReport::jobPUReportWithDictionary(kSkipEvent, fd::Value::object());
    close();
}

void JobCompanyTypeViewController::close() {
    auto* navigation = navigationController();
    // If a navigation controller was presented around this screen, that whole controller is
    // dismissed; otherwise the screen dismisses itself.
    if (navigation && navigation->presentingViewController()) navigation->dismissViewController(true);
    else dismissViewController(true);
}

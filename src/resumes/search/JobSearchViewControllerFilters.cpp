/*
 * Runs the row of four filter controls above the resume list: a city button and three pull-down
 * menus. Each list that arrives fills a dictionary from row text to id and then the matching menu;
 * a later pick is looked up in that dictionary, its id goes into the filter field, and the resume
 * list is requested again. Choosing a city first empties the area data, then loads that city's
 * areas and repeats the search once they arrive. initPullDownMenu has to run before a list is
 * loaded, because the replies go straight to the menus.
 */
#include "resumes/search/JobSearchViewController.h"

#include "base/ValueReading.h"
#include "net/report/JobReport.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/StringSizeAdditions.h"
#include "foundation/Text.h"
#include "foundation/Value.h"
#include "resumes/filters/JobSearchAgeModel.h"
#include "resumes/filters/JobSearchExperModel.h"
#include "resumes/search/JobSearchResumeProxy.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/models/JobResumeModel.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"

namespace {

constexpr const char* kUnlimited = "不限";

// One column of a filter menu: the entries in the server's order, each its own user data.
std::shared_ptr<IMPullDownMenuItem> filterItem(const std::string& title, bool unlimited,
                                               const std::vector<std::string>& entries) {
    auto item = std::make_shared<IMPullDownMenuItem>();
    item->title = title;
    // Without a "不限" entry in the list the button text stays unset; the entry itself is not among
    // the rows, since the callers take it out of entries first.
    if (unlimited) item->unlimitedBtnText = std::string(kUnlimited);
    item->listItemArray = entries;
    // Each std::any holds a std::string copy of its row text. chosenKey casts to exactly that
    // type, so storing another type here would make the rows unrecognisable to it.
    std::vector<std::any> data(entries.begin(), entries.end());
    item->userDataArray = std::move(data);
    return item;
}

// The dictionary's entry named by the chosen row: its user data, or "不限" for the no-limit row.
std::optional<std::string> chosenKey(const std::map<std::string, std::string>& dictionary, long column,
                                     const std::any& userData) {
    // The pointer form of any_cast gives null instead of throwing when the data is empty or of
    // another type. Column 0 without text therefore means the no-limit row, another column without
    // text means nothing usable, and a text missing from the dictionary is rejected, so a returned
    // key is known to exist.
    const std::string* text = std::any_cast<std::string>(&userData);
    if (column != 0 || text) {
        if (text && dictionary.count(*text)) return *text;
        return std::nullopt;
    }
    if (dictionary.count(kUnlimited)) return std::string(kUnlimited);
    return std::nullopt;
}

}  // namespace

void JobSearchViewController::initArrAndDic() {
    // The area dictionary and its name list are not reset here; cleanDataArray empties them on
    // each change of city.
    ageDic.clear();
    experDic.clear();
    zoonArray.clear();
    ageArray.clear();
    experArray.clear();
    resumeModelArray.clear();
}

void JobSearchViewController::initPullDownMenu() {
    const double w = ui::Screen::main().bounds().width();
    auto weak = weakSelf();
    zoonBtn = ui::Button::withType(ui::ButtonType::Custom);
    zoonBtn->setFrame(ui::Rect(0, 0, w / 4, kFilterHeight));
    zoonBtn->titleLabel().setFont(ui::Font::systemFont(15));
    zoonBtn->setTitleColor(ColorAdditions::imMidLightGrayColor());
    zoonBtn->setTitleColor(ColorAdditions::imQvOrangeColor(), ui::StateHighlighted);
    zoonBtn->setImage(ui::Image::named("job_search_pulldown"));
    zoonBtn->setBackgroundColor(ui::Color::clear());
    // The handler holds the screen weakly because the screen owns the button, and a strong capture
    // would keep both alive for good.
    zoonBtn->addTarget(
        this, [weak](ui::Control&) { if (auto screen = weak.lock()) screen->switchToZoon(); }, ui::TouchUpInside);
    view()->addSubview(zoonBtn);
    setZoonBtnTitle(cityName);

    auto self = std::static_pointer_cast<JobSearchViewController>(shared_from_this());
    // Each menu takes a quarter of the width, after the city button's own quarter: on a 320-point
    // screen they start at 80, 160 and 240. The tag is what the selection callback later uses to
    // tell the menus apart.
    auto makeMenu = [&](double x, int tag, const IMPullDownMenu::Items& items) {
        auto menu = IMPullDownMenu::initWithArrayFrameViewController(items, ui::Rect(x, 0, w / 4, kFilterHeight), this);
        menu->setTag(tag);
        menu->delegate = self;
        view()->addSubview(menu);
        return menu;
    };
    searchZoonFilterMenu = makeMenu(w / 4, kZoonMenuTag, zoonArray);
    searchAgeFilterMenu = makeMenu(w / 2, kAgeMenuTag, ageArray);
    searchExperFilterMenu = makeMenu(3 * w / 4, kExperMenuTag, experArray);
    pullDownGroup = std::make_unique<IMPullDownMenuGroup>(
        std::vector<std::shared_ptr<IMPullDownMenu>>{searchZoonFilterMenu, searchAgeFilterMenu, searchExperFilterMenu});

    auto line = ui::make<ui::View>(ui::Rect(0, kFilterHeight, w, 0.5));
    line->setBackgroundColor(ColorAdditions::imSepLineColor());
    view()->addSubview(line);
    for (double x : {w / 4, w / 2, 3 * w / 4}) {
        auto divider = ui::make<ui::View>(ui::Rect(x, 10, 0.5, 20));
        divider->setBackgroundColor(ColorAdditions::imSepLineColor());
        view()->addSubview(divider);
    }
}

void JobSearchViewController::setZoonBtnTitle(const std::string& title) {
    // A city can be chosen before the button has been built; initPullDownMenu then sets the title
    // from cityName.
    if (!zoonBtn) return;
    // Five or more UTF-16 units are cut to three plus dots, so "呼和浩特市" shows as "呼和浩...", while a
    // name of four units stays whole.
    const std::string shown = fd::utf16Length(title) >= 5 ? fd::utf16Substring(title, 0, 3) + "..." : title;
    zoonBtn->setTitle(shown);
    const double width = StringSizeAdditions::imSizeWithFont(shown, zoonBtn->titleLabel().font()).width;
    // The arrow follows the text (a centred part moves by half its left inset less its right one).
    const auto arrow = zoonBtn->image(ui::StateNormal);
    const double arrowWidth = arrow ? arrow->size().width : 0;
    // With an arrow 10 wide and a text 45 wide, the title moves 10 to the left and the arrow 48 to
    // the right. The text then fills 0 to 45 and the arrow 48 to 58, which leaves the gap of 3.
    zoonBtn->setTitleEdgeInsets(ui::EdgeInsets{0, -arrowWidth, 0, arrowWidth});
    zoonBtn->setImageEdgeInsets(ui::EdgeInsets{0, width + 3, 0, -(width + 3)});
}

void JobSearchViewController::initAgeListDownMenu() {
    auto weak = weakSelf();
    searchProxy->obtainAgeList([weak](std::optional<std::vector<std::shared_ptr<JobSearchAgeModel>>> list, bool ok) {
        auto screen = weak.lock();
        if (!screen) return;
        // An empty list counts as a failure. The return comes before the dictionary or the menu is
        // touched, so both keep what they had.
        if (!ok || !list || list->empty()) {
            IMUIUtility::showFailedHintCompletionBlock("获取年龄列表失败,请稍后在试", nullptr);
            return;
        }
        bool unlimited = false;
        std::vector<std::string> entries;
        for (const auto& age : *list) {
            const std::string text = age->agestring.value_or("");
            // "不限" gets its id stored like the other texts although it is no row, because
            // chosenKey looks it up for the no-limit button. A missing text is stored as "" and a
            // missing id as "0"; if a text comes twice, the later id wins.
            screen->ageDic[text] = std::to_string(age->ageid.value_or(0));
            if (text == kUnlimited) unlimited = true;
            else entries.push_back(text);
        }
        screen->ageArray = {filterItem("年龄", unlimited, entries)};
        screen->searchAgeFilterMenu->resetDataArray(screen->ageArray);
    });
}

void JobSearchViewController::initExperListDownMenu() {
    auto weak = weakSelf();
    searchProxy->obtainExperList(
        [weak](std::optional<std::vector<std::shared_ptr<JobSearchExperModel>>> list, bool ok) {
            auto screen = weak.lock();
            if (!screen) return;
            if (!ok || !list || list->empty()) {
                IMUIUtility::showFailedHintCompletionBlock("获取工作经验列表失败", nullptr);
                return;
            }
            bool unlimited = false;
            std::vector<std::string> entries;
            for (const auto& exper : *list) {
                const std::string text = exper->expername.value_or("");
                // Filled under the same rules as ageDic, so the no-limit row finds its id here
                // too.
                screen->experDic[text] = std::to_string(exper->experid.value_or(0));
                if (text == kUnlimited) unlimited = true;
                else entries.push_back(text);
            }
            screen->experArray = {filterItem("经验", unlimited, entries)};
            screen->searchExperFilterMenu->resetDataArray(screen->experArray);
        });
}

// The first load takes the same path as a city picked by the user, so it also ends in a resume
// request.
void JobSearchViewController::initCityZoonListDownMenu() { selectCityWithIdCityName(cityId, cityName); }

void JobSearchViewController::cleanDataArray() {
    passDataZoonIdDic.clear();
    passDataNameArray.clear();
}

void JobSearchViewController::switchToZoon() {
    JobReport::jobPUReportWithDictionary("tjob_fjqzz_sjllb_city_click", fd::Value());
    auto chooser = std::make_shared<IMPubChooseCityViewController>();
    chooser->hidesBottomBarWhenPushed = true;
    chooser->locatedCityName = IMMemMgr::sharedInstance().locatedCity.value_or("");
    chooser->delegate = std::static_pointer_cast<JobSearchViewController>(shared_from_this());
    // Without a navigation controller the chooser is simply released, though the click has been
    // reported by then.
    if (auto* navigation = navigationController()) navigation->pushViewController(chooser, true);
}

void JobSearchViewController::selectCityWithIdCityName(const std::string& id, const std::string& name) {
    // Emptied before the request goes out, because areasReply appends to the name list and would
    // otherwise add the new city's areas to the old ones.
    cleanDataArray();
    const std::string city = JobResumeModel::isUsableText(std::optional<std::string>(id)) ? id : "1";
    // An area id comes from the previous city's dictionary and means nothing for the new one.
    countryZoonId.reset();
    auto& mem = IMMemMgr::sharedInstance();
    mem.searchPageSelectedCityId = ValueReading::longLongValue(fd::Value(city));
    mem.searchPageSelectedCityName = name;
    IMUIUtility::showLoading("加载中...");
    setZoonBtnTitle(name);
    auto weak = weakSelf();
    searchProxy->obtainCountrySideZoonWithCid(
        [weak, city](std::optional<std::vector<JobCountryZoonEntry>> list, bool ok) {
            // The id travels with the callback, so the search that follows uses the city whose
            // areas were asked for. An absent list becomes an empty one, which areasReply handles
            // as a failure.
            if (auto screen = weak.lock()) screen->areasReply(city, ok, list.value_or(std::vector<JobCountryZoonEntry>{}));
        },
        city);
}

void JobSearchViewController::areasReply(const std::string& requestedCityId, bool success,
                                         const std::vector<JobCountryZoonEntry>& list) {
    // Ends the loading hint started by selectCityWithIdCityName, and does so before the check so
    // that a failure removes it as well.
    IMUIUtility::hideLoading();
    if (!success || list.empty()) {
        IMUIUtility::showFailedHintCompletionBlock("获取城市列表失败", nullptr);
        return;
    }
    bool unlimited = false;
    for (const auto& [key, model] : list) {
        const size_t colon = key.find(':');
        const std::string name = key.substr(0, colon);
        // Keys have the form name:id with an optional further part. For "A:12:x" the colons are at
        // 1 and 4, so the length is 4 - 1 - 1 = 2 and the id is "12". Without a second colon the
        // length is huge and substr stops at the end of the key; without a first one the whole key
        // is the name and the id is empty.
        const std::string id = colon == std::string::npos ? "" : key.substr(colon + 1, key.find(':', colon + 1) - colon - 1);
        if (name == kUnlimited) unlimited = true;
        else passDataNameArray.push_back(name);
        passDataZoonIdDic[name] = id;
    }
    zoonArray = {filterItem("区域", unlimited, passDataNameArray)};
    searchZoonFilterMenu->resetDataArray(zoonArray);
    // The parameters must be in place before obtainResumeList starts the request.
    reSetRequestResumeListParam(keyWord, requestedCityId, ageId, experId, countryZoonId, true);
    obtainResumeList();
}

void JobSearchViewController::pullDownMenuWillPullDownAtColumn(IMPullDownMenu&, long) { cancelSearch(); }

bool JobSearchViewController::pullDownMenuDidSelectRowAtColumnRowUserData(IMPullDownMenu& menu, long column, long,
                                                                          const std::any& userData) {
    // The tag selects a dictionary and a field as a pair; an unknown tag returns before either
    // pointer is used. The click is reported before the row is checked, so a pick that is then
    // ignored is still counted.
    const std::map<std::string, std::string>* dictionary = nullptr;
    std::optional<std::string>* field = nullptr;
    switch (menu.tag()) {
    case kZoonMenuTag:
        JobReport::jobPUReportWithDictionary("tjob_fjqzz_sjllb_area_click", fd::Value());
        dictionary = &passDataZoonIdDic, field = &countryZoonId;
        break;
    case kAgeMenuTag:
        JobReport::jobPUReportWithDictionary("tjob_fjqzz_sjllb_age_click", fd::Value());
        dictionary = &ageDic, field = &ageId;
        break;
    case kExperMenuTag:
        JobReport::jobPUReportWithDictionary("tjob_fjqzz_sjllb_jy_click", fd::Value());
        dictionary = &experDic, field = &experId;
        break;
    default:
        return true;
    }
    // If ageDic maps "20-30" to "4", picking that row puts "4" into ageId and leaves the other
    // filters alone. The at() call cannot throw, since chosenKey returns only keys it has found.
    auto key = chosenKey(*dictionary, column, userData);
    if (!key) return true;
    *field = dictionary->at(*key);
    reSetRequestResumeListParam(keyWord, cityId, ageId, experId, countryZoonId, true);
    obtainResumeList();
    return true;
}

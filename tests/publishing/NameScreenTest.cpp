#include "PublishFixture.h"

#include "peers/http/publishing/TemplateService.h"
#include "publishing/manager/JobPublishModel.h"
#include "publishing/templates/JobNormalPublishNameViewController.h"
#include "publishing/templates/JobPublishTemplateVersion.h"
#include "shell/state/ServiceAddresses.h"
#include "publishing/templates/JobTemplateCode.h"
#include "foundation/Bundle.h"
#include "render/Renderer.h"
#include "storage/managers/JobPrivateDBManager.h"
#include "storage/tables/job/JobDBDraftsProxy.h"
#include "ui/Application.h"
#include "ui/Label.h"
#include "ui/TextField.h"

namespace {

// The form's side of the job-name screen: the city it is in and every name handed back.
class NameOpener : public JobNormalPublishNameDelegate {
public:
    std::string cityId() override { return city; }
    void jobNameSelectedData(const std::shared_ptr<JobPublishModel>& data) override { picked.push_back(data); }
    std::string city = "12";
    std::vector<std::shared_ptr<JobPublishModel>> picked;
};

struct NameRow {
    const char* name;
    const char* id;
    const char* upper;
};

}  // namespace

class NameScreenTest : public PublishTest {
protected:
    static void addRows(const std::string& type, const std::vector<NameRow>& rows) {
        auto proxy = JobPrivateDBManager::create()->jobPublishProxy();
        for (const auto& row : rows) {
            JobNormalPublishModel model;
            model.typeName = std::string(row.name);
            model.typeId = std::string(row.id);
            model.upTypeName = std::string(row.upper);
            model.typeCode = jobTemplateTypeCode(row.name);
            model.type = type;
            ASSERT_TRUE(proxy->insert_TemplateData(&model));
            ui::drive::advance(0.01);  // history is ordered by the time of the insert
        }
    }

    // The screen pushed over a root screen, as the form pushes it.
    void open(const std::string& name = "") {
        auto root = showRoot();
        screen = std::make_shared<JobNormalPublishNameViewController>();
        screen->nameString = name;
        screen->delegate = opener;
        rootNav->pushViewController(screen, true);
        settle();
    }

    // The titles the list shows, top to bottom, read from its cells.
    std::vector<std::string> titles() {
        auto& table = *screen->listView;
        std::vector<std::string> out;
        for (int row = 0; row < table.numberOfRowsInSection(0); ++row) {
            table.scrollToRowAtIndexPath(ui::IndexPath{0, row}, ui::TableViewScrollPosition::Middle, false);
            ui::drive::settle();
            auto* cell = dynamic_cast<JobNormalPublishNameTableViewCell*>(table.cellForRowAtIndexPath({0, row}));
            out.push_back(cell ? cell->titleLabel->text() : "(no cell)");
        }
        return out;
    }

    void typeName(const std::string& text) {
        if (!screen->nameInput->text().empty()) ui::drive::tap(*screen->nameInput->clearButton());
        ui::drive::type(*screen->nameInput, text);
        settle();
    }

    bool onScreen() const { return rootNav->topViewController() == screen.get(); }

    // The list from its top, as a person sees it after typing or opening.
    void shoot(const std::string& name) {
        screen->listView->scrollToRowAtIndexPath({0, 0}, ui::TableViewScrollPosition::Top, false);
        settle();
        ui::Renderer::saveScreenshotIfRequested(*ui::Application::shared().keyWindow(), name);
    }

    std::shared_ptr<NameOpener> opener = std::make_shared<NameOpener>();
    std::shared_ptr<JobNormalPublishNameViewController> screen;
};

TEST_F(NameScreenTest, TypingMatchesChineseTextOrPinyinAndAlwaysOffersTheName) {
    addRows("item", {{"电话销售", "2204", "销售,客服"},
                     {"销售代表", "2201", "销售"},
                     {"Java开发工程师", "3702", "IT/互联网"},
                     {"厨师", "2103", "餐饮"}});
    open();
    struct Case {
        const char* input;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"销售", {"销售代表", "电话销售", "发布“销售”"}},
        {"xiaoshou", {"销售代表", "电话销售", "发布“xiaoshou”"}},
        {"XIAOSHOU", {"发布“XIAOSHOU”"}},
        {"销售a", {"发布“销售a”"}},
        {"销 售", {"销售代表", "电话销售", "发布“销售”"}},
        {"kaifa", {"Java开发工程师", "发布“kaifa”"}},
        {"java", {"发布“java”"}},
    };
    for (const auto& c : cases) {
        typeName(c.input);
        EXPECT_EQ(titles(), c.rows) << c.input;
        EXPECT_TRUE(screen->headerView->isHidden()) << c.input;
    }
    // Searching, the list starts under the search bar and ends at the keyboard.
    const double viewHeight = screen->view()->bounds().height();
    EXPECT_EQ(screen->listView->frame(), ui::Rect(0, 43, screen->view()->bounds().width(), viewHeight - 216 - 43));
    // The upper category is shown beside the name; the typed name is grey.
    typeName("销售");
    auto* first = dynamic_cast<JobNormalPublishNameTableViewCell*>(screen->listView->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->infoLabel->text(), "销售");
}

TEST_F(NameScreenTest, TheDownloadedTemplatesGiveElevenRowsEndingInTheTypedName) {
    peer::TemplateService site;
    site.install(http);
    ServiceAddresses::shared().set(ServiceAddresses::kTemplateSite, http.baseUrl());
    auto checker = JobPublishTemplateVersion::create();
    checker->checkTemplateVersion();
    ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return !checker->isChecking(); }));
    settle();

    open();
    screen->hiddenKeyboard();
    shoot("publishing-name-idle");
    EXPECT_EQ(screen->hotType, "hot");
    EXPECT_FALSE(screen->headerView->isHidden());
    EXPECT_EQ(screen->headerLabel->text(), fd::Bundle::main().localizedString("job_publish_hot"));
    EXPECT_EQ(titles().size(), 11u);

    for (const char* input : {"销售", "xiaoshou"}) {
        typeName(input);
        const auto rows = titles();
        ASSERT_EQ(rows.size(), 11u) << input;
        EXPECT_EQ(rows.front(), "销售代表") << input;
        EXPECT_EQ(rows.back(), std::string("发布“") + input + "”") << input;
        EXPECT_GT(screen->listData->size(), 11u) << input;
    }
    shoot("publishing-name-searching");
    typeName("XIAOSHOU");
    EXPECT_EQ(titles(), std::vector<std::string>{"发布“XIAOSHOU”"});
}

TEST_F(NameScreenTest, HistoryComesFirstNewestFirstAndClearingShowsTheHotCategories) {
    addRows("hot", {{"服务员", "2101", "餐饮,酒店"}, {"普工", "2701", "普工/技工"}});
    addRows("history", {{"店长", "3410", ""}, {"收银员", "2110", ""}});
    open();
    EXPECT_EQ(screen->hotType, "history");
    EXPECT_EQ(screen->headerLabel->text(), fd::Bundle::main().localizedString("job_publish_history"));
    EXPECT_EQ(titles(), (std::vector<std::string>{"收银员", "店长"}));
    EXPECT_EQ(screen->listView->tableFooterView(), screen->footerView);
    EXPECT_EQ(screen->listView->frame().y(), 71);

    // Typing and emptying the field again brings the header and the footer back.
    typeName("店");
    EXPECT_TRUE(screen->headerView->isHidden());
    ui::drive::tap(*screen->nameInput->clearButton());
    settle();
    EXPECT_FALSE(screen->headerView->isHidden());
    EXPECT_EQ(screen->listView->tableFooterView(), screen->footerView);
    EXPECT_EQ(titles(), (std::vector<std::string>{"收银员", "店长"}));

    screen->hiddenKeyboard();
    settle();
    auto* clear = ui::drive::findByText(*screen->footerView, fd::Bundle::main().localizedString("job_publish_history_clear"));
    ASSERT_NE(clear, nullptr);
    ASSERT_TRUE(ui::drive::tap(*clear));
    settle();
    EXPECT_EQ(screen->hotType, "hot");
    EXPECT_EQ(screen->headerLabel->text(), fd::Bundle::main().localizedString("job_publish_hot"));
    EXPECT_EQ(titles(), (std::vector<std::string>{"服务员", "普工"}));
    auto* row = dynamic_cast<JobNormalPublishNameTableViewCell*>(screen->listView->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->infoLabel->text(), "餐饮");
    EXPECT_TRUE(JobPrivateDBManager::create()->jobPublishProxy()->get_DataWithIsDescOrderBy("history", true).empty());
}

TEST_F(NameScreenTest, ACustomNameIsCheckedByTheRulesInOrderThenHandedBack) {
    open();
    struct Case {
        const char* name;
        const char* hint;
    };
    const Case refused[] = {
        {"销", "职位名称只能填写2-12个字"},
        {"1234567890123", "职位名称只能填写2-12个字"},
        {"销售!", "职位名称只能填写汉字、字母、数字和()+#/"},
        {"abc123", "职位名称不能全是数字和字母"},
    };
    for (const auto& c : refused) {
        typeName(c.name);
        ASSERT_EQ(screen->listData->size(), 1u) << c.name;
        ASSERT_TRUE(ui::drive::selectRow(*screen->listView, {0, 0})) << c.name;
        settle(0.1);
        EXPECT_NE(ui::drive::findByText(*ui::drive::keyWindow(), c.hint), nullptr) << c.name;
        EXPECT_TRUE(opener->picked.empty()) << c.name;
        EXPECT_TRUE(onScreen()) << c.name;
        ui::drive::advance(3);
    }
    typeName("C++工程师(初级)");
    ASSERT_TRUE(ui::drive::selectRow(*screen->listView, {0, 0}));
    settle();
    ASSERT_EQ(opener->picked.size(), 1u);
    EXPECT_EQ(opener->picked[0]->jobtitle, "C++工程师(初级)");
    EXPECT_TRUE(opener->picked[0]->isSelect);
    EXPECT_FALSE(opener->picked[0]->jobid);
    EXPECT_FALSE(onScreen());
    EXPECT_TRUE(requestsTo("/doduzor/getcategoryinfo").empty());
}

TEST_F(NameScreenTest, ACategoryIsHandedBackWithItsDefaultsFromTheServer) {
    addRows("hot", {{"服务员", "2101", "餐饮"}});
    addRows("item", {{"销售代表", "2201", "销售"}});
    open();
    // A failed look-up keeps the screen open with the failure hint.
    http.enqueue("GET", "/doduzor/getcategoryinfo", peer::HttpReply::json(R"({"resultcode": 1, "resultmsg": "x"})"));
    ASSERT_TRUE(ui::drive::selectRow(*screen->listView, {0, 0}));
    settle(0.1);
    EXPECT_NE(ui::drive::findByText(*ui::drive::keyWindow(), fd::Bundle::main().localizedString("server_fail")), nullptr);
    EXPECT_TRUE(opener->picked.empty());
    EXPECT_TRUE(onScreen());
    ui::drive::advance(3);

    typeName("xiaoshou");
    http.enqueue("GET", "/doduzor/getcategoryinfo",
                 peer::HttpReply::json(R"({"resultcode": 0, "resultmsg": "", "result": {"info": "负责门店销售",
                     "salaryid": 3, "salaryname": "3000-5000元", "type": 2}})"));
    ASSERT_TRUE(ui::drive::selectRow(*screen->listView, {0, 0}));
    settle();
    const auto asked = requestsTo("/doduzor/getcategoryinfo");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked.back().queryValue("cateid"), "2201");
    EXPECT_EQ(asked.back().queryValue("cityid"), "12");
    ASSERT_EQ(opener->picked.size(), 1u);
    const auto& picked = *opener->picked[0];
    EXPECT_EQ(picked.jobtitle, "销售代表");
    EXPECT_EQ(picked.jobid, "2201");
    EXPECT_EQ(picked.jobinfo, "负责门店销售");
    EXPECT_EQ(picked.salid, "3");
    EXPECT_EQ(picked.sal, "3000-5000元");
    EXPECT_TRUE(picked.isSelect);
    EXPECT_FALSE(onScreen());
}

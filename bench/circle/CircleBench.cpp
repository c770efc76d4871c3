// Row heights of the circle's feed: 1,000 varied posts (target: under 100 ms); one more page
// merged by the feed screen into a feed grown to 2,000 posts, laid out and the window's frame
// drawn (target: under 16 ms a page at the 99th percentile, and no more than a whole-window
// frame); a praise's answer on that feed with its frame (target: under 4 ms at the 99th
// percentile, and no more than a whole-window frame); and another's praise counted on a post in
// view, which leaves every row's height as it was (target: a quarter of a whole-window frame).
// Mean, 99th percentile and slowest, with the whole-window frame of the same screens beside them;
// for the page, the first one against the median (target: at most twice).
#include "bench/support/Bench.h"
#include "net/ServiceHosts.h"
#include "bench/support/Frame.h"
#include "bench/support/Timings.h"
#include "circle/feed/JobCircleListCell.h"
#include "circle/screens/JobCircleListVC.h"
#include "circle/topic/JobCircleTopicView.h"
#include "foundation/AppFolders.h"
#include "foundation/Base64.h"
#include "foundation/RunLoop.h"
#include "foundation/Value.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/Driver.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

fd::Value variedPost(int i) {
    std::string text;
    for (int k = 0; k <= i % 7; ++k) text += "本店招聘服务员两名，包吃住，欢迎联系。";
    fd::Value post = {{"stateid", std::to_string(i)}, {"sortid", 1449000000000LL - i}, {"name", "圈友"},
                      {"comyname", "公司"}, {"pnum", std::to_string(i % 5)}, {"cnum", std::to_string(i % 4)}};
    std::string pictures;
    for (int k = 0; k < i % 10; ++k) pictures += (k ? "," : "") + std::string("p/big/") + std::to_string(k) + ".jpg";
    if (!pictures.empty()) post["pic"] = pictures;
    if (i % 3 == 0) {
        post["content"] = fd::base64Encode(text);
        post["topic"] = {{{"topicname", "招聘经验"}}, {{"topicname", "餐饮"}}};
    } else {
        post["content"] = text;
    }
    if (i % 2) post["comyadress"] = "北京市朝阳区建国路88号";
    fd::Value comments = fd::Value::array();
    for (int k = 0; k < i % 5; ++k) comments.push_back({{"subname", "a"}, {"subcomment", "好"}, {"replayuid", "0"}});
    post["comment"] = comments;
    return post;
}

void prepare() {
    ui::Screen::main().setSize({320, 568});
    ui::Screen::main().setScale(2);
    JobCircleTopicView::installHeightRule();
}

void BM_HeightsOf1000VariedPosts(benchmark::State& state) {
    prepare();
    std::vector<std::shared_ptr<JobCircleModel>> posts;
    for (int i = 0; i < 1000; ++i) posts.push_back(JobCircleModel::initWithDictionary(variedPost(i)));
    bench::TimeSpread times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        double total = 0;
        for (const auto& post : posts) total += JobCircleListCell::getCellHeightWithModel(*post);
        benchmark::DoNotOptimize(total);
        times.add(bench::msSince(start));
    }
    times.report(state, "");
}
BENCHMARK(BM_HeightsOf1000VariedPosts)->Unit(benchmark::kMillisecond)->Apply(bench::twiceInSmoke);

// The feed screen with 2,000 posts, scrolled to its end as when the footer asks for more.
struct FeedScreen {
    // A smoke run's feed holds 200.
    static inline const size_t kPosts = bench::smokeOr<size_t>(200, 2000);
    static constexpr size_t kPage = 20;
    std::filesystem::path home = std::filesystem::temp_directory_path() / ("tessel-bench-circle-" + std::to_string(::getpid()));
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<JobCircleListVC> feed;
    FeedScreen() {
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home);
        fd::AppFolders::shared().setHome(home.string());
        IMMemMgr::sharedInstance().uid.set(4242);
        ServiceHosts::shared().pointAllAt("http://127.0.0.1:9");  // nothing answers: the first page fails
        prepare();
        window = ui::drive::resetForTesting();
        feed = JobCircleListVC::init();
        window->setRootViewController(std::make_shared<ui::NavigationController>(feed));
        window->layoutIfNeeded();
        fd::RunLoop::main().runUntil([this] { return feed->listAnswers > 0; }, 10);
        fd::RunLoop::main().runUntilIdle();
        // Past its first load, whatever became of it.
        feed->reloading = false;
        for (size_t i = 0; i < kPosts; ++i)
            feed->items.push_back({nullptr, JobCircleModel::initWithDictionary(variedPost(int(i)))});
        feed->listTableView->reloadData();
        // The answer of a full page leaves the load-more footer below the list, as the feed's
        // first page does in the app: the footer is made there, its time of update stored, and
        // it is what asks for the pages timed, so no page timed makes it.
        feed->checkFootVisible(kPage);
        toEnd();
        // The screen's first frame, as the window shows it before any page comes: the kept
        // picture is made and drawn whole here, not by the first page timed.
        bench::drawFrame(*window);
        bench::drawWholeFrame(*window);
    }
    ~FeedScreen() {
        window->setRootViewController(nullptr);
        std::filesystem::remove_all(home);
    }
    void toEnd() {
        auto& list = *feed->listTableView;
        list.setContentOffset({0, std::max(0.0, list.contentSize().height - list.bounds().height())});
        window->layoutIfNeeded();
    }
};

void BM_PageMergedInto2000PostFeed(benchmark::State& state) {
    FeedScreen screen;
    fd::Value page = fd::Value::array();
    for (size_t i = 0; i < FeedScreen::kPage; ++i) page.push_back(variedPost(int(FeedScreen::kPosts + i)));
    if (!screen.feed->moreLoadFooterView) bench::fail(state, "no footer to ask for more");
    std::vector<double> times;
    bench::WholeFrames whole;
    for (auto _ : state) {
        // The footer's more-load answered: the screen builds the posts, appends them, reloads its
        // list (on the next turn of the main loop), the window lays out and draws the frame.
        screen.feed->moreLoading = true;
        const auto start = std::chrono::steady_clock::now();
        screen.feed->handleDataWithArrayWithOpData(page, fd::Value());
        fd::RunLoop::main().runUntilIdle();
        screen.window->layoutIfNeeded();
        bench::drawFrame(*screen.window);
        const double ms = bench::msSince(start);
        times.push_back(ms);
        state.SetIterationTime(ms / 1000);
        whole.time(*screen.window);
        if (screen.feed->items.size() != FeedScreen::kPosts + FeedScreen::kPage) {
            bench::fail(state, "the page was not merged");
            break;
        }
        // Back to 2,000 posts at the end for the next page (not timed).
        screen.feed->moreLoading = false;
        screen.feed->items.resize(FeedScreen::kPosts);
        screen.feed->listTableView->reloadData();
        screen.toEnd();
        bench::drawFrame(*screen.window);
    }
    bench::reportTimes(state, times, 16);
    whole.report(state, times);
    // The first page against the median one (target: at most twice).
    if (!times.empty()) {
        bench::TimeSpread all;
        for (double ms : times) all.add(ms);
        const double median = all.percentile(50);
        state.counters["first_ms"] = times.front();
        state.counters["median_ms"] = median;
        if (median > 0) state.counters["first_per_median"] = times.front() / median;
    }
}
BENCHMARK(BM_PageMergedInto2000PostFeed)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::iterations(200));

void BM_PraiseOn2000PostFeed(benchmark::State& state) {
    FeedScreen screen;
    bench::drawFrame(*screen.window);
    std::vector<double> times;
    bench::WholeFrames whole;
    for (auto _ : state) {
        // A post in view praised (and the next time unpraised): its row grows or shrinks.
        auto shown = screen.feed->listTableView->indexPathsForVisibleRows();
        auto post = screen.feed->items[size_t(shown.front().row)].post;
        const bool praised = post->isSelfPraise;
        const auto start = std::chrono::steady_clock::now();
        screen.feed->praiseAnswered(post, true);
        screen.window->layoutIfNeeded();
        bench::drawFrame(*screen.window);
        const double ms = bench::msSince(start);
        times.push_back(ms);
        state.SetIterationTime(ms / 1000);
        whole.time(*screen.window);
        if (post->isSelfPraise == praised) {
            bench::fail(state, "the praise was not applied");
            break;
        }
    }
    bench::reportTimes(state, times, 4);
    whole.report(state, times);
}
BENCHMARK(BM_PraiseOn2000PostFeed)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::iterations(400));

void BM_PraiseCountOn2000PostFeed(benchmark::State& state) {
    FeedScreen screen;
    bench::drawFrame(*screen.window);
    std::vector<double> times;
    bench::WholeFrames whole;
    for (auto _ : state) {
        // Someone else praised a post in view: its count goes up, the list is reloaded and every
        // row keeps its height.
        auto shown = screen.feed->listTableView->indexPathsForVisibleRows();
        auto post = screen.feed->items[size_t(shown.front().row)].post;
        const double height = screen.feed->listTableView->contentSize().height;
        const auto start = std::chrono::steady_clock::now();
        post->pnum = std::to_string(std::stoll(post->pnum.value_or("0")) + 1);
        screen.feed->listTableView->reloadData();
        screen.window->layoutIfNeeded();
        bench::drawFrame(*screen.window);
        const double ms = bench::msSince(start);
        times.push_back(ms);
        state.SetIterationTime(ms / 1000);
        whole.time(*screen.window);
        if (screen.feed->listTableView->contentSize().height != height) {
            bench::fail(state, "a row's height changed");
            break;
        }
    }
    bench::reportTimes(state, times, 4);
    whole.report(state, times);
}
BENCHMARK(BM_PraiseCountOn2000PostFeed)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::iterations(400));

}  // namespace

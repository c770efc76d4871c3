// Row heights of the circle's feed: 1,000 varied posts (target: under 100 ms), and one more page
// merged into a feed grown to 2,000 posts with its rows measured (target: under 16 ms a page).
#include "circle/feed/JobCircleListCell.h"
#include "circle/topic/JobCircleTopicView.h"
#include "foundation/Base64.h"
#include "foundation/Value.h"
#include "ui/Screen.h"

#include <benchmark/benchmark.h>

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
    for (auto _ : state) {
        double total = 0;
        for (const auto& post : posts) total += JobCircleListCell::getCellHeightWithModel(*post);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_HeightsOf1000VariedPosts)->Unit(benchmark::kMillisecond);

void BM_PageMergedInto2000PostFeed(benchmark::State& state) {
    prepare();
    std::vector<std::shared_ptr<JobCircleModel>> feed;
    for (int i = 0; i < 2000; ++i) feed.push_back(JobCircleModel::initWithDictionary(variedPost(i)));
    std::vector<fd::Value> page;
    for (int i = 0; i < 20; ++i) page.push_back(variedPost(2000 + i));
    for (auto _ : state) {
        // One more page: the posts built and appended, and the new rows measured.
        auto grown = feed;
        double total = 0;
        for (const auto& dictionary : page) {
            grown.push_back(JobCircleModel::initWithDictionary(dictionary));
            total += JobCircleListCell::getCellHeightWithModel(*grown.back());
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_PageMergedInto2000PostFeed)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

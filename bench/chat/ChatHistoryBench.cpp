// The conversation screen scrolled back to a history of 2,000 messages: the next older page read
// from the table, put in front, laid out and the window's frame drawn (target: under 16 ms).
// Mean, 99th percentile and slowest.
#include "bench/support/Bench.h"
#include "bench/support/Frame.h"
#include "bench/support/Timings.h"
#include "chat/layout/IMUIMessageFrameModel.h"
#include "chat/model/IMChatInputParamModel.h"
#include "chat/model/IMUIMessageModel.h"
#include "chat/screen/IMChatViewController.h"
#include "foundation/AppFolders.h"
#include "foundation/RunLoop.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/tables/chat/IMDBMsgLogTableProxy.h"
#include "ui/Driver.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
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

constexpr size_t kShown = 2000;
constexpr int kStored = 2100;

// A history of the partner 600: texts of one to four lines, a message a minute.
void storeHistory() {
    auto db = IMPrivateDatabaseManageObject::create();
    for (int i = 1; i <= kStored; ++i) {
        std::string text;
        for (int k = 0; k <= i % 4; ++k) text += "您好，请问这个职位还在招人吗？我有三年的经验。";
        IMDBMsgLogObject row(IMDBMsgLogObject::Empty{});
        row.uid = std::string("600");
        row.msgid = std::to_string(100000 + i);
        row.content = IMUIMessageModel::createTextMsgXmlAccount(text, "w");
        row.isrecrived = i % 2 == 0;
        row.islocalmsg = false;
        row.postid = std::string();
        row.msg_timestamp = 1699900000 + i * 60;
        db->msgLogProxy->storeMsgLog(row);
    }
    db->msgLogProxy->refreshUserState();
}

struct ChatScreen {
    std::filesystem::path home = std::filesystem::temp_directory_path() / ("tessel-bench-chat-" + std::to_string(::getpid()));
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<IMChatViewController> screen;
    ChatScreen() {
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home);
        fd::AppFolders::shared().setHome(home.string());
        IMMemMgr::sharedInstance().uid.set(500);
        IMMemMgr::sharedInstance().username = std::string("老板");
        ui::Screen::main().setSize({320, 568});
        ui::Screen::main().setScale(2);
        window = ui::drive::resetForTesting();
        storeHistory();
        auto param = std::make_shared<IMChatInputParamModel>();
        param->uid = "600";
        param->account = std::string("王先生");
        screen = ui::make<IMChatViewController>();
        screen->contactObj = param;
        window->setRootViewController(ui::make<ui::NavigationController>(screen));
        ui::drive::settle();
        // Paged back to 2,000 shown messages (not measured), as after the server's first reply.
        screen->bFirstGetRemoteMsg = false;
        while (screen->allMessagesFrame.size() < kShown) screen->addMoreMsgArr();
        ui::drive::settle();
    }
    ~ChatScreen() {
        window->setRootViewController(nullptr);
        std::filesystem::remove_all(home);
    }
};

void BM_NextPageOf2000MessageHistory(benchmark::State& state) {
    ChatScreen chat;
    auto& screen = *chat.screen;
    auto& table = *screen.mTableView;
    std::vector<double> times;
    bench::WholeFrames whole;
    for (auto _ : state) {
        // At the top of the list, as when the person scrolled up for more, and drawn so.
        screen.bHasMore = false;
        table.setContentOffset({0, 0});
        chat.window->layoutIfNeeded();
        bench::drawFrame(*chat.window);
        const size_t before = screen.allMessagesFrame.size();
        const auto start = std::chrono::steady_clock::now();
        screen.addMoreMsgArr();
        chat.window->layoutIfNeeded();
        bench::drawFrame(*chat.window);
        const double ms = bench::msSince(start);
        times.push_back(ms);
        state.SetIterationTime(ms / 1000);
        whole.time(*chat.window);
        const size_t added = screen.allMessagesFrame.size() - before;
        if (added == 0) {
            bench::fail(state, "no older page");
            break;
        }
        // The page taken away again (not measured), so every page goes in front of 2,000.
        std::vector<ui::IndexPath> paths;
        for (size_t i = 0; i < added; ++i) paths.push_back({0, int(i)});
        screen.allMessagesFrame.erase(screen.allMessagesFrame.begin(), screen.allMessagesFrame.begin() + long(added));
        table.deleteRowsAtIndexPaths(paths);
    }
    bench::reportTimes(state, times, 16);
    whole.report(state, times);
}
BENCHMARK(BM_NextPageOf2000MessageHistory)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::iterations(200));

}  // namespace


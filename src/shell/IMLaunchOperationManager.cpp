/*
 * Keeps a launch picture on disk for each industry and shows the latest one over the window at
 * start. launchOperationLoaded stores the row and fetches or deletes the file; launchOperationInit
 * reads them back at a later start, so showing needs no network. A timer or a tap fades the
 * picture out. A tap and the entry to the desk may come in either order, and the link opens when
 * both flags are set. Callbacks that outlive a showing are told apart by generation_.
 */
#include "shell/IMLaunchOperationManager.h"

#include "foundation/Log.h"
#include "foundation/Timer.h"
#include "widgets/ImageDownloader.h"
#include "shell/IMOperationManager.h"
#include "storage/files/IMLocalFileManager.h"
#include "storage/managers/IMPublicDatabaseManageObject.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/tables/misc/IMOperationTabPrxoy.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"
#include "ui/Window.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

IMLaunchOperationManager& IMLaunchOperationManager::shareInstance() {
    static IMLaunchOperationManager manager;
    return manager;
}

std::string IMLaunchOperationManager::launchImageDirPath() {
    return IMLocalFileManager::imDocPath() + "/operation/launch/";
}

double IMLaunchOperationManager::showTimeOf(const std::optional<std::string>& text) {
    if (!text || text->empty())
        return kDefaultShowTime;
    // Signs, spaces and decimal points are refused as well: "5" gives 5 seconds, while "-5", "2.5"
    // and "0" all give the default of 3.
    for (char c : *text)
        if (c < '0' || c > '9')
            return kDefaultShowTime;
    const long long seconds = std::strtoll(text->c_str(), nullptr, 10);
    return seconds >= 1 ? double(seconds) : kDefaultShowTime;
}

// For example "a.png?showtime=5&isclick=1" leaves "a.png" in pic and picurl, "5" in showtime and
// "1" in isclick. Without a query both settings become empty, replacing whatever the operation
// held before.
void IMLaunchOperationManager::launchOperationDispose(IMOperatinDM& operation) {
    const std::string pic = operation.pic.value_or("");
    const auto q = pic.find('?');
    const std::string base = pic.substr(0, q);
    std::optional<std::string> showtime, isclick;
    if (q != std::string::npos) {
        const std::string query = pic.substr(q + 1);
        size_t start = 0;
        // The last part sets end to query.size(), so start becomes size + 1 and the loop ends. An
        // empty query makes one pass over an empty part.
        while (start <= query.size()) {
            size_t end = query.find('&', start);
            if (end == std::string::npos) end = query.size();
            const std::string part = query.substr(start, end - start);
            const auto eq = part.find('=');
            // Only parts with exactly one "=" count, so "showtime=5=6" is skipped. If a key is
            // repeated, the last value wins.
            if (eq != std::string::npos && part.find('=', eq + 1) == std::string::npos) {
                if (part.substr(0, eq) == "showtime") showtime = part.substr(eq + 1);
                if (part.substr(0, eq) == "isclick") isclick = part.substr(eq + 1);
            }
            start = end + 1;
        }
    }
    operation.pic = base;
    operation.picurl = base;
    operation.showtime = showtime;
    operation.isclick = isclick;
}

void IMLaunchOperationManager::launchOperationLoaded(std::shared_ptr<IMOperatinDM> operation) {
    if (!operation)
        return;
    // The query must go before the row is stored and compared, as picurl is matched without it and
    // the download uses the bare address.
    launchOperationDispose(*operation);
    auto db = IMOperationManager::shareInstance().publicDatabase();
    if (!db || !db->operationLaunchProxy)
        return;
    const int64_t industry = IMMemMgr::sharedInstance().userSelectedIndustryId;
    // Read before the insert, so that the comparison below is with the row of the previous load
    // and not with the new one.
    auto old = db->operationLaunchProxy->selectLaunchOperationInfoWithIndustry(industry);
    db->operationLaunchProxy->insertLaunchOperationRecord(*operation, industry);
    const std::string path = launchImageDirPath() + std::to_string(industry);
    // An operation that is switched off still has its row stored, but its picture is deleted. A
    // file that isn't there is no error for fs::remove, so nothing is logged then.
    if (!IMOperationManager::yesNo(operation->on)) {
        std::error_code ec;
        fs::remove(path, ec);
        if (ec) FD_LOG("%s", ec.message().c_str());
        return;
    }
    std::error_code ec;
    // The download is skipped only if the previous row was on, had the same address and its file
    // still exists. A lost file is therefore fetched again even when the address is unchanged.
    if (old && IMOperationManager::yesNo(old->on) && old->picurl == operation->picurl && old->pic &&
        fs::exists(launchImageDirPath() + *old->pic, ec))
        return;
    if (operation->pic && !operation->pic->empty())
        launchImageDownLoad(*operation->pic, path);
}

void IMLaunchOperationManager::launchImageDownLoad(const std::string& url, const std::string& path) {
    ImageDownloader::shared().load(url, nullptr, [url, path](std::shared_ptr<ui::Image> image) {
        // The old file is replaced only after a picture has arrived and been encoded, so a failed
        // download leaves it in place.
        if (!image)
            return;
        std::optional<std::vector<uint8_t>> data;
        // The format is chosen from the address, not from the data received; an address with none
        // of these endings in it stores nothing.
        if (url.find(".png") != std::string::npos)
            data = image->pngData();
        else if (url.find(".jpeg") != std::string::npos || url.find(".jpg") != std::string::npos)
            data = image->jpegData(1.0);
        if (!data) {
            FD_LOG("错误图片类型");
            return;
        }
        launchImageCreateOrReplace(path, *data);
    });
}

bool IMLaunchOperationManager::launchImageCreateOrReplace(const std::string& path, const std::vector<uint8_t>& data) {
    std::error_code ec;
    // The result is ignored on purpose: at the first download there is no old file, and
    // create_directories sets ec anew.
    fs::remove(path, ec);
    FD_LOG("%s", path.c_str());
    fs::create_directories(fs::path(path).parent_path(), ec);
    if (ec) {
        FD_LOG("%s", ec.message().c_str());
        return false;
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    return bool(out);
}

void IMLaunchOperationManager::launchOperationInit() {
    auto db = IMOperationManager::shareInstance().publicDatabaseToRead();
    if (!db || !db->operationLaunchProxy)
        return;
    auto row = db->operationLaunchProxy->selectLaunchOperationInfoLastDate();
    if (!row || !IMOperationManager::yesNo(row->on) || !row->pic)
        return;
    const std::string path = launchImageDirPath() + *row->pic;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return;
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto image = ui::Image::fromData(bytes);
    // The width is a divisor below, so a picture without a size must stop here.
    if (!image || image->size().width <= 0 || image->size().height <= 0)
        return;
    auto window = ui::Application::shared().window();
    if (!window)
        return;
    const auto bounds = ui::Screen::main().bounds();
    launchView_ = ui::make<ui::View>(bounds);
    launchView_->setAccessibilityLabel("launch_advertisement");  // the look lets it cover the loading view
    auto button = ui::Button::withType(ui::ButtonType::Custom);
    // The picture fills the width and keeps its proportions: 640 by 960 on a screen 320 wide
    // becomes 480 high. The background shows through below it.
    button->setFrame(ui::Rect{0, 0, bounds.size.width, image->size().height / image->size().width * bounds.size.width});
    button->setImage(image);
    button->setAccessibilityLabel("launch_picture");  // scenarios find it by this
    auto background = ui::make<ui::ImageView>(bounds);
    background->setImage(ui::Image::named(bounds.size.height >= 568 ? "launchBG169.png" : "launchBG43.png"));
    launchView_->addSubview(background);
    launchView_->addSubview(button);
    isLaunchVisible_ = true;
    window->addSubview(launchView_);
    window->bringSubviewToFront(launchView_.get());
    if (IMOperationManager::yesNo(row->isclick))
        button->addTarget(this, [](ui::Control&) { shareInstance().launchImageClicked(); }, ui::TouchUpInside);
    else
        button->setUserInteractionEnabled(false);
    // The timer remembers the number of its own showing, so one left from an earlier showing can't
    // remove a newer picture.
    const uint64_t generation = ++generation_;
    launchTimer_ = fd::Timer::scheduled(showTimeOf(row->showtime), false, [generation](fd::Timer&) {
        auto& self = shareInstance();
        if (generation == self.generation_)
            self.removeLaunchImageHander();
    });
}

void IMLaunchOperationManager::removeLaunchImageHander() {
    if (!launchView_)
        return;
    auto view = launchView_;
    const uint64_t generation = generation_;
    ui::View::animate(kFadeDuration, [view] { view->setAlpha(0); }, [view, generation](bool) {
        auto& self = shareInstance();
        view->removeFromSuperview();
        // The faded view is always taken off the window, but the shared state is cleared only if
        // it still belongs to that view and no reset or new showing came during the fade.
        if (generation != self.generation_ || self.launchView_ != view)
            return;
        self.isLaunchVisible_ = false;
        self.launchView_.reset();
    });
}

void IMLaunchOperationManager::launchImageClicked() {
    // Without this the timer could fire during the fade and start a second one.
    if (launchTimer_)
        launchTimer_->invalidate();
    removeLaunchImageHander();
    launchClicked = true;
    joinLaunchViewController();
}

void IMLaunchOperationManager::deskShow() {
    isEnterDesk = true;
    joinLaunchViewController();
}

void IMLaunchOperationManager::joinLaunchViewController() {
    if (!launchClicked || !isEnterDesk)
        return;
    // Both flags are cleared before the jump, so one tap opens the link once; the next jump needs
    // a new tap and a new deskShow.
    launchClicked = false;
    isEnterDesk = false;
    IMOperationManager::shareInstance().goToOperationActivityVC(IMOperationManager::kLaunch);
}

void IMLaunchOperationManager::resetForTesting() {
    if (launchTimer_)
        launchTimer_->invalidate();
    launchTimer_.reset();
    if (launchView_)
        launchView_->removeFromSuperview();
    launchView_.reset();
    isLaunchVisible_ = launchClicked = isEnterDesk = false;
    // Makes fades and timers that are still pending see a foreign generation and leave the new
    // state alone.
    ++generation_;
}

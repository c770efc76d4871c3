/*
 * Passes posting requests on to the installed manager, or notes them in a list when there is none
 * to take them. All entries share one process-wide state, which has no locking and so relies on
 * being used from a single thread.
 */
#include "storage/models/JobPublishEntry.h"

namespace {

// lastScreen is weak so that noting a request does not keep a closed screen alive; lock it before
// use.
struct EntryState {
    int64_t fromType = 0;
    JobPublishEntry::Manager manager;
    bool installed = false;
    std::vector<std::string> calls;
    std::weak_ptr<ui::ViewController> lastScreen;
};

EntryState& entryState() {
    static EntryState state;
    return state;
}

}  // namespace

int64_t JobPublishEntry::fromType() { return entryState().fromType; }

void JobPublishEntry::setFromType(int64_t from) {
    auto& state = entryState();
    state.fromType = from;
    // The code is stored in either case; only the note depends on the manager.
    if (!state.installed) state.calls.push_back("fromType:" + std::to_string(from));
}

void JobPublishEntry::loadPublishLimitedData(const std::shared_ptr<ui::ViewController>& screen) {
    auto& state = entryState();
    // Both tests matter: a manager may be installed with this entry left empty, and calling an
    // empty std::function throws. Such a call is recorded instead.
    if (state.installed && state.manager.loadPublishLimitedData) return state.manager.loadPublishLimitedData(screen);
    state.lastScreen = screen;
    state.calls.push_back("loadPublishLimitedData");
}

void JobPublishEntry::showBatchPublishViewController(const std::shared_ptr<ui::ViewController>& screen) {
    auto& state = entryState();
    if (state.installed && state.manager.showBatchPublishViewController)
        return state.manager.showBatchPublishViewController(screen);
    state.lastScreen = screen;
    state.calls.push_back("showBatchPublishViewController");
}

void JobPublishEntry::publishTemplateVersion() {
    auto& state = entryState();
    if (state.installed && state.manager.publishTemplateVersion) return state.manager.publishTemplateVersion();
    state.calls.push_back("publishTemplateVersion");
}

// Requests recorded earlier are not replayed; they stay in the list.
void JobPublishEntry::installManager(Manager manager) {
    auto& state = entryState();
    state.manager = std::move(manager);
    state.installed = true;
}

bool JobPublishEntry::hasManager() { return entryState().installed; }

std::vector<std::string>& JobPublishEntry::calls() { return entryState().calls; }

std::weak_ptr<ui::ViewController>& JobPublishEntry::lastScreen() { return entryState().lastScreen; }

void JobPublishEntry::resetForTesting() {
    auto& state = entryState();
    state.fromType = 0;
    state.calls.clear();
    state.lastScreen.reset();
}

// Leaves the code, the recorded calls and the last screen; resetForTesting clears those.
void JobPublishEntry::uninstallForTesting() {
    auto& state = entryState();
    state.manager = {};
    state.installed = false;
}

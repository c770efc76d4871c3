#include "Runner.h"

#include "AppRequests.h"
#include "DevicePosition.h"
#include "HomeLock.h"
#include "LocalPeers.h"
#include "Options.h"
#include "PrintableText.h"
#include "ScreenSession.h"
#include "Settings.h"
#include "SignalWatch.h"

#include "account/AccountSettings.h"
#include "net/HttpTransport.h"
#include "net/SentRequests.h"
#include "net/TicketCookie.h"
#include "net/WebPageFetcher.h"
#include "net/keys/OvCryptor.h"
#include "net/report/IMReport.h"
#include "connection/push/IMNotifyProxy.h"
#include "foundation/AppFolders.h"
#include "foundation/DateFormatter.h"
#include "hub/net/JobRequestKey.h"
#include "payment/net/PayQvCentre.h"
#include "peers/http/defaults/DefaultReplies.h"
#include "foundation/Log.h"
#include "foundation/RunLoop.h"
#include "shell/IMAppDelegate.h"
#include "shell/state/ServiceAddresses.h"
#include "ui/Application.h"
#include "ui/CallPrompt.h"
#include "ui/PaymentApps.h"
#include "ui/TextLayout.h"
#include "ui/WebView.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <memory>
#include <mutex>
#include <vector>

#include <filesystem>
#include <optional>
#include <thread>

namespace tessel {

namespace {

// Starts the local peers on a thread of its own. Nothing else touches them until finish() has
// joined the thread; from then on they are the main thread's.
class PeersStart {
public:
    PeersStart(LocalPeers& peers, const Settings& configured, const std::string& home)
        : thread_([this, &peers, configured, home] { started_ = peers.serve(configured, home, error_); })
    {
    }
    ~PeersStart()
    {
        if (thread_.joinable())
            thread_.join();
    }
    PeersStart(const PeersStart&) = delete;
    PeersStart& operator=(const PeersStart&) = delete;

    // Waits for the peers; false, and why, when one could not listen.
    bool finish(std::string& error)
    {
        if (thread_.joinable())
            thread_.join();
        if (!started_)
            error = error_;
        return started_;
    }

private:
    bool started_ = false;
    std::string error_;
    std::thread thread_;  // last, so it starts once the fields it writes exist
};

// Names each request the local peers did not serve on the error stream, on the main thread:
// told from a peer's thread, it writes at the loop's next pass (and once more at the end).
struct UnservedReport {
    const LocalPeers& peers;
    std::ostream& err;
    size_t written = 0;

    void write()
    {
        const auto lines = peers.unserved();
        for (; written < lines.size(); ++written)
            err << peer::kUnservedLineMark << lines[written] << std::endl;
    }
};

// Names each request the app sent that the table does not list on the error stream, on the
// main thread: told from the thread that sent it, it writes at the loop's next pass (and once
// more at the end).
struct UnlistedReport {
    std::ostream& err;
    std::mutex mutex;
    std::vector<std::string> lines;  // not written yet

    explicit UnlistedReport(std::ostream& stream) : err(stream) {}

    void add(std::string line)
    {
        std::lock_guard lock(mutex);
        lines.push_back(std::move(line));
    }
    void write()
    {
        std::vector<std::string> now;
        {
            std::lock_guard lock(mutex);
            now.swap(lines);
        }
        for (const auto& line : now)
            err << peer::kUnlistedLineMark << printable(line) << std::endl;
    }
};

// The HTTP layer's gate for as long as this lives, each refusal named on the error stream.
class GatedHosts {
public:
    GatedHosts(HostGate gate, std::ostream& err)
    {
        HttpTransport::shared().setHostGate(std::move(gate), [&err](const std::string& method, const std::string& url) {
            err << kRefusedLineMark << method << " " << printable(url.substr(0, 300)) << " (no setting names its host)"
                << std::endl;
        });
    }
    ~GatedHosts() { HttpTransport::shared().setHostGate(std::nullopt); }
    GatedHosts(const GatedHosts&) = delete;
    GatedHosts& operator=(const GatedHosts&) = delete;
};

}  // namespace

void Runner::applySettings(const Settings& settings)
{
    // Every address, once: each class that reaches a server reads its own from there.
    ServiceAddresses::shared().replace(settings.serviceAddresses());
    payqv::PayQvCentre::setCipher(settings.payCentreKey(), settings.payCentreIv());
    JobRequestKey::setWord(settings.requestKeyWord());
    OvCryptor::setPrivateKeyPassword(settings.privateKeyPassword());
    HttpTransport::shared().setMaxReplyBytes(settings.maxReplyBytes());
    std::string error;
    if (auto account = AccountSettings::readSettings(settings.toValue(), error))
        AccountSettings::shared().apply(*account);

    // Before the first shared database manager, so the reporter's table and first-install
    // mark come with it.
    IMReport::registerWithStorage();
    IMNotifyProxy::sharedInstance();
}

namespace {

std::atomic<double> endDeadline{0};
// The run's exit code as far as it is known: -1 while a scenario runs (or after it was cancelled).
std::atomic<int> knownCode{0};
// The first SIGINT or SIGTERM that came, or 0.
std::atomic<int> endSignal{0};

// The exit code the run ends with now: one a signal ended says so (128 and the signal) unless
// the run's own code is known, so a scenario cut short is never taken for one that passed.
int endCode(int ownCode) {
    const int known = knownCode, signal = endSignal;
    if (known >= 0) return known;
    return signal != 0 ? 128 + signal : ownCode;
}

void noteSignal(int signal) {
    int none = 0;
    endSignal.compare_exchange_strong(none, signal);
}

// A run's deadlines end with its local peers: what is left after them is the process's own end
// (static destructors, the sanitizers' leak check), which a deadline must not cut short. Each
// run that ends moves the generation on; a deadline fires only in the generation it was armed in.
std::mutex endMutex;
unsigned endGeneration = 0;
std::atomic<int> deadlinesWaiting{0};

// Ends the process after `seconds` unless the run's peers were gone before, with the code of
// that moment.
void armEndDeadline(double seconds) {
    unsigned generation;
    {
        std::lock_guard lock(endMutex);
        generation = endGeneration;
    }
    ++deadlinesWaiting;
    std::thread([seconds, generation] {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        std::lock_guard lock(endMutex);
        if (endGeneration == generation) {
            static const char message[] = "tessel: what the local peers were doing did not end in time; stopped without them\n";
            (void)!::write(STDERR_FILENO, message, sizeof message - 1);
            std::_Exit(endCode(0));
        }
        --deadlinesWaiting;
    }).detach();
}

void disarmEndDeadlines() {
    std::lock_guard lock(endMutex);
    ++endGeneration;
}

// The watched signal waiting for the process (blocked in every thread); SIGTERM when only the
// main thread's own (raised) one waits.
int pendingSignal() {
    sigset_t pending;
    sigemptyset(&pending);
    if (sigpending(&pending) == 0 && sigismember(&pending, SIGINT) == 1 && sigismember(&pending, SIGTERM) != 1)
        return SIGINT;
    return SIGTERM;
}

// Arms the deadline as soon as a signal waits, however long the main loop takes to read it (a
// loop starved by the peers' work); ends with the run.
class SignalDeadline {
public:
    SignalDeadline(const SignalWatch& signals, double seconds) {
        if (seconds > 0)
            thread_ = std::thread([this, &signals, seconds] {
                while (!done_) {
                    if (signals.waiting()) {
                        noteSignal(pendingSignal());
                        armEndDeadline(seconds);
                        return;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
            });
    }
    ~SignalDeadline() {
        done_ = true;
        if (thread_.joinable()) thread_.join();
    }

private:
    std::atomic<bool> done_{false};
    std::thread thread_;
};

}  // namespace

void Runner::endWithin(double seconds) { endDeadline = seconds; }

int Runner::endDeadlinesWaiting() { return deadlinesWaiting; }

int Runner::run(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                const std::function<void(const LocalPeers&)>& beforePeersStop)
{
    const int code = runWithPeers(argc, argv, out, err, beforePeersStop);
    disarmEndDeadlines();
    return code;
}

int Runner::runWithPeers(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                         const std::function<void(const LocalPeers&)>& beforePeersStop)
{
    std::string error;
    auto options = Options::parse(argc, argv, error);
    if (!options) {
        err << "tessel: " << error << '\n' << Options::usage();
        return 2;
    }
    if (options->help) {
        out << Options::usage();
        return 0;
    }
    if (options->log)
        fd::Log::setEnabled(true);
    ui::TextLayout::prepare();
    fd::DateFormatter::prepare();

    auto& folders = fd::AppFolders::shared();
    if (!options->home.empty())
        folders.setHome(options->home);
    if (folders.home().empty()) {
        err << "tessel: no home folder: HOME is not set; give --home DIR or set TESSEL_HOME\n";
        return 2;
    }
    // Everything given is checked before anything is written: a bad value leaves the home as it was.
    std::string configPath = options->config;
    const bool ownFile = configPath.empty();
    if (ownFile)
        configPath = (std::filesystem::path(folders.home()) / "tessel.json").string();
    std::optional<Settings> settings;
    if (std::error_code ec; !ownFile || std::filesystem::exists(configPath, ec)) {
        settings = Settings::load(configPath, error);
        if (!settings) {
            err << "tessel: " << error << '\n';
            return 2;
        }
    }
    ScreenSession screen;
    if (!screen.load(*options, err))
        return 2;
    std::optional<DevicePosition::Place> place;
    if (const std::string position = !options->position.empty()
                                         ? options->position
                                         : (settings ? settings->text(DevicePosition::kKey).value_or("") : "");
        !position.empty()) {
        place = DevicePosition::parse(position, error);
        if (!place) {
            err << "tessel: " << error << '\n';
            return 2;
        }
    }

    if (!fd::AppFolders::ensureFolder(folders.home())) {
        err << "tessel: cannot create the home folder " << folders.home() << '\n';
        return 1;
    }
    // Held until the run ends, taken before anything is written in the home.
    const HomeLock homeLock = HomeLock::take(folders.home(), error);
    if (!homeLock.held()) {
        err << "tessel: " << error << '\n';
        return 1;
    }
    for (const auto& folder : {folders.documents(), folders.caches(), folders.applicationSupport(),
                               folders.preferences(), folders.tmp()}) {
        std::error_code ec;
        if (!std::filesystem::is_directory(folder, ec)) {
            err << "tessel: cannot create " << folder << '\n';
            return 1;
        }
    }
    if (!settings) {
        settings.emplace();
        if (!settings->save(configPath, error)) {
            err << "tessel: " << error << '\n';
            return 1;
        }
    }
    FD_LOG("home %s, settings %s: %s", folders.home().c_str(), configPath.c_str(),
           fd::toJson(settings->withoutSecrets()).c_str());

    // The local peers start on a thread of their own, beside the font thread: their work is not
    // the app's, and the main thread only waits for it.
    LocalPeers peers;
    std::optional<PeersStart> peersStart;
    if (!options->noLocalPeers) {
        LocalPeers::removeLeftKeys(folders.home());
        peersStart.emplace(peers, *settings, folders.home());
    }

    if (peersStart) {
        // Every peer listens before the app starts, and so before its first request.
        if (!peersStart->finish(error)) {
            err << "tessel: " << error;
            if (error.find("cannot listen") != std::string::npos)
                err << " (is another program, or a tessel on another home, on that port? --no-local-peers "
                       "uses the configured servers as they are)";
            err << '\n';
            return 1;
        }
        // With the ports a port 0 got; the settings file keeps its 0.
        peers.trustAuthority();
        peers.connectPaymentKits();
        *settings = peers.settings();
        std::string where;
        for (const auto& address : peers.listening())
            where += (where.empty() ? "" : ", ") + address;
        err << "tessel: local peers on " << where << '\n';
        for (const auto& notice : peers.notices())
            err << "tessel: " << notice << '\n';
    }
    applySettings(*settings);
    // While the local peers run, each request the app sends to an address of the settings must
    // be one the table lists under a key pointing at that address, and the app reaches no host
    // the settings do not name: both read the addresses the app was given.
    auto unlisted = std::make_shared<UnlistedReport>(err);
    std::optional<SentRequests::ListenerId> requestWatch;
    if (peersStart)
        requestWatch = SentRequests::listen([served = ServiceAddresses::shared().table(), weak = std::weak_ptr<UnlistedReport>(unlisted)](
                                      const std::string& method, const std::string& url) {
            auto line = AppRequests::unlisted(served, method, url);
            auto report = weak.lock();
            if (!line || !report)
                return;
            report->add(std::move(*line));
            fd::RunLoop::main().post([weak] {
                if (auto report = weak.lock()) report->write();
            });
        });
    auto unserved = std::make_shared<UnservedReport>(UnservedReport{peers, err});
    peers.setOnUnserved([weak = std::weak_ptr<UnservedReport>(unserved)] {
        fd::RunLoop::main().post([weak] {
            if (auto report = weak.lock()) report->write();
        });
    });
    std::optional<GatedHosts> gated;
    if (peersStart)
        gated.emplace(peers.hostGate(ServiceAddresses::shared().table()), err);
    DevicePosition::apply(place, screen.scenarioGivesPositions());

    auto& loop = fd::RunLoop::main();
    SignalWatch::blockSignals({SIGINT, SIGTERM});
    knownCode = 0;
    endSignal = 0;
    screen.setOnKnownCode([](int code) { knownCode = code; });
    SignalWatch signals({SIGINT, SIGTERM}, [&loop, &screen](int signal) {
        FD_LOG("signal %d, stopping", signal);
        noteSignal(signal);
        screen.cancel();
        loop.stop();
    });
    if (!signals.isValid()) {
        err << "tessel: cannot watch for signals\n";
        return 1;
    }
    SignalDeadline signalDeadline(signals, endDeadline);
    screen.setStopWaiting([&signals] { return signals.waiting(); });
    // Web pages are fetched over the app's own HTTP engine while the app runs.
    ui::WebView::setPageLoader(std::make_shared<WebPageFetcher>());
    // A call the app asks for shows the system's prompt with its number.
    ui::CallPrompt::install();
    // A payment handed to WeChat or Alipay shows its app's screen, which a person answers.
    ui::PaymentApps::install();
    TicketCookie::shareWithWebViews(true);
    // The app's delegate lives as long as the run; the application holds it weakly.
    auto appDelegate = IMAppDelegate::create();
    ui::Application::shared().setDelegate(appDelegate);
    screen.start(*options, out, err);
    err << "tessel: running with home " << folders.home() << (screen.hasWindow() ? ", in a window" : ", headless")
        << " (Ctrl-C stops)\n";
    loop.run();
    screen.finish();
    // The screens go here, while what their teardown reaches still lives: left to the end of
    // the process, they would outlive the singletons made after the application object.
    ui::Application::shared().setKeyWindow(nullptr);
    ui::Application::shared().setWindow(nullptr);
    appDelegate.reset();
    ui::WebView::setPageLoader(nullptr);
    ui::CallPrompt::uninstall();
    ui::PaymentApps::uninstall();
    TicketCookie::shareWithWebViews(false);
    gated.reset();
    if (beforePeersStop) beforePeersStop(peers);
    peers.setOnUnserved(nullptr);
    if (requestWatch) SentRequests::stopListening(*requestWatch);
    unlisted->write();
    unserved->write();
    unserved.reset();
    ui::TextLayout::releaseFonts();
    err << "tessel: stopped\n";
    // What the app had to do is done; the local peers stop as `peers` goes, within the deadline.
    const int code = endCode(screen.exitCode());
    knownCode = code;
    if (const double seconds = endDeadline; seconds > 0) armEndDeadline(seconds);
    return code;
}

}  // namespace tessel

#include "Options.h"
#include "Settings.h"
#include "SignalWatch.h"

#include "foundation/AppFolders.h"
#include "foundation/Log.h"
#include "foundation/RunLoop.h"

#include <signal.h>

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv)
{
    // Before any thread exists, so every thread leaves these signals to the loop.
    tessel::SignalWatch::blockSignals({SIGINT, SIGTERM});

    std::string error;
    auto options = tessel::Options::parse(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "tessel: %s\n%s", error.c_str(), tessel::Options::usage().c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(tessel::Options::usage().c_str(), stdout);
        return 0;
    }
    if (options->log)
        fd::Log::setEnabled(true);

    auto& folders = fd::AppFolders::shared();
    if (!options->home.empty())
        folders.setHome(options->home);
    if (!fd::AppFolders::ensureFolder(folders.home())) {
        std::fprintf(stderr, "tessel: cannot create the home folder %s\n", folders.home().c_str());
        return 1;
    }
    for (const auto& folder : {folders.documents(), folders.caches(), folders.applicationSupport(),
                               folders.preferences(), folders.tmp()}) {
        if (!std::filesystem::is_directory(folder)) {
            std::fprintf(stderr, "tessel: cannot create %s\n", folder.c_str());
            return 1;
        }
    }

    std::string configPath = options->config;
    if (configPath.empty()) {
        configPath = (std::filesystem::path(folders.home()) / "tessel.json").string();
        std::error_code ec;
        if (!std::filesystem::exists(configPath, ec) && !tessel::Settings().save(configPath, error)) {
            std::fprintf(stderr, "tessel: %s\n", error.c_str());
            return 1;
        }
    }
    auto settings = tessel::Settings::load(configPath, error);
    if (!settings) {
        std::fprintf(stderr, "tessel: %s\n", error.c_str());
        return 2;
    }
    FD_LOG("home %s, settings %s: %s", folders.home().c_str(), configPath.c_str(),
           fd::toJson(settings->toValue()).c_str());

    auto& loop = fd::RunLoop::main();
    tessel::SignalWatch signals({SIGINT, SIGTERM}, [&loop](int signal) {
        FD_LOG("signal %d, stopping", signal);
        loop.stop();
    });
    if (!signals.isValid()) {
        std::fprintf(stderr, "tessel: cannot watch for signals\n");
        return 1;
    }
    std::fprintf(stderr, "tessel: running with home %s (Ctrl-C stops)\n", folders.home().c_str());
    loop.run();
    std::fprintf(stderr, "tessel: stopped\n");
    return 0;
}

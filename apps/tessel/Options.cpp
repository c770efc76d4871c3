/*
 * Turns the command line into an Options value and supplies the help text that describes it.
 * Parsing is one left-to-right pass in which two small helpers recognise an option and take its
 * value, so both spellings, "--home DIR" and "--home=DIR", go through the same path. The first bad
 * argument ends the pass with no Options and a message in `error`. Nothing is acted on here: even
 * --help only sets a flag, and arguments after it are still checked.
 */
#include "Options.h"

#include "DevicePosition.h"

#include <cstdlib>
#include <string_view>

namespace tessel {

std::optional<Options> Options::parse(int argc, const char* const* argv, std::string& error)
{
    Options options;
    // Starts at 1 because argv[0] is the program's name. A repeated option overwrites the earlier
    // value, so the last one wins.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i] ? argv[i] : "";
        // Call only after is(name) has matched: the second half takes whatever follows the name
        // and one more character as the value. In the two-word form it moves `i` on, so the loop
        // does not read the value as an option; a value starting with a dash is taken as it
        // stands.
        auto value = [&](std::string_view name, std::string& into) {
            if (arg == name) {
                if (i + 1 >= argc || !argv[i + 1] || !*argv[i + 1]) {
                    error = std::string(name) + " needs a value";
                    return false;
                }
                into = argv[++i];
                return true;
            }
            into = std::string(arg.substr(name.size() + 1));
            if (into.empty()) {
                error = std::string(name) + " needs a value";
                return false;
            }
            return true;
        };
        // The '=' check keeps longer words apart: "--home=x" matches "--home", but "--homely" does
        // not and ends as an unknown option.
        auto is = [&](std::string_view name) {
            return arg == name || (arg.size() > name.size() && arg.substr(0, name.size()) == name &&
                                   arg[name.size()] == '=');
        };
        if (is("--home")) {
            if (!value("--home", options.home))
                return std::nullopt;
        } else if (is("--config")) {
            if (!value("--config", options.config))
                return std::nullopt;
        } else if (is("--script")) {
            if (!value("--script", options.script))
                return std::nullopt;
        } else if (is("--window-scale")) {
            std::string text;
            if (!value("--window-scale", text))
                return std::nullopt;
            char* end = nullptr;
            options.windowScale = std::strtod(text.c_str(), &end);
            // `*end` refuses trailing text such as "2x". The range is tested as a negated "inside"
            // so that NaN, which fails both comparisons, is refused too.
            if (!end || *end || !(options.windowScale >= 1 && options.windowScale <= 4)) {
                error = "--window-scale takes a number from 1 to 4";
                return std::nullopt;
            }
        } else if (is("--position")) {
            if (!value("--position", options.position))
                return std::nullopt;
            // Parsed here only to refuse a bad position early; the options keep the text, not the
            // parsed result.
            if (!DevicePosition::parse(options.position, error)) {
                error = "--position: " + error;
                return std::nullopt;
            }
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--no-local-peers") {
            options.noLocalPeers = true;
        } else if (arg == "--log") {
            options.log = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else {
            error = "unknown option " + std::string(arg);
            return std::nullopt;
        }
    }
    return options;
}

std::string Options::usage()
{
    // Written by hand, so an option added to parse() needs its line here too.
    return "usage: tessel [--home DIR] [--config FILE] [--no-local-peers] [--headless]\n"
           "              [--script FILE|-] [--window-scale N] [--position LAT,LON[,ADDRESS]]\n"
           "              [--log] [--help]\n"
           "  --home DIR     the app's home folder (default: $TESSEL_HOME, else ~/.tessel)\n"
           "  --config FILE  server addresses as JSON (default: <home>/tessel.json,\n"
           "                 written with the local-peer defaults when missing)\n"
           "  --no-local-peers  start no local peers; use the configured servers as they are\n"
           "  --headless     no window, even with a display (without DISPLAY or\n"
           "                 WAYLAND_DISPLAY there is none anyway)\n"
           "  --script FILE  run the scenario's steps against the app (- reads standard\n"
           "                 input); exits 3 when a step fails\n"
           "  --window-scale N  window pixels per point (default: 2 when it fits, else 1)\n"
           "  --position LAT,LON[,ADDRESS]  where the device is (degrees; the street address\n"
           "                 reverse geocoding answers); default: the settings' \"position\",\n"
           "                 else location services are switched off (unless the scenario\n"
           "                 gives positions)\n"
           "  --log          switch the debug log on\n"
           "  --help         show this text\n"
           "Runs until interrupted (Ctrl-C), the window is closed, or a scenario stops it.\n";
}

}  // namespace tessel

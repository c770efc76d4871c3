/*
 * Supplies a small application for scenario tests to drive: a delegate that builds a window around
 * a navigation controller with the login screen at its root, and logs its lifecycle, push and URL
 * callbacks as text. Launch has to run first, since it creates the window and the screen that the
 * public pointers expose. The screen's controls are created when its view loads and are null
 * before that. Tests read the outcome from these public members instead of searching the view
 * tree.
 */
#pragma once

#include "foundation/DelayedCall.h"
#include "ui/Application.h"
#include "ui/ApplicationDelegate.h"
#include "ui/ApplicationHost.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/Switch.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

#include <string>
#include <vector>

// A screen that keeps the toolkit's own type name, so it goes by its C++ class name.
class WelcomeScreen : public ui::ViewController {};

// A small screen built from the toolkit: a name field, a "Log in" button that greets the
// typed name 2 s later, a switch, a "More" button that pushes the welcome screen, a list,
// and a "Hidden" button under an opaque cover.
class LoginScreen : public ui::ViewController {
public:
    std::string typeName() const override { return "LoginScreen"; }
    void viewDidLoad() override {
        auto v = view();
        v->setBackgroundColor(ui::Color::white(1));
        field = ui::make<ui::TextField>(ui::Rect(20, 100, 280, 40));
        field->setAccessibilityLabel("name");
        v->addSubview(field);
        auto button = ui::make<ui::Button>();
        button->setTitle("Log in");
        button->setFrame(ui::Rect(20, 160, 280, 44));
        button->addTarget(this, [this](ui::Control&) {
            ++loginTaps;
            // Queued under this screen as its target, so the destructor can cancel it. The field
            // is read when the delay ends, not at the tap, so text typed in between shows up in
            // the greeting.
            fd::performAfterDelay(this, 2, [this] { greeting->setText("Welcome, " + field->text()); });
        }, ui::TouchUpInside);
        v->addSubview(button);
        greeting = ui::make<ui::Label>(ui::Rect(20, 220, 280, 30));
        v->addSubview(greeting);
        toggle = ui::make<ui::Switch>();
        toggle->setFrame(ui::Rect(20, 270, 51, 31));
        v->addSubview(toggle);
        auto more = ui::make<ui::Button>();
        more->setTitle("More");
        more->setFrame(ui::Rect(100, 270, 100, 31));
        more->addTarget(this, [this](ui::Control&) {
            // Needs the screen to sit inside a navigation controller, as the delegate below
            // arranges; the pointer is used unchecked.
            navigationController()->pushViewController(std::make_shared<WelcomeScreen>(), true);
        }, ui::TouchUpInside);
        v->addSubview(more);
        list = ui::make<ui::ScrollView>(ui::Rect(0, 310, 320, 60));
        list->setAccessibilityLabel("list");
        // 600 of content in a frame 60 high leaves 540 to scroll vertically; the widths are equal,
        // so there is nothing to scroll sideways.
        list->setContentSize({320, 600});
        v->addSubview(list);
        auto hidden = ui::make<ui::Button>();
        hidden->setTitle("Hidden");
        hidden->setFrame(ui::Rect(20, 400, 280, 44));
        v->addSubview(hidden);
        // Added after the button so that it lies on top. It spans y 380 to 480, which takes in the
        // whole button at 400 to 444.
        auto cover = ui::make<ui::View>(ui::Rect(0, 380, 320, 100));
        cover->setBackgroundColor(ui::Color::white(0.5));
        v->addSubview(cover);
    }
    // The delayed greeting holds a raw pointer to this screen. Without the cancel, a screen
    // destroyed within 2 s of a tap would be called after its end.
    ~LoginScreen() override { fd::cancelPreviousPerformRequests(this); }

    std::shared_ptr<ui::TextField> field;
    std::shared_ptr<ui::Label> greeting;
    std::shared_ptr<ui::Switch> toggle;
    std::shared_ptr<ui::ScrollView> list;
    // Goes up at the tap itself, so a tap can be checked before the greeting appears.
    int loginTaps = 0;
};

// Records every call with the application state it was made in ("name@state").
class TestAppDelegate : public ui::ApplicationDelegate {
public:
    bool applicationDidFinishLaunchingWithOptions(ui::Application& app, const fd::Value& options) override {
        // Noted before any window work, so this entry comes ahead of whatever showing the window
        // may bring.
        note("launch", app);
        launchOptions = options;
        window = ui::make<ui::Window>(ui::Screen::main().bounds());
        // Kept under its own type as well as handed to the navigation controller, so tests reach
        // its fields without a cast.
        screen = std::make_shared<LoginScreen>();
        window->setRootViewController(std::make_shared<ui::NavigationController>(screen));
        app.setWindow(window);
        window->makeKeyAndVisible();
        return true;
    }
    void applicationWillResignActive(ui::Application& app) override { note("resign", app); }
    void applicationDidEnterBackground(ui::Application& app) override { note("background", app); }
    void applicationWillEnterForeground(ui::Application& app) override { note("foreground", app); }
    void applicationDidBecomeActive(ui::Application& app) override { note("active", app); }
    void applicationWillTerminate(ui::Application& app) override { note("terminate", app); }
    void applicationDidReceiveMemoryWarning(ui::Application& app) override { note("memory", app); }
    void applicationDidRegisterForRemoteNotificationsWithDeviceToken(ui::Application& app,
                                                                     const std::string& token) override {
        note("token", app);
        // The parameter hides the member of the same name, hence the explicit this.
        this->token = token;
    }
    void applicationDidFailToRegisterForRemoteNotificationsWithError(ui::Application& app,
                                                                     const std::string& error) override {
        note("token-error", app);
        this->error = error;
    }
    void applicationDidReceiveRemoteNotification(ui::Application& app, const fd::Value& payload) override {
        note("push " + payload.value("type", std::string()), app);
    }

    bool applicationHandleOpenURL(ui::Application& app, const std::string& url) override {
        note("url " + url, app);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: "tjob:x" gives true, "xtjob:" gives false. The address is logged either way.
        return url.rfind("tjob:", 0) == 0;
    }

    void note(const std::string& what, ui::Application& app) {
        calls.push_back(what + "@" + ui::ApplicationHost::stateName(app.applicationState()));
    }

    // In call order. Nothing here clears it, so a test interested in later calls alone must clear
    // it or remember its size.
    std::vector<std::string> calls;
    fd::Value launchOptions;
    std::string token, error;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<LoginScreen> screen;
};

#pragma once

#include "storage/models/IMOperatinDM.h"
#include "storage/models/JobModels.h"
#include "ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>

// What the circle's screens need of the app shell and of screens built elsewhere; the shell
// installs them at launch. Unset, the action does nothing.
struct CircleSeams {
    using OperationBlock = std::function<void(std::shared_ptr<IMOperatinDM>, bool)>;
    // The circle's operation (the banner).
    std::function<void(OperationBlock)> loadCircleOperate;
    // An operation's page.
    std::function<void(std::shared_ptr<IMOperatinDM>)> openOperationPage;
    // An in-app link with the operation it came from.
    std::function<void(const std::string& url, std::shared_ptr<IMOperatinDM>)> jump;
    // A post's detail (fromType 0 feed, 1 private letter, 2 my praises and comments); by id when there is no post.
    std::function<std::shared_ptr<ui::ViewController>(std::shared_ptr<JobCircleModel>, const std::string& stateid,
                                                      int fromType)>
        detailScreen;
    std::function<std::shared_ptr<ui::ViewController>()> publishScreen;
    // A fresh location fix for what is about to be sent.
    std::function<void()> startUserLocation;
    std::function<std::shared_ptr<ui::ViewController>(double latitude, double longitude)> mapScreen;

    static CircleSeams& shared();
};

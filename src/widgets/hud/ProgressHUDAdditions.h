#pragma once

#include "ui/ProgressHUD.h"

#include <memory>
#include <optional>
#include <string>

// Short hints on the platform's progress HUD: a text with an icon that hides itself after
// 1.2 s, and a dimmed text HUD that the caller hides. A nil view means the key window.
class ProgressHUDAdditions {
public:
    static constexpr double kHintDuration = 1.2;

    static std::shared_ptr<ui::ProgressHUD> showDetailsTextIconView(const std::string& text,
                                                                    const std::optional<std::string>& details,
                                                                    const std::string& icon, ui::View* view);
    static std::shared_ptr<ui::ProgressHUD> showErrorDetailsTextToView(const std::string& text,
                                                                       const std::optional<std::string>& details,
                                                                       ui::View* view);
    static std::shared_ptr<ui::ProgressHUD> showSuccessDetailsTextToView(const std::string& text,
                                                                         const std::optional<std::string>& details,
                                                                         ui::View* view);
    static std::shared_ptr<ui::ProgressHUD> showMessagToView(const std::string& text, ui::View* view);
};

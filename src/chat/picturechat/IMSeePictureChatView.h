#pragma once

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

#include <any>
#include <memory>

class JobResumeModel;

// The card of one job seeker in the picture chat: photo, status tag, name, sex and age,
// business district and distance, expected position and the greet button. The first card a
// logged-in user sees shows a guide over the window, once per install.
class IMSeePictureChatView : public ui::View {
public:
    static constexpr const char* kGuideShownKey = "ShowSeePictureChat";

    static std::shared_ptr<IMSeePictureChatView> create(const ui::Rect& frame = ui::Rect());
    std::string typeName() const override { return "IMSeePictureChatView"; }

    std::any data;
    double scale = 1;
    std::shared_ptr<ui::Button> hiButton;
    std::shared_ptr<ui::Label> statusLabel;
    std::shared_ptr<ui::Label> locationLabel;
    std::shared_ptr<ui::ImageView> statusImageView;
    std::shared_ptr<ui::ImageView> locationImageView;
    std::shared_ptr<ui::ImageView> pictureImageView;
    std::shared_ptr<ui::View> launchView;
    std::shared_ptr<ui::Label> topLabel;
    std::shared_ptr<ui::Label> midLabel;
    std::shared_ptr<ui::Label> bottomLabel;

    // Keeps any object; a resume fills and lays out the card.
    void setData(std::any object);
    void setScale(double s);

    // The distance text shown for a resume's "dis".
    static std::string distanceText(const std::optional<std::string>& dis);
    // Tests: the guide shows again in this run.
    static void resetGuideForTesting();

private:
    void build();
    void fill(JobResumeModel& resume);
    void showGuide();
};

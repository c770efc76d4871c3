/*
 * Declares a picture-code card that is ready for use only when made by its static builder, since
 * the constructor lays out the controls but leaves vcodekey, mkView and the field's delegate
 * unset.
 */
#pragma once
#include "account/binding/JobMonkeyKingProxy.h"
#include "base/screen/IMTextField.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"
#include <memory>
#include <string>

class JobMonkeyKingView;

// The picture-code card the passport asks for when binding codes are asked too often.
class JobMonkeyKingImageCodeView : public ui::View, public ui::TextFieldDelegate {
public:
    static std::shared_ptr<JobMonkeyKingImageCodeView> showImageCodeViewFromSuperViewMkViewVcodekey(
        ui::View& superview, const std::shared_ptr<JobMonkeyKingView>& mkView, const std::string& vcodekey);

    JobMonkeyKingImageCodeView();
    std::string typeName() const override { return "JobMonkeyKingImageCodeView"; }

    // Used both to fetch the picture and to send the typed text, so the two belong together; set
    // it before loadImage.
    std::string vcodekey;
    // Weak, so this card does not keep the binding card alive; lock it before each use.
    std::weak_ptr<JobMonkeyKingView> mkView;
    std::shared_ptr<IMTextField> textImageCode;
    std::shared_ptr<ui::ImageView> imageView;
    std::shared_ptr<ui::Label> feedbackLabel;
    std::shared_ptr<ui::Button> deleteBtn, cancelBtn, confirmBtn;
    // Null once dismiss has run.
    std::unique_ptr<JobMonkeyKingProxy> proxy;

    void appearFeedbackMsg(const std::string& text);
    void dismiss();
    void loadImage();
    void confirmBtnClicked();
    void cancelBtnClicked();
    bool textFieldShouldReturn(ui::TextField& field) override;
};

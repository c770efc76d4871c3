#pragma once
#include "base/screen/IMTextField.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/View.h"
#include <memory>
#include <string>

// The picture-code dialog: a dimmed full-screen layer with a box holding the picture, a field
// for its characters, a confirm and a close button. It only shows and collects; it keeps the
// key of the picture on display. Starts hidden.
class IMImageCheckView : public ui::View {
public:
    explicit IMImageCheckView(const ui::Rect& frame);
    std::string typeName() const override { return "IMImageCheckView"; }

    std::shared_ptr<ui::ImageView> imageView;
    std::shared_ptr<ui::Button> okeyBtn, cancelBtn;
    std::shared_ptr<IMTextField> codeField;
    std::string imageKey;

    void show();
    void hide();
    void keyboardWillChangeFrame(const fd::Value& userInfo);
    void touchesBegan(const ui::Touch& touch) override;

    ui::View& box() const { return *box_; }
    ui::Rect restingBoxFrame() const;

private:
    std::shared_ptr<ui::View> box_;
};

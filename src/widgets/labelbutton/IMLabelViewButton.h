#pragma once

#include "ui/ImageView.h"
#include "ui/Label.h"

#include <any>
#include <memory>
#include <string>
#include <vector>

class IMLabelViewButtonRepelGroup;
class IMLabelViewButtonNotRepelGroup;

// A tappable tag: a centred caption over a background image, normal or selected.
class IMLabelViewButton : public ui::View {
public:
    explicit IMLabelViewButton(const std::string& text);
    ~IMLabelViewButton() override;
    std::string typeName() const override { return "IMLabelViewButton"; }
    std::string displayedText() const override { return textlabel->text(); }

    std::shared_ptr<ui::Label> textlabel;
    std::shared_ptr<ui::ImageView> defaultBGImageView;
    std::shared_ptr<ui::ImageView> selectBGImageView;
    ui::Color defaultFontColor;
    ui::Color selectFontColor;
    std::string defaultText;
    std::string selectText;
    std::any args;
    // Changing it directly does not restyle the button; the groups do.
    bool selected = false;

    IMLabelViewButtonRepelGroup* repelButtonGroup() const { return repelGroup_; }
    IMLabelViewButtonNotRepelGroup* notRepelButtonGroup() const { return notRepelGroup_; }
    // Stores the group (not owned) and joins its buttons.
    void setRepelButtonGroup(IMLabelViewButtonRepelGroup* group);
    void setNotRepelButtonGroup(IMLabelViewButtonNotRepelGroup* group);
    void labelViewClickHander();
    // Backgrounds and caption colour for the current `selected`.
    void applySelectedLook();

    void layoutSubviews() override;

private:
    friend class IMLabelViewButtonGroup;
    IMLabelViewButtonRepelGroup* repelGroup_ = nullptr;
    IMLabelViewButtonNotRepelGroup* notRepelGroup_ = nullptr;
};

class IMLabelViewButtonGroupDelegate {
public:
    virtual ~IMLabelViewButtonGroupDelegate() = default;
    virtual void selectChanged() {}
};

// Owns its buttons and lays them out in a grid; the screen keeps the group alive.
class IMLabelViewButtonGroup {
public:
    virtual ~IMLabelViewButtonGroup();
    std::vector<std::shared_ptr<IMLabelViewButton>> labelViewButtons;
    std::weak_ptr<IMLabelViewButtonGroupDelegate> delegate;

    void addButtonToGroup(const std::shared_ptr<IMLabelViewButton>& button);
    // k buttons per line between the margins, all one width; the buttons must already lie
    // in one container.
    void layoutButtonsWithCountInLine(int countInLine, float left, float right, float height, float hSpace,
                                      float vSpace);

protected:
    void tellChanged();
};

// Single choice: a tap selects its button.
class IMLabelViewButtonRepelGroup : public IMLabelViewButtonGroup {
public:
    IMLabelViewButton* selectButton() const;
    void setSelectButton(const IMLabelViewButton* button);
};

// Multiple choice: each tap toggles its button.
class IMLabelViewButtonNotRepelGroup : public IMLabelViewButtonGroup {
public:
    std::vector<IMLabelViewButton*> selectedButton() const;
    void updateSelectState(IMLabelViewButton* button);
};

#pragma once

#include "storage/models/JobResumeCellModel.h"
#include "widgets/buttons/IMButtons.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ui {
class Button;
class Label;
}

// The row the recruiting lists share: a bold title, one or two grey lines under it and a
// separator at the bottom. Subclasses add their own children and layout in createdChildren and
// makeConstraints, running the base's first; make them with create<T>().
class JobBaseResumeCell : public IMTableViewCell {
public:
    explicit JobBaseResumeCell(const std::string& reuseIdentifier);
    std::string typeName() const override { return "JobBaseResumeCell"; }

    template <class T>
    static std::shared_ptr<T> create(const std::string& reuseIdentifier) {
        auto cell = std::make_shared<T>(reuseIdentifier);
        cell->createdChildren();
        cell->makeConstraints();
        return cell;
    }

    std::shared_ptr<JobResumeCellModel> cellData;
    double cellHeight = 75.0;

    std::shared_ptr<ui::Label> titleLabel, firstLabel, secondLabel;
    std::shared_ptr<ui::View> lineView;

    virtual void createdChildren();
    virtual void makeConstraints();
    void setCellData(std::shared_ptr<JobResumeCellModel> data);

    double lineLeft() const { return lineLeft_; }
    double textLeft() const { return textLeft_; }
    double textRightSpace() const { return textRight_; }
    // The separator's left inset; the screen width hides it.
    void setLineLeft(double value);
    void setTextLeft(double value);
    void setTextRight(double value);

    // The short form of a row's date: "MM-dd" this year, "yyyy-MM-dd" before; "今天" is
    // today's "MM-dd"; 13- and 10-digit time stamps are read as milliseconds and seconds.
    static std::optional<std::string> getTimeString(const std::optional<std::string>& text);

    // The height of one line of text in a font (that of "高度").
    static double lineHeight(const ui::Font& font);

    void layoutSubviews() override;

protected:
    // Places the base's children from the stored insets and the row's title top and width.
    virtual void layoutChildren();
    double titleTop_ = 8.5;
    double titleWidth_ = 0;

    // The grey, right-aligned label of a row's time, added to the content view.
    std::shared_ptr<ui::Label> addTimeLabel();
    // A picture button that runs TAP, added to the content view.
    std::shared_ptr<ui::Button> addCallButton(std::function<void()> tap);
    // The time label at the right of the line at TOP, the call button (its picture's size, returned)
    // in the bottom right corner.
    ui::Size placeTimeAndCall(ui::Label& time, double top, ui::Button& call);

private:
    double lineLeft_ = 15.0, textLeft_ = 15.0, textRight_ = 15.0;
};

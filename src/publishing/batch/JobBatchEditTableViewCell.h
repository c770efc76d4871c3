#pragma once

#include "base/screen/IMTextField.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextView.h"
#include "widgets/buttons/IMButtons.h"

#include <memory>
#include <string>

class JobBatchModel;
namespace fd {
class Timer;
}

// Told when the row's text view begins editing.
class JobBatchEditDelegate {
public:
    virtual ~JobBatchEditDelegate() = default;
    virtual void isTextViewEdit() {}
};

// A row of the shop-information form: a one-line field, a multi-line view with a placeholder
// label, or a read-only value for chooser rows. Typed text goes straight into the row model's
// `jobinfo`. Made for one row model and shown once. Main thread.
class JobBatchEditTableViewCell : public IMTableViewCell,
                                  public ui::TextFieldDelegate,
                                  public ui::TextViewDelegate {
public:
    static constexpr double kBandHeight = 43;
    static constexpr double kEndEditingDelay = 0.1;

    static std::shared_ptr<JobBatchEditTableViewCell> create(const std::string& reuseIdentifier);
    explicit JobBatchEditTableViewCell(const std::string& reuseIdentifier);
    ~JobBatchEditTableViewCell() override;
    std::string typeName() const override { return "JobBatchEditTableViewCell"; }

    void initWithData(const std::shared_ptr<JobBatchModel>& data);
    // The field's text for a row edited in place, else "".
    std::string inputText() const;

    std::shared_ptr<JobBatchModel> itemData;
    std::weak_ptr<JobBatchEditDelegate> delegate;
    std::shared_ptr<ui::Label> nameLabel, infoViewLabel, infoLabel;
    std::shared_ptr<IMTextField> infoField;
    std::shared_ptr<ui::TextView> infoView;
    std::shared_ptr<ui::ImageView> rightImage;

    bool textFieldShouldReturn(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    void textViewDidBeginEditing(ui::TextView& view) override;
    void textViewDidChange(ui::TextView& view) override;
    void delayToEndEditing();

private:
    std::shared_ptr<JobBatchEditTableViewCell> self();
    std::shared_ptr<fd::Timer> endEditing_;
};

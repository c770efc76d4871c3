#pragma once

#include "ui/View.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class PickerView;

class PickerViewDataSource {
public:
    virtual ~PickerViewDataSource() = default;
    virtual int numberOfComponentsInPickerView(PickerView&) = 0;
    virtual int numberOfRowsInComponent(PickerView&, int component) = 0;
};

class PickerViewDelegate {
public:
    virtual ~PickerViewDelegate() = default;
    virtual std::optional<std::string> titleForRow(PickerView&, int row, int component) { return std::nullopt; }
    virtual void didSelectRow(PickerView&, int row, int component) {}
    // The height of a component's rows; none keeps the picker's own.
    virtual std::optional<double> rowHeightForComponent(PickerView&, int component) { return std::nullopt; }
};

// Spinning wheels side by side, one per component; the row in the middle is the selected one.
// A finger dragging a wheel up by one row height moves it one row on; a tap above or below the
// middle turns it to that row. Either way the delegate hears didSelectRow.
class PickerView : public View {
public:
    static constexpr double kRowHeight = 32;

    PickerView();
    explicit PickerView(const Rect& frame);
    std::string typeName() const override { return "PickerView"; }

    std::weak_ptr<PickerViewDataSource> dataSource;
    std::weak_ptr<PickerViewDelegate> delegate;

    void reloadAllComponents();
    int numberOfComponents() const { return int(rows_.size()); }
    int numberOfRowsInComponent(int component) const;
    // -1 for a component without rows.
    int selectedRowInComponent(int component) const;
    // Selects without telling the delegate (out-of-range rows are ignored).
    void selectRow(int row, int component, bool animated);
    // The title the delegate gives (empty without one).
    std::string titleForRow(int row, int component);
    // What a person does: turns the wheel to the row and the delegate hears of it.
    void spinToRow(int row, int component);
    // The component's row height: the delegate's, else kRowHeight.
    double rowHeightForComponent(int component) const;

    void touchesBegan(const Touch& t) override;
    void touchesEnded(const Touch& t) override;
    void drawContent(cairo_t* cr) const override;
    void addDrawnState(DrawnState& state) const override;
    Rect contentExtent() const override;

private:
    int componentAt(double x) const;
    void ensureLoaded();
    std::vector<int> rows_;
    std::vector<int> selected_;
    bool loaded_ = false;
};

}  // namespace ui

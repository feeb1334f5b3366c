#pragma once
#include <functional>
#include <string>
#include <unordered_map>

#include "ui/control.h"

namespace ui {

// A common-controls list view in report view with one column, the row's
// caption as its header, and any number of selected rows. Rows and columns
// are numbered from 1. Each row carries a text and a tag; the tag lives
// beside the control, keyed by the row's item data, and goes with the row.
class ListView : public ControlClass<ListView> {
  public:
    static constexpr const char* kTypeName = "ListView";
    static PropertyTable<ListView> Properties();

    ListView(Form& form, const ControlRow& row) : ControlClass(form, row) {}

    int Count() const;
    // Appends a row after the last one, with its tag; its number, or 0 when
    // it failed.
    int Add(const std::string& text, const std::string& tag = {});
    std::string Text(int row) const;
    std::string Tag(int row) const;
    bool SetTag(int row, const std::string& tag);
    bool Selected(int row) const;
    bool SetSelected(int row, bool selected);
    // Selects every row; the current row stays as it was.
    bool SelectAll();
    bool Remove(int row);
    void Clear();
    // The current row (the one with the focus rectangle), or 0 when none.
    int Current() const;
    bool SetCurrent(int row);

    int ColumnCount() const;
    std::optional<float> ColumnWidth(int column) const; // twips
    bool SetColumnWidth(int column, float twips);
    // Makes the last column fill the rest of the list's width.
    void AutoSizeLastColumn();

    // A key released while the list has the focus: key code and the shift
    // state (1 shift, 2 control, 4 alt).
    std::function<void(int key, int shift)> OnKeyUp;
    // Files and folders dropped from the shell. The drop is borrowed: the list
    // ends it when the handler returns.
    std::function<void(HDROP drop)> OnDropFiles;

  protected:
    bool Create(HWND parent, int id) override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    int DefaultBackIndex() const override { return COLOR_WINDOW; }

  private:
    LPARAM KeyOf(int row) const;

    std::unordered_map<LPARAM, std::string> tags_;
    LPARAM nextKey_ = 1;
};

} // namespace ui

#pragma once
#include <map>
#include <string>

#include "ui/control.h"
#include "ui/form.h"

// A control of any type name and no window, whose properties are a map by
// name, item paths included ("Bands.Item(2).NewRow"). It stands in for the
// control types that neither window has (cool bars, sliders, dividers,
// explorer views), beside the real controls of a test form. Like a real
// control it answers only while its form is loaded; a set takes any value for
// a property it has and fails for one it lacks.
class TestControl : public ui::Control {
  public:
    TestControl(ui::Form& form, std::string typeName, std::string name, int index,
                const std::map<std::string, ui::PropertyValue>& properties);
    const char* TypeName() const override { return typeName_.c_str(); }

    // Makes one and adds it at the end of the form's controls.
    static TestControl& AddTo(ui::Form& form, std::string typeName, std::string name, int index,
                              const std::map<std::string, ui::PropertyValue>& properties);

  protected:
    bool Create(HWND, int) override { return true; }
    ui::Got GetProperty(const ui::PropertyPath& path) const override;
    bool SetProperty(const ui::PropertyPath& path, const ui::PropertyValue& value) override;

  private:
    std::string typeName_;
    std::map<std::string, ui::PropertyValue> properties_; // by the path in lower case
};

#include "test_control.h"

#include <memory>
#include <stdexcept>

namespace {

std::string Key(const std::string& name) {
    const auto path = ui::ParsePropertyPath(name);
    if (!path)
        throw std::invalid_argument("not a property name: " + name);
    return ui::PathText(*path);
}

} // namespace

TestControl::TestControl(ui::Form& form, std::string typeName, std::string name, int index,
                         const std::map<std::string, ui::PropertyValue>& properties)
    : Control(form, std::move(name), index), typeName_(std::move(typeName)) {
    for (const auto& [property, value] : properties)
        properties_[Key(property)] = value;
}

TestControl& TestControl::AddTo(ui::Form& form, std::string typeName, std::string name, int index,
                                const std::map<std::string, ui::PropertyValue>& properties) {
    return static_cast<TestControl&>(form.Adopt(std::make_unique<TestControl>(
        form, std::move(typeName), std::move(name), index, properties)));
}

ui::Got TestControl::GetProperty(const ui::PropertyPath& path) const {
    const auto found = properties_.find(ui::PathText(path));
    if (found == properties_.end())
        return Control::GetProperty(path);
    if (!Owner().Loaded())
        return std::nullopt;
    return found->second;
}

bool TestControl::SetProperty(const ui::PropertyPath& path, const ui::PropertyValue& value) {
    const auto found = properties_.find(ui::PathText(path));
    if (found == properties_.end())
        return Control::SetProperty(path, value);
    if (!Owner().Loaded())
        return false;
    found->second = value;
    return true;
}

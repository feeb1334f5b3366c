#include "settings/form_settings.h"

#include <windows.h>

#include <iterator>
#include <optional>
#include <string_view>

#include "settings/ini_file.h"
#include "settings/monitors.h"
#include "ui/controls.h"
#include "ui/list_view.h"

namespace {

using ui::PropertyValue;

// Names and values as the walk needs them, with every failure an empty answer.
struct Walk {
    const std::string& File;
    const std::string Separator = UserDecimalSeparator();

    std::string Read(const std::string& section, const std::string& key) const {
        return ReadIniValue(section, key, File);
    }
    std::string ReadControl(const std::string& key) const { return Read(kControlSection, key); }
    void Write(const std::string& section, const std::string& key, const std::string& text) const {
        WriteIniText(section, key, text, File);
    }
    void WriteControl(const std::string& key, const std::string& text) const {
        Write(kControlSection, key, text);
    }
    std::string Text(const PropertyValue& value) const { return ValueText(value, Separator); }
    std::optional<int> Integer16(const std::string& text) const {
        return ReadInteger16(text, Separator);
    }
};

std::optional<std::string> TextOf(const ui::Got& value) {
    if (!value)
        return std::nullopt;
    if (const auto* text = std::get_if<std::string>(&*value))
        return *text;
    return std::nullopt;
}

std::optional<int> IntOf(const ui::Got& value) {
    return value ? ui::AsInt(*value) : std::nullopt;
}

// A control is a member of a control array when its Index can be read.
std::optional<int> IndexOf(const ui::Control& control) {
    return IntOf(control.Get("Index"));
}

std::string StemOf(const ui::Form& form, const ui::Control& control) {
    return KeyStem(form.Name(), control.Name(), IndexOf(control));
}

// The explorer views keep their keys under the plain name, even in an array.
std::string PlainNameOf(const ui::Form& form, const ui::Control& control) {
    return KeyStem(form.Name(), control.Name(), std::nullopt);
}

constexpr const char* kGeometry[] = {"Left", "Top", "Height", "Width"};

} // namespace

void SaveFormGeometry(const ui::Form& form, const std::string& file) {
    const Walk walk{file};
    const auto state = IntOf(form.Get("WindowState"));
    if (!state || *state == 1)
        return;
    const std::string& name = form.Name();
    if (*state == 0) {
        for (const char* property : kGeometry) {
            if (const auto value = form.Get(property))
                walk.Write(kFormSection, name + "." + property, walk.Text(*value));
        }
    }
    if (const auto tag = TextOf(form.Get("Tag")))
        walk.Write(kFormSection, name + ".Tag", *tag);
    walk.Write(kFormSection, name + ".WindowState", *state == 2 ? "2" : "");
}

namespace {

bool ApplyGeometry(const Walk& walk, ui::Form& form) {
    const std::string& name = form.Name();
    for (const char* property : kGeometry) {
        const std::string text = walk.Read(kFormSection, name + "." + property);
        if (text.empty())
            continue;
        // 32 bits: a window on the right of a wide screen or on a second
        // monitor lies beyond 32767 twips.
        const auto value = ReadInteger32(text, walk.Separator);
        if (!value || !form.Set(property, static_cast<float>(*value)))
            return false;
    }
    const std::string tag = walk.Read(kFormSection, name + ".Tag");
    if (!tag.empty() && !form.Set("Tag", tag))
        return false;
    // Any stored state maximises but 1, minimised, which no window writes (a
    // minimised one saves no geometry): the window opens normal, as it would
    // be shown when restored.
    const std::string state = walk.Read(kFormSection, name + ".WindowState");
    if (!state.empty() && walk.Integer16(state) != 1 && !form.Set("WindowState", 2))
        return false;
    return true;
}

} // namespace

bool LoadFormGeometry(ui::Form& form, const std::string& file) {
    const bool applied = ApplyGeometry(Walk{file}, form);
    if (form.Handle())
        BringIntoView(form.Handle());
    return applied;
}

namespace {

// What the control walks store, as rules by the control's type name. A
// control of a type with no rule stores nothing; a control meets its type's
// rules in the order of the table, and the walk meets the controls by their
// position in the window. The table also holds types that neither of our
// windows has (cool bars, sliders, scroll bars, dividers, the folder, drive
// and file controls, the explorer views): the settings file is defined for
// every one of them, a window added later that has one must store it so, and
// the tests build each from the test control beside the real ones.

enum class Part { Layout, Values };

// The key's stem: the control's name with its array index, or the plain
// name, under which the explorer views keep their keys even in an array.
enum class Stem { Indexed, Plain };

enum class SaveRule {
    IfRead,          // the property's text, when the property can be read
    IfNotEmpty,      // the same, but only a text that is not empty
    Always,          // the text, empty when the property cannot be read
    UnlessPassword,  // as Always, but empty for a password box, and with texts not saved
    AllFilesIfEmpty, // only an empty pattern, set to "*.*" and written as that
    ArrayIndex,      // the control's index in its array, when it is a member of one
};

enum class Reading {
    None,            // not read back
    Integer16,       // a 16-bit number that reads; anything else leaves the property
    Boolean,         // "True", "False" or a number that reads
    Text,            // a text that is not empty, as it is stored
    AnyText,         // the stored text, an empty or absent one too
    OptionButton,    // selected by exactly "True" only, cleared by anything else
    AllFilesIfEmpty, // the stored text, and "*.*" when the property is then empty
    ArrayIndex,      // which member of the array takes the rules that follow
};

struct Rule {
    const char* Type;
    Part Part;
    // The property; "#" stands for each item from 1 to the count, when Count is given.
    const char* Property;
    const char* KeySuffix; // after the stem, "#" likewise
    SaveRule Save;
    Reading Reading;
    const char* Count = nullptr;
    Stem Stem = Stem::Indexed;
};

constexpr const char* kCoolBar = "CoolBar";
constexpr const char* kDivider = "SlidingDivider";
constexpr const char* kExplorerTree = "CcXploreTreeView";
constexpr const char* kExplorerList = "CcXploreListView";

const Rule kRules[] = {
    // clang-format off
    {ui::ListView::kTypeName, Part::Layout, "ColumnHeaders.Item(#).Width",
     ".ColumnHeader.Item(#).Width", SaveRule::IfRead, Reading::Integer16, "ColumnHeaders.Count"},
    {kCoolBar, Part::Layout, "Bands.Item(#).NewRow", ".Bands.Item(#).NewRow", SaveRule::IfRead,
     Reading::Boolean, "Bands.Count"},
    {kCoolBar, Part::Layout, "Bands.Item(#).Position", ".Bands.Item(#).Position", SaveRule::IfRead,
     Reading::Integer16, "Bands.Count"},
    {kCoolBar, Part::Layout, "Bands.Item(#).Height", ".Bands.Item(#).Height", SaveRule::IfRead,
     Reading::Integer16, "Bands.Count"},
    {kCoolBar, Part::Layout, "Bands.Item(#).Width", ".Bands.Item(#).Width", SaveRule::IfRead,
     Reading::Integer16, "Bands.Count"},
    {kDivider, Part::Layout, "Index", ".Index", SaveRule::ArrayIndex, Reading::ArrayIndex},
    {kDivider, Part::Layout, "left", ".Left", SaveRule::IfRead, Reading::Integer16},
    {kDivider, Part::Layout, "top", ".Top", SaveRule::IfRead, Reading::Integer16},
    {kDivider, Part::Layout, "Height", ".Height", SaveRule::IfRead, Reading::Integer16},
    {kDivider, Part::Layout, "Width", ".Width", SaveRule::IfRead, Reading::Integer16},

    {ui::CheckBox::kTypeName, Part::Values, "Value", ".Value", SaveRule::IfNotEmpty,
     Reading::Integer16},
    {ui::OptionButton::kTypeName, Part::Values, "Value", ".Value", SaveRule::IfNotEmpty,
     Reading::OptionButton},
    {"Slider", Part::Values, "Value", ".Value", SaveRule::IfNotEmpty, Reading::Integer16},
    {"HScrollBar", Part::Values, "Value", ".Value", SaveRule::IfNotEmpty, Reading::Integer16},
    {"VScrollBar", Part::Values, "Value", ".Value", SaveRule::IfNotEmpty, Reading::Integer16},
    {"FolderTreeview", Part::Values, "SelectedFolder", ".Value", SaveRule::IfNotEmpty,
     Reading::Text},
    {"DriveListBox", Part::Values, "Drive", ".Value", SaveRule::IfNotEmpty, Reading::Text},
    {"DirListBox", Part::Values, "Path", ".Value", SaveRule::IfNotEmpty, Reading::Text},
    {"FileListBox", Part::Values, "Path", ".Value", SaveRule::IfNotEmpty, Reading::Text},
    {ui::TextBox::kTypeName, Part::Values, "Text", ".Value", SaveRule::UnlessPassword,
     Reading::Text},
    {ui::ComboBox::kTypeName, Part::Values, "Text", ".Value", SaveRule::Always, Reading::Text},
    {kExplorerTree, Part::Values, "CurrentFolder", ".CurrentFolder", SaveRule::Always,
     Reading::AnyText, nullptr, Stem::Plain},
    {kExplorerTree, Part::Values, "RootFolder", ".RootFolder", SaveRule::Always, Reading::None,
     nullptr, Stem::Plain},
    {kExplorerList, Part::Values, "CurrentFolder", ".CurrentFolder", SaveRule::Always,
     Reading::AnyText, nullptr, Stem::Plain},
    {kExplorerList, Part::Values, "Pattern", ".Pattern", SaveRule::AllFilesIfEmpty,
     Reading::AllFilesIfEmpty, nullptr, Stem::Plain},
    // clang-format on
};

// The text with each "#" replaced by the item number.
std::string ForItem(const char* pattern, int item) {
    std::string text = pattern;
    for (std::size_t at; (at = text.find('#')) != std::string::npos;)
        text.replace(at, 1, std::to_string(item));
    return text;
}

// Calls each(rule, property, key) for every rule of the part that the
// control's type has. Rules in a row that count the same items run item by
// item: all of the first item's, then the second's. An answer of false from
// each ends the control's rules.
template <typename Each>
void ForEachRule(const ui::Form& form, const ui::Control& control, Part part, Each each) {
    const std::string type = control.TypeName();
    const auto matches = [&](const Rule& rule) { return rule.Part == part && type == rule.Type; };
    const Rule* const end = std::end(kRules);
    for (const Rule* first = std::begin(kRules); first != end;) {
        if (!matches(*first)) {
            ++first;
            continue;
        }
        const Rule* last = first + 1;
        while (last != end && matches(*last) && first->Count && last->Count &&
               std::string_view(first->Count) == last->Count)
            ++last;
        const int items = first->Count ? IntOf(control.Get(first->Count)).value_or(0) : 1;
        for (int k = 1; k <= items; ++k) {
            for (const Rule* rule = first; rule != last; ++rule) {
                const std::string stem =
                    rule->Stem == Stem::Plain ? PlainNameOf(form, control) : StemOf(form, control);
                if (!each(*rule, ForItem(rule->Property, k), stem + ForItem(rule->KeySuffix, k)))
                    return;
            }
        }
        first = last;
    }
}

// One rule's save for the control.
void Save(const Walk& walk, ui::Control& control, const Rule& rule, const std::string& property,
          const std::string& key, bool saveTexts) {
    const ui::Got value = control.Get(property);
    switch (rule.Save) {
    case SaveRule::IfRead:
        if (value)
            walk.WriteControl(key, walk.Text(*value));
        break;
    case SaveRule::IfNotEmpty:
        if (const std::string text = value ? walk.Text(*value) : ""; !text.empty())
            walk.WriteControl(key, text);
        break;
    case SaveRule::Always:
        walk.WriteControl(key, value ? walk.Text(*value) : "");
        break;
    case SaveRule::UnlessPassword: {
        // A password never reaches the file; nor does a box whose password
        // character cannot be read.
        const bool secret = !TextOf(control.Get("PasswordChar")).value_or("x").empty();
        walk.WriteControl(key, saveTexts && !secret && value ? walk.Text(*value) : "");
        break;
    }
    case SaveRule::AllFilesIfEmpty: {
        const auto pattern = TextOf(value);
        if (pattern && pattern->empty() && control.Set(property, std::string("*.*")))
            walk.WriteControl(key, "*.*");
        break;
    }
    case SaveRule::ArrayIndex:
        if (const auto index = IndexOf(control))
            walk.WriteControl(key, std::to_string(*index));
        break;
    }
}

// Where the walk of a load stands: the control that takes the rules, which
// can be another member of its array, and the array index stored last.
struct LoadTarget {
    ui::Control* Control;
    int& ArrayIndex;
};

// One rule's reading for the control; false when the control's other rules
// have no control to go to.
bool Load(const Walk& walk, ui::Form& form, const ui::Control& control, LoadTarget& target,
          const Rule& rule, const std::string& property, const std::string& key) {
    const std::string stored = walk.ReadControl(key);
    ui::Control& to = *target.Control;
    switch (rule.Reading) {
    case Reading::None:
        break;
    case Reading::Integer16:
        if (const auto value = walk.Integer16(stored))
            to.Set(property, *value);
        break;
    case Reading::Boolean:
        if (const auto on = ReadBoolean(stored, walk.Separator))
            to.Set(property, *on);
        break;
    case Reading::Text:
        if (!stored.empty())
            to.Set(property, stored);
        break;
    case Reading::AnyText:
        to.Set(property, stored);
        break;
    case Reading::OptionButton:
        to.Set(property, OptionButtonValue(stored));
        break;
    case Reading::AllFilesIfEmpty: {
        to.Set(property, stored);
        const auto pattern = TextOf(to.Get(property));
        if (pattern && pattern->empty())
            to.Set(property, std::string("*.*"));
        break;
    }
    case Reading::ArrayIndex:
        if (!IndexOf(control))
            break;
        // A member whose own stored index cannot be read takes the one
        // before it; the member of the array with that index takes the
        // places, and with none there is no place.
        if (const auto index = walk.Integer16(stored))
            target.ArrayIndex = *index;
        target.Control = form.Find(control.Name(), target.ArrayIndex);
        return target.Control && IndexOf(*target.Control);
    }
    return true;
}

void SaveControls(ui::Form& form, const std::string& file, Part part, bool saveTexts) {
    const Walk walk{file};
    const std::size_t count = form.ControlCount();
    for (std::size_t i = 0; i < count; ++i) {
        ui::Control& control = form.ControlAt(i);
        ForEachRule(form, control, part,
                    [&](const Rule& rule, const auto& property, const auto& key) {
                        Save(walk, control, rule, property, key, saveTexts);
                        return true;
                    });
    }
}

void LoadControls(ui::Form& form, const std::string& file, Part part) {
    const Walk walk{file};
    int arrayIndex = 0;
    const std::size_t count = form.ControlCount();
    for (std::size_t i = 0; i < count; ++i) {
        ui::Control& control = form.ControlAt(i);
        LoadTarget target{&control, arrayIndex};
        ForEachRule(form, control, part,
                    [&](const Rule& rule, const auto& property, const auto& key) {
                        return Load(walk, form, control, target, rule, property, key);
                    });
    }
}

} // namespace

void SaveControlLayout(ui::Form& form, const std::string& file) {
    SaveControls(form, file, Part::Layout, true);
}

void LoadControlLayout(ui::Form& form, const std::string& file) {
    LoadControls(form, file, Part::Layout);
}

void SaveControlValues(ui::Form& form, const std::string& file, bool saveTexts) {
    SaveControls(form, file, Part::Values, saveTexts);
}

void LoadControlValues(ui::Form& form, const std::string& file) {
    LoadControls(form, file, Part::Values);
}
bool SaveFormSettings(ui::Form& form, const std::string& file, bool saveTexts) {
    if (!IsSettingsFile(file))
        return false;
    SaveFormGeometry(form, file);
    SaveControlLayout(form, file);
    SaveControlValues(form, file, saveTexts);
    return true;
}

void LoadFormSettings(ui::Form& form, const std::string& file, bool reset) {
    if (reset) {
        DeleteFileA(file.c_str());
        return;
    }
    LoadFormGeometry(form, file);
    LoadControlLayout(form, file);
    LoadControlValues(form, file);
}

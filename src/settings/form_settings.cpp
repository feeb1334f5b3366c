#include "settings/form_settings.h"

#include <windows.h>

#include <optional>

#include "settings/ini_file.h"
#include "settings/monitors.h"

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

std::string Item(const char* collection, int k, const char* property) {
    return std::string(collection) + ".Item(" + std::to_string(k) + ")." + property;
}

// Reads a stored 16-bit number and sets it; a key that is absent, a text
// that does not read and a value the control refuses leave it as it was.
void SetInteger16(const Walk& walk, ui::Control& control, const std::string& property,
                  const std::string& key) {
    if (const auto value = walk.Integer16(walk.ReadControl(key)))
        control.Set(property, *value);
}

void WriteProperty(const Walk& walk, const ui::Control& control, const std::string& property,
                   const std::string& key) {
    if (const auto value = control.Get(property))
        walk.WriteControl(key, walk.Text(*value));
}

constexpr const char* kGeometry[] = {"Left", "Top", "Height", "Width"};
constexpr const char* kDividerPlace[][2] = {
    {"left", ".Left"}, {"top", ".Top"}, {"Height", ".Height"}, {"Width", ".Width"}};
constexpr const char* kBandProperties[] = {"Position", "Height", "Width"};

// The property under ".Value" of the types that keep one value there.
const char* ValueProperty(const std::string& type) {
    if (type == "CheckBox" || type == "OptionButton" || type == "Slider" || type == "HScrollBar" ||
        type == "VScrollBar")
        return "Value";
    if (type == "FolderTreeview")
        return "SelectedFolder";
    if (type == "DriveListBox")
        return "Drive";
    if (type == "DirListBox" || type == "FileListBox")
        return "Path";
    if (type == "TextBox" || type == "ComboBox")
        return "Text";
    return nullptr;
}

void SaveExplorerView(const Walk& walk, ui::Control& control, const std::string& name,
                      const std::string& type) {
    const std::string current = TextOf(control.Get("CurrentFolder")).value_or("");
    walk.WriteControl(name + ".CurrentFolder", current);
    if (type == "CcXploreTreeView") {
        walk.WriteControl(name + ".RootFolder", TextOf(control.Get("RootFolder")).value_or(""));
        return;
    }
    // A list view's pattern is written only when it was empty, as "*.*".
    const auto pattern = TextOf(control.Get("Pattern"));
    if (pattern && pattern->empty() && control.Set("Pattern", std::string("*.*")))
        walk.WriteControl(name + ".Pattern", "*.*");
}

void LoadExplorerView(const Walk& walk, ui::Control& control, const std::string& name,
                      const std::string& type) {
    control.Set("CurrentFolder", walk.ReadControl(name + ".CurrentFolder"));
    if (type == "CcXploreTreeView")
        return;
    control.Set("Pattern", walk.ReadControl(name + ".Pattern"));
    const auto pattern = TextOf(control.Get("Pattern"));
    if (pattern && pattern->empty())
        control.Set("Pattern", std::string("*.*"));
}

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

void SaveControlLayout(const ui::Form& form, const std::string& file) {
    const Walk walk{file};
    const std::size_t count = form.ControlCount();
    for (std::size_t i = 0; i < count; ++i) {
        const ui::Control& control = form.ControlAt(i);
        const std::string type = control.TypeName();
        const std::string stem = StemOf(form, control);
        if (type == "ListView") {
            const int columns = IntOf(control.Get("ColumnHeaders.Count")).value_or(0);
            for (int k = 1; k <= columns; ++k)
                WriteProperty(walk, control, Item("ColumnHeaders", k, "Width"),
                              stem + "." + Item("ColumnHeader", k, "Width"));
        } else if (type == "CoolBar") {
            const int bands = IntOf(control.Get("Bands.Count")).value_or(0);
            for (int k = 1; k <= bands; ++k) {
                WriteProperty(walk, control, Item("Bands", k, "NewRow"),
                              stem + "." + Item("Bands", k, "NewRow"));
                for (const char* property : kBandProperties)
                    WriteProperty(walk, control, Item("Bands", k, property),
                                  stem + "." + Item("Bands", k, property));
            }
        } else if (type == "SlidingDivider") {
            if (const auto index = IndexOf(control))
                walk.WriteControl(stem + ".Index", std::to_string(*index));
            for (const auto& [property, suffix] : kDividerPlace)
                WriteProperty(walk, control, property, stem + suffix);
        }
    }
}

void LoadControlLayout(ui::Form& form, const std::string& file) {
    const Walk walk{file};
    // A divider of an array takes the stored index of the one before it when
    // its own cannot be read.
    int dividerIndex = 0;
    const std::size_t count = form.ControlCount();
    for (std::size_t i = 0; i < count; ++i) {
        ui::Control& control = form.ControlAt(i);
        const std::string type = control.TypeName();
        const std::string stem = StemOf(form, control);
        if (type == "ListView") {
            const int columns = IntOf(control.Get("ColumnHeaders.Count")).value_or(0);
            for (int k = 1; k <= columns; ++k)
                SetInteger16(walk, control, Item("ColumnHeaders", k, "Width"),
                             stem + "." + Item("ColumnHeader", k, "Width"));
        } else if (type == "CoolBar") {
            const int bands = IntOf(control.Get("Bands.Count")).value_or(0);
            for (int k = 1; k <= bands; ++k) {
                const std::string newRow = Item("Bands", k, "NewRow");
                if (const auto on =
                        ReadBoolean(walk.ReadControl(stem + "." + newRow), walk.Separator))
                    control.Set(newRow, *on);
                for (const char* property : kBandProperties)
                    SetInteger16(walk, control, Item("Bands", k, property),
                                 stem + "." + Item("Bands", k, property));
            }
        } else if (type == "SlidingDivider") {
            ui::Control* target = &control;
            if (IndexOf(control)) {
                if (const auto stored = walk.Integer16(walk.ReadControl(stem + ".Index")))
                    dividerIndex = *stored;
                // The member of the array with the stored index; none, no place.
                target = form.Find(control.Name(), dividerIndex);
                if (!target || !IndexOf(*target))
                    continue;
            }
            for (const auto& [property, suffix] : kDividerPlace)
                SetInteger16(walk, *target, property, stem + suffix);
        }
    }
}

void SaveControlValues(ui::Form& form, const std::string& file, bool saveTexts) {
    const Walk walk{file};
    const std::size_t count = form.ControlCount();
    for (std::size_t i = 0; i < count; ++i) {
        ui::Control& control = form.ControlAt(i);
        const std::string type = control.TypeName();
        if (type == "CcXploreTreeView" || type == "CcXploreListView") {
            SaveExplorerView(walk, control, PlainNameOf(form, control), type);
            continue;
        }
        const char* property = ValueProperty(type);
        if (!property)
            continue;
        std::string value;
        // A password never reaches the file; nor does a box whose password
        // character cannot be read.
        const bool readText =
            type != "TextBox" ||
            (saveTexts && TextOf(control.Get("PasswordChar")).value_or("x").empty());
        if (readText) {
            if (const auto read = control.Get(property))
                value = walk.Text(*read);
        }
        if (type == "TextBox" || type == "ComboBox" || !value.empty())
            walk.WriteControl(StemOf(form, control) + ".Value", value);
    }
}

void LoadControlValues(ui::Form& form, const std::string& file) {
    const Walk walk{file};
    const std::size_t count = form.ControlCount();
    for (std::size_t i = 0; i < count; ++i) {
        ui::Control& control = form.ControlAt(i);
        const std::string type = control.TypeName();
        const std::string stored = walk.ReadControl(StemOf(form, control) + ".Value");
        if (type == "CcXploreTreeView" || type == "CcXploreListView") {
            LoadExplorerView(walk, control, PlainNameOf(form, control), type);
            continue;
        }
        // Any text but exactly "True" clears an option button, an absent one too.
        if (type == "OptionButton") {
            control.Set("Value", OptionButtonValue(stored));
            continue;
        }
        const char* property = ValueProperty(type);
        if (!property || stored.empty())
            continue;
        if (type == "CheckBox" || type == "Slider" || type == "HScrollBar" ||
            type == "VScrollBar") {
            if (const auto value = walk.Integer16(stored))
                control.Set(property, *value);
        } else {
            control.Set(property, stored);
        }
    }
}

bool SaveFormSettings(ui::Form& form, const std::string& file, bool saveTexts) {
    const std::string resolved = file.empty() ? SettingsFile() : file;
    if (!IsSettingsFile(resolved))
        return false;
    SaveFormGeometry(form, resolved);
    SaveControlLayout(form, resolved);
    SaveControlValues(form, resolved, saveTexts);
    return true;
}

void LoadFormSettings(ui::Form& form, const std::string& file, bool reset) {
    const std::string resolved = file.empty() ? SettingsFile() : file;
    if (reset) {
        DeleteFileA(resolved.c_str());
        return;
    }
    LoadFormGeometry(form, resolved);
    LoadControlLayout(form, resolved);
    LoadControlValues(form, resolved);
}

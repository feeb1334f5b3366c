#pragma once
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "base/ascii.h"

// Properties by name, as the settings code and the commands read and set
// them. Each class of window object describes its properties in one table of
// rows {name, getter, setter}; a read or set looks its row up by name.
namespace ui {

// A property value. Numbers convert into one another when a property is set;
// texts do not turn into numbers.
using PropertyValue = std::variant<bool, int, float, std::string>;
// What a read gives: the value, or nothing when it fails.
using Got = std::optional<PropertyValue>;

std::optional<int> AsInt(const PropertyValue& value);
std::optional<float> AsFloat(const PropertyValue& value);
std::optional<bool> AsBool(const PropertyValue& value);
std::optional<std::string> AsText(const PropertyValue& value);

// A property's name taken apart: letter case ignored, and the number of an
// item path taken out, so that "ColumnHeaders.Item(3).Width" is the key
// "columnheaders.item().width" with the item 3. At most one item per path.
struct PropertyPath {
    std::string Key;
    std::optional<int> Item;
};

// Nothing for a name that no table can hold: empty, "()" without a number,
// a number that does not fit, or more than one item.
std::optional<PropertyPath> ParsePropertyPath(std::string_view name);

// The path written out again, in lower case: "columnheaders.item(3).width".
std::string PathText(const PropertyPath& path);

// One row of a property table of the class T. A row whose name holds "()" is
// an item row: its getter and setter take the item's number. A missing getter
// or setter makes the property write-only or read-only.
template <class T> struct Property {
    using Getter = Got (*)(const T&);
    using Setter = bool (*)(T&, const PropertyValue&);
    using ItemGetter = Got (*)(const T&, int item);
    using ItemSetter = bool (*)(T&, int item, const PropertyValue&);

    constexpr Property(std::string_view name, Getter get, Setter set = nullptr)
        : Name(name), Get(get), Set(set) {}
    constexpr Property(std::string_view name, ItemGetter get, ItemSetter set = nullptr)
        : Name(name), GetItem(get), SetItem(set) {}

    Got Read(const T& owner, const PropertyPath& path) const {
        if (path.Item)
            return GetItem ? GetItem(owner, *path.Item) : std::nullopt;
        return Get ? Get(owner) : std::nullopt;
    }
    bool Write(T& owner, const PropertyPath& path, const PropertyValue& value) const {
        if (path.Item)
            return SetItem && SetItem(owner, *path.Item, value);
        return Set && Set(owner, value);
    }

    std::string_view Name;
    Getter Get = nullptr;
    Setter Set = nullptr;
    ItemGetter GetItem = nullptr;
    ItemSetter SetItem = nullptr;
};

template <class T> using PropertyTable = std::span<const Property<T>>;

template <class T> const Property<T>* FindProperty(PropertyTable<T> table, std::string_view key) {
    for (const Property<T>& row : table) {
        if (row.Name == key)
            return &row;
    }
    return nullptr;
}

// The first of the tables that holds the key decides.
template <class T>
const Property<T>* FindProperty(std::initializer_list<PropertyTable<T>> tables,
                                std::string_view key) {
    for (PropertyTable<T> table : tables) {
        if (const Property<T>* row = FindProperty(table, key))
            return row;
    }
    return nullptr;
}

// The rows that several classes share, each written once. T needs the
// members the row calls.

// Place and size in twips: Left() and SetLeft(float), and so on.
template <class T>
inline constexpr Property<T> kGeometryRows[] = {
    {"left", [](const T& w) -> Got { return w.Left(); },
     [](T& w, const PropertyValue& v) {
         const auto twips = AsFloat(v);
         return twips && w.SetLeft(*twips);
     }},
    {"top", [](const T& w) -> Got { return w.Top(); },
     [](T& w, const PropertyValue& v) {
         const auto twips = AsFloat(v);
         return twips && w.SetTop(*twips);
     }},
    {"width", [](const T& w) -> Got { return w.Width(); },
     [](T& w, const PropertyValue& v) {
         const auto twips = AsFloat(v);
         return twips && w.SetWidth(*twips);
     }},
    {"height", [](const T& w) -> Got { return w.Height(); },
     [](T& w, const PropertyValue& v) {
         const auto twips = AsFloat(v);
         return twips && w.SetHeight(*twips);
     }},
};

// The window's text under its two names: ReadWindowText and WriteWindowText.
template <class T>
inline constexpr Property<T> kCaptionRow{"caption",
                                         [](const T& c) -> Got { return c.ReadWindowText(); },
                                         [](T& c, const PropertyValue& v) {
                                             const auto text = AsText(v);
                                             return text && c.WriteWindowText(*text);
                                         }};
template <class T>
inline constexpr Property<T> kTextRow{"text", kCaptionRow<T>.Get, kCaptionRow<T>.Set};

// The length of the selection from its start, set only: SetSelLength(int).
template <class T>
inline constexpr Property<T> kSelLengthRow{"sellength", nullptr, [](T& c, const PropertyValue& v) {
                                               const auto length = AsInt(v);
                                               return length && c.SetSelLength(*length);
                                           }};

} // namespace ui

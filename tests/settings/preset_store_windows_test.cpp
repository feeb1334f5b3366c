#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "settings/preset_file.h"
#include "settings/preset_store.h"
#include "test_folder.h"
#include "ui/form.h"

namespace {

using ui::ControlType;

class PresetStoreTest : public testing::Test {
  protected:
    PresetStoreTest()
        : form_(
              {"frmPresets",
               "Presets",
               6015,
               3645,
               ui::BorderStyle::Sizable,
               true,
               true,
               0,
               {{ControlType::ComboBox, "cmbPreset", "", 1100, 2780, 3860, 315, {}, nullptr, 0}}}) {
        form_.Load();
        combo_ = &form_.Get<ui::ComboBox>("cmbPreset");
    }

    std::vector<std::string> Items() const {
        std::vector<std::string> items;
        for (int i = 0; i < combo_->ListCount(); ++i)
            items.push_back(combo_->List(i));
        return items;
    }

    void SetItems(const std::vector<std::string>& items) {
        combo_->ClearItems();
        for (const auto& item : items)
            combo_->AddItem(item);
    }

    TestFolder folder_;
    const std::string path_ = folder_ / "presets.cfg";
    ui::Form form_;
    ui::ComboBox* combo_;
};

TEST_F(PresetStoreTest, LoadsTheFileCasesAndSavesThemBackByteForByte) {
    struct Case {
        const char* What;
        std::string File;
        bool Loaded;
        std::vector<std::string> Items;
        std::string Saved;
    };
    const std::vector<Case> cases = {
        {"a word, an empty line, three spaces, a word",
         "--a\r\n\r\n   \r\n--b\r\n",
         true,
         {"--a", "--b"},
         "--a\r\n--b\r\n"},
        {"outer spaces and a last line without CR LF",
         "  --a \r\n--b",
         true,
         {"  --a ", "--b"},
         "  --a \r\n--b\r\n"},
        {"line feeds alone", "--a\n--b\n", true, {"--a", "--b"}, "--a\r\n--b\r\n"},
        {"carriage returns alone", "--a\r\r--b", true, {"--a", "--b"}, "--a\r\n--b\r\n"},
        {"only CR LF", "\r\n", true, {}, ""},
        {"0 bytes", "", false, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        combo_->ClearItems();
        WriteFileBytes(path_, c.File);
        std::string failure = "unset";
        EXPECT_EQ(LoadListFromFile(path_, *combo_, &failure), c.Loaded);
        EXPECT_EQ(failure, "");
        EXPECT_EQ(Items(), c.Items);
        EXPECT_TRUE(SaveListToFile(path_, *combo_, "", true));
        EXPECT_EQ(ReadFileBytes(path_), c.Saved);
    }
}

// A file whose bytes the items cannot hold is refused with the reason, as one
// that cannot be read: the list stays as it was.
TEST_F(PresetStoreTest, FilesTheListCannotHoldAreRefused) {
    using namespace std::string_literals;
    const std::vector<std::string> files = {
        "--a\r\n--b\0--c\r\n"s,
        "\xff\xfe-\0-\0a\0\r\0\n\0"s,
        std::string(20000, '\x01') + '\0' + std::string(100, '\x02'),
    };
    for (const std::string& file : files) {
        SetItems({"--kept"});
        WriteFileBytes(path_, file);
        std::string failure;
        EXPECT_FALSE(LoadListFromFile(path_, *combo_, &failure));
        EXPECT_EQ(failure, *PresetFileRefusal(file));
        EXPECT_EQ(Items(), std::vector<std::string>{"--kept"});
    }
}

TEST_F(PresetStoreTest, LoadAppendsAndAMissingFileChangesNothing) {
    SetItems({"--kept"});
    EXPECT_FALSE(LoadListFromFile(folder_ / "absent.cfg", *combo_));
    EXPECT_EQ(Items(), std::vector<std::string>{"--kept"});
    WriteFileBytes(path_, "--new\r\n");
    EXPECT_TRUE(LoadListFromFile(path_, *combo_));
    EXPECT_EQ(Items(), (std::vector<std::string>{"--kept", "--new"}));
}

TEST_F(PresetStoreTest, SavesWithAFindTextInOrWithoutCase) {
    SetItems({"--MODE fast", "--mode best", "", "-x Mode"});
    EXPECT_TRUE(SaveListToFile(path_, *combo_, "MODE", false));
    EXPECT_EQ(ReadFileBytes(path_), "--MODE fast\r\n--mode best\r\n-x Mode\r\n");
    EXPECT_TRUE(SaveListToFile(path_, *combo_, "MODE", true));
    EXPECT_EQ(ReadFileBytes(path_), "--MODE fast\r\n");
    EXPECT_TRUE(SaveListToFile(path_, *combo_, "", true));
    EXPECT_EQ(ReadFileBytes(path_), "--MODE fast\r\n--mode best\r\n\r\n-x Mode\r\n");
}

TEST_F(PresetStoreTest, FailuresToReadOrWriteComeBackWithTheSystemsReason) {
    WriteFileBytes(path_, "--a\r\n");
    HANDLE locked = CreateFileA(path_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(locked, INVALID_HANDLE_VALUE);
    std::string failure;
    EXPECT_FALSE(LoadListFromFile(path_, *combo_, &failure));
    CloseHandle(locked);
    EXPECT_FALSE(failure.empty());
    EXPECT_EQ(combo_->ListCount(), 0);

    SetItems({"--a"});
    failure.clear();
    EXPECT_FALSE(
        SaveListToFile(folder_ / "no such folder\\presets.cfg", *combo_, "", true, &failure));
    EXPECT_FALSE(failure.empty());
}

TEST_F(PresetStoreTest, PlusAppendsTheTrimmedTextAndMinusSelectsTheOneBefore) {
    SetItems({"--a"});
    combo_->SetText("  --mode fast  ");
    AddPreset(*combo_);
    AddPreset(*combo_);
    EXPECT_EQ(Items(), (std::vector<std::string>{"--a", "--mode fast", "--mode fast"}));
    EXPECT_EQ(combo_->Text(), "  --mode fast  ") << "the text field keeps its content";
    EXPECT_EQ(combo_->ListIndex(), -1);
    combo_->SetText("   ");
    AddPreset(*combo_);
    combo_->SetText("");
    AddPreset(*combo_);
    EXPECT_EQ(Items(), (std::vector<std::string>{"--a", "--mode fast", "--mode fast", ""}));

    SetItems({"--a", "--b", "--c"});
    RemovePreset(*combo_);
    EXPECT_EQ(combo_->ListCount(), 3) << "no selection: nothing removed";
    combo_->SetListIndex(2);
    RemovePreset(*combo_);
    EXPECT_EQ(Items(), (std::vector<std::string>{"--a", "--b"}));
    EXPECT_EQ(combo_->ListIndex(), 1);
    EXPECT_EQ(combo_->Text(), "--b");
    combo_->SetListIndex(0);
    RemovePreset(*combo_);
    EXPECT_EQ(Items(), (std::vector<std::string>{"--b"}));
    EXPECT_EQ(combo_->ListIndex(), -1);
    EXPECT_EQ(combo_->Text(), "");
}

// Items of every length read back whole, as the close writes them back; the
// lengths around 512 are those where the system's translation of a read from
// the ANSI form held only 512 wide characters.
TEST_F(PresetStoreTest, ItemsOfAnyLengthReadBackWhole) {
    std::vector<std::string> items;
    for (const std::size_t length : {1u, 255u, 256u, 510u, 511u, 512u, 513u, 600u, 1024u, 1025u,
                                     4096u, 65536u}) {
        std::string item(length, 'x');
        item.front() = '-';
        item.back() = '\xe9'; // not ASCII: the code page's own character comes back
        items.push_back(item);
    }
    SetItems(items);
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(items[i].size());
        EXPECT_TRUE(combo_->List(static_cast<int>(i)) == items[i]);
    }
    EXPECT_TRUE(combo_->Items() == items);
    FitDropDownWidth(*combo_);
    EXPECT_GT(combo_->DroppedWidth(), 0);
    WriteFileBytes(path_, "");
    EXPECT_TRUE(SaveListToFile(path_, *combo_, "", true));
    std::string file;
    for (const std::string& item : items)
        file += item + "\r\n";
    EXPECT_TRUE(ReadFileBytes(path_) == file);
}

TEST_F(PresetStoreTest, DropDownIsTheWidestMeasuredItemPlusThirty) {
    const std::string longest(60, 'W');
    SetItems({"--short", longest, "--mid length preset"});
    HDC dc = GetDC(form_.Handle());
    SIZE size{};
    GetTextExtentPoint32A(dc, longest.c_str(), static_cast<int>(longest.size()), &size);
    ReleaseDC(form_.Handle(), dc);
    RECT combo;
    GetWindowRect(combo_->Handle(), &combo);
    ASSERT_GT(size.cx + 30, combo.right - combo.left) << "the item must be wider than the box";

    FitDropDownWidth(*combo_);
    EXPECT_EQ(combo_->DroppedWidth(), size.cx + 30);
    // Opening the list measures again.
    combo_->RemoveItem(1);
    combo_->OnDropDown = [this] { FitDropDownWidth(*combo_); };
    SendMessageA(combo_->Handle(), CB_SHOWDROPDOWN, TRUE, 0);
    SendMessageA(combo_->Handle(), CB_SHOWDROPDOWN, FALSE, 0);
    EXPECT_EQ(combo_->DroppedWidth(), combo.right - combo.left)
        << "never narrower than the box itself";
}

} // namespace

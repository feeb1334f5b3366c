#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/controls.h"
#include "ui/form.h"
#include "ui/list_view.h"
#include "test_control.h"
#include "ui/twips.h"

namespace {

using ui::ControlType;

using Row = ui::ControlRow;

// A window with one control of each kind, a frame holding an option group
// and a control array, in an order that differs from the tab order.
ui::FormDesign SampleDesign() {
    return {
        "frmSample",
        "Sample",
        6000,
        4000,
        ui::BorderStyle::Sizable,
        true,
        true,
        0,
        {
            // clang-format off
            {ControlType::TextBox, "txtName", "", 120, 120, 2000, 285, {}, "Name", 2},
            {ControlType::Frame, "Frame1", "", 120, 600, 3000, 1500, {}, nullptr, 4},
            Row{ControlType::OptionButton, "optA", "A", 120, 240, 1000, 255, {}, nullptr, 5}.In("Frame1"),
            Row{ControlType::OptionButton, "optB", "B", 120, 600, 1000, 255, {}, nullptr, 6}.In("Frame1"),
            {ControlType::OptionButton, "optOut", "Out", 3300, 600, 1000, 255, {}, nullptr, 7},
            {ControlType::CheckBox, "chkOn", "On", 120, 2200, 1000, 255, {}, nullptr, 1},
            {ControlType::CheckBox, "chkDown", "Down", 1300, 2200, 915, 375, {}, nullptr, 3,
             ui::kGraphical},
            Row{ControlType::Label, "lblArray", "Zero", 120, 2700, 900, 195, {}, nullptr, 8,
                ui::kAutoSize}.At(0),
            Row{ControlType::Label, "lblArray", "One", 1200, 2700, 900, 195, {}, nullptr, 9,
                ui::kAutoSize}.At(1),
            {ControlType::ComboBox, "cmbList", "", 120, 3000, 2000, 315, {}, nullptr, 0},
            {ControlType::CommandButton, "cmdOK", "OK", 4000, 120, 900, 345,
             {"MS Sans Serif", 8.25f, true}, nullptr, 10, ui::kDefaultButton},
            {ControlType::PictureBox, "Picture1", "", 4000, 600, 615, 551, {}, nullptr, 11,
             ui::kNoBorder},
            {ControlType::Line, "Line1", "", 120, 3500, 2800, 0, {}, nullptr, 12},
            {ControlType::ListView, "lvFiles", "Files", 3300, 1200, 2500, 1500, {}, nullptr, 13},
            // clang-format on
        }};
}

float PixelTwipsX(float twips) {
    return ui::PixelsToTwipsX(ui::TwipsToPixelsX(twips));
}
float PixelTwipsY(float twips) {
    return ui::PixelsToTwipsY(ui::TwipsToPixelsY(twips));
}

TEST(Form, ControlsArePlacedFromTheirRowsInTwips) {
    ui::Form form(SampleDesign());
    ASSERT_TRUE(form.Load());
    EXPECT_FALSE(IsWindowVisible(form.Handle())) << "Load alone keeps the window hidden";
    EXPECT_EQ(form.ScaleWidth(), 6000);
    EXPECT_EQ(form.ScaleHeight(), PixelTwipsY(4000)) << "266.67 pixels";

    const auto& text = *form.Find("txtName");
    EXPECT_EQ(text.Left(), 120);
    EXPECT_EQ(text.Top(), 120);
    EXPECT_EQ(text.Width(), PixelTwipsX(2000));
    EXPECT_EQ(text.Height(), PixelTwipsY(285));
    // Inside a frame, places are the frame's.
    const auto& b = *form.Find("optB");
    EXPECT_EQ(GetParent(b.Handle()), form.Find("Frame1")->Handle());
    EXPECT_EQ(b.Left(), 120);
    EXPECT_EQ(b.Top(), 600);
    // The picture box keeps the size of its row, not that of an icon.
    EXPECT_EQ(form.Find("Picture1")->Width(), 615);
    EXPECT_EQ(form.Find("Picture1")->Height(), PixelTwipsY(551));
    EXPECT_EQ(std::get<float>(*form.Find("Line1")->Get("X2")), 2920);
    // An auto-size label fits its caption, whatever its row said.
    const auto& zero = *form.Find("lblArray", 0);
    EXPECT_LT(zero.Width(), 900);
    EXPECT_GT(zero.Width(), 0);
}

TEST(Form, WalksControlsByPositionWithTypeNamesAndArrayIndexes) {
    ui::Form form(SampleDesign());
    ASSERT_TRUE(form.Load());
    ASSERT_EQ(std::get<int>(*form.Get("Controls.Count")), 14);
    std::vector<std::string> walk;
    for (std::size_t i = 0; i < form.ControlCount(); ++i) {
        const ui::Control& c = form.ControlAt(i);
        std::string entry = std::string(c.TypeName()) + " " + c.Name();
        if (auto index = c.Get("Index"))
            entry += "(" + std::to_string(std::get<int>(*index)) + ")";
        walk.push_back(entry);
    }
    EXPECT_EQ(walk,
              (std::vector<std::string>{
                  "TextBox txtName", "Frame Frame1", "OptionButton optA", "OptionButton optB",
                  "OptionButton optOut", "CheckBox chkOn", "CheckBox chkDown", "Label lblArray(0)",
                  "Label lblArray(1)", "ComboBox cmbList", "CommandButton cmdOK",
                  "PictureBox Picture1", "Line Line1", "ListView lvFiles"}));
}

TEST(Form, PropertiesByNameIgnoreCaseAndFailWithoutThrowing) {
    ui::Form form(SampleDesign());
    ASSERT_TRUE(form.Load());
    ui::Control& text = *form.Find("txtName");
    EXPECT_TRUE(text.Set("TEXT", std::string("Some text")));
    EXPECT_EQ(std::get<std::string>(*text.Get("text")), "Some text");
    EXPECT_TRUE(text.Set("Left", 300.0f));
    EXPECT_EQ(std::get<float>(*text.Get("LEFT")), 300);
    EXPECT_TRUE(text.Set("Width", 1500));
    EXPECT_EQ(text.Width(), 1500);
    EXPECT_EQ(std::get<std::string>(*text.Get("PasswordChar")), "");

    EXPECT_FALSE(text.Get("Value")) << "a text box has no value";
    EXPECT_FALSE(text.Get("Index")) << "a single control has no index";
    EXPECT_FALSE(text.Set("NoSuchThing", 1));
    EXPECT_FALSE(text.Set("Left", std::string("wide")));
    EXPECT_FALSE(form.Find("chkOn")->Set("Value", 3));
    EXPECT_FALSE(form.Find("chkOn")->Set("Value", std::string("1")));
    EXPECT_FALSE(form.Find("optA")->Set("Value", std::string("True")));

    auto& list = form.Get<ui::ListView>("lvFiles");
    EXPECT_EQ(std::get<int>(*list.Get("ColumnHeaders.Count")), 1);
    EXPECT_TRUE(list.Set("columnheaders.item(1).width", 2400));
    EXPECT_EQ(std::get<float>(*list.Get("ColumnHeaders.Item(1).Width")), 2400);
    EXPECT_FALSE(list.Get("ColumnHeaders.Item(2).Width"));
    EXPECT_FALSE(list.Set("ColumnHeaders.Item(1).Width", -15));

    EXPECT_EQ(std::get<std::string>(*form.Get("NAME")), "frmSample");
    EXPECT_TRUE(form.Set("Tag", std::string("kept")));
    EXPECT_EQ(std::get<std::string>(*form.Get("tag")), "kept");
    EXPECT_FALSE(form.Set("WindowState", 3));
    EXPECT_FALSE(form.Get("Value"));
}

TEST(Form, SettingValuesRaisesClickOnlyOnChangeAndOptionButtonsClearTheirGroup) {
    ui::Form form(SampleDesign());
    ASSERT_TRUE(form.Load());
    std::vector<std::string> clicks;
    for (const char* name : {"chkOn", "chkDown"})
        form.Get<ui::CheckBox>(name).OnClick = [&clicks, name] { clicks.push_back(name); };
    for (const char* name : {"optA", "optB", "optOut"})
        form.Get<ui::OptionButton>(name).OnClick = [&clicks, name] { clicks.push_back(name); };

    ui::Control& on = *form.Find("chkOn");
    EXPECT_TRUE(on.Set("Value", 1));
    EXPECT_TRUE(on.Set("Value", 1));
    EXPECT_TRUE(on.Set("value", 2));
    EXPECT_EQ(std::get<int>(*on.Get("Value")), 2);
    EXPECT_TRUE(form.Find("chkDown")->Set("Value", 1));

    EXPECT_TRUE(form.Find("optOut")->Set("Value", true));
    EXPECT_TRUE(form.Find("optA")->Set("Value", true));
    EXPECT_TRUE(form.Find("optA")->Set("Value", true));
    EXPECT_TRUE(form.Find("optB")->Set("Value", -1));
    EXPECT_EQ(clicks,
              (std::vector<std::string>{"chkOn", "chkOn", "chkDown", "optOut", "optA", "optB"}));
    EXPECT_FALSE(std::get<bool>(*form.Find("optA")->Get("Value")));
    EXPECT_TRUE(std::get<bool>(*form.Find("optB")->Get("Value")));
    EXPECT_TRUE(std::get<bool>(*form.Find("optOut")->Get("Value")))
        << "an option button outside the frame is in another group";

    // A user's click toggles a check box between cleared and ticked.
    clicks.clear();
    SendMessageA(form.Find("chkOn")->Handle(), BM_CLICK, 0, 0);
    SendMessageA(form.Find("chkOn")->Handle(), BM_CLICK, 0, 0);
    SendMessageA(form.Find("optA")->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(clicks, (std::vector<std::string>{"chkOn", "chkOn", "optA"}));
    EXPECT_EQ(form.Get<ui::CheckBox>("chkOn").Value(), 0);
    EXPECT_FALSE(form.Get<ui::OptionButton>("optB").Value());
}

TEST(Form, LabelsReportClicksAndMouseMovesAndTakeAPointer) {
    ui::Form form(SampleDesign());
    form.Show();
    auto& label = form.Get<ui::Label>("lblArray", 1);
    int clicks = 0, moves = 0;
    label.OnClick = [&] { ++clicks; };
    label.OnMouseMove = [&] { ++moves; };
    SendMessageA(label.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    SendMessageA(label.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessageA(label.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(clicks, 1);
    const HCURSOR hand = LoadCursor(nullptr, IDC_CROSS);
    label.SetCursor(hand);
    EXPECT_TRUE(SendMessageA(label.Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(label.Handle()),
                             MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    EXPECT_EQ(GetCursor(), hand);
}

TEST(Form, TabKeyFollowsTheTabIndexesIntoAndOutOfFrames) {
    ui::Form form(SampleDesign());
    form.Show();
    std::vector<std::string> order;
    HWND at = GetFocus();
    for (int i = 0; i < 9 && at; ++i) {
        ui::Control* c = form.ControlOf(at);
        if (!c)
            c = form.ControlOf(GetParent(at)); // the text field of the combo box
        order.push_back(c ? c->Name() : "?");
        at = GetNextDlgTabItem(form.Handle(), at, FALSE);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"cmbList", "chkOn", "txtName", "chkDown", "optA",
                                               "optB", "optOut", "cmdOK", "lvFiles"}));
}

TEST(Form, GeometryInTwipsAndWindowStateOfAHiddenAndAShownForm) {
    ui::Form form(SampleDesign());
    ASSERT_TRUE(form.Load());
    EXPECT_TRUE(form.Set("Left", 1500));
    EXPECT_TRUE(form.Set("Top", 1200.0f));
    EXPECT_TRUE(form.Set("Width", 7005));
    EXPECT_TRUE(form.Set("Height", 4500));
    EXPECT_EQ(form.Left(), 1500);
    EXPECT_EQ(form.Top(), 1200);
    EXPECT_EQ(form.Width(), 7005);
    EXPECT_EQ(form.Height(), 4500);
    EXPECT_TRUE(form.Set("WindowState", 2));
    EXPECT_EQ(form.WindowState(), 2) << "a hidden form keeps the state for its showing";
    form.Show();
    EXPECT_TRUE(IsZoomed(form.Handle()));
    EXPECT_EQ(form.WindowState(), 2);
    EXPECT_FALSE(form.Set("Left", 0)) << "a maximised window cannot be moved";
    EXPECT_TRUE(form.Set("WindowState", 0));
    EXPECT_EQ(form.Left(), 1500);
    EXPECT_EQ(form.Width(), 7005);
}

TEST(Form, UnloadRunsItsHandlerAndLeavesInertControls) {
    ui::Form form(SampleDesign());
    std::vector<std::string> events;
    form.OnLoad = [&] { events.push_back("load"); };
    form.OnUnload = [&] { events.push_back("unload"); };
    form.Show();
    ui::Control* text = form.Find("txtName");
    SendMessageA(form.Handle(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(form.Loaded());
    EXPECT_EQ(events, (std::vector<std::string>{"load", "unload"}));
    EXPECT_FALSE(text->Get("Text"));
    EXPECT_FALSE(text->Set("Text", std::string("x")));
    form.Show();
    EXPECT_TRUE(form.Loaded());
    EXPECT_EQ(events.back(), "load");
}

// What a window holds of a control is a reference taken once: it stays good
// through every Load and Unload, and so do the handlers set on it. Each
// window starts from the row; what the object holds itself stays.
TEST(Form, ControlReferencesAndTheirHandlersOutliveLoadsAndUnloads) {
    ui::Form form(SampleDesign());
    auto& on = form.Get<ui::CheckBox>("chkOn");
    auto& name = form.Get<ui::TextBox>("txtName");
    auto& list = form.Get<ui::ListView>("lvFiles");
    int clicks = 0;
    on.OnClick = [&] { ++clicks; };
    name.SetPasswordChar("*");
    EXPECT_TRUE(name.Set("Tag", std::string("kept")));
    EXPECT_FALSE(on.Handle());
    EXPECT_FALSE(on.Get("Value")) << "no window before the first Load";

    for (int load = 1; load <= 3; ++load) {
        SCOPED_TRACE(load);
        ASSERT_TRUE(form.Load());
        ASSERT_TRUE(on.Handle());
        EXPECT_EQ(form.ControlOf(on.Handle()), &on);
        EXPECT_EQ(on.Value(), 0) << "the row's value, not the last window's";
        EXPECT_EQ(name.Text(), "");
        EXPECT_EQ(list.Count(), 0);
        EXPECT_EQ(SendMessageA(name.Handle(), EM_GETPASSWORDCHAR, 0, 0), '*');
        EXPECT_EQ(std::get<std::string>(*name.Get("Tag")), "kept");
        SendMessageA(on.Handle(), BM_CLICK, 0, 0);
        EXPECT_EQ(clicks, load);
        name.SetText("typed");
        list.Add("row");
        list.SetTag(1, "C:\\");
        form.Unload();
        EXPECT_FALSE(on.Handle());
        EXPECT_FALSE(on.Set("Value", 1));
        EXPECT_FALSE(list.Get("ListItems.Count"));
        EXPECT_EQ(list.Tag(1), "");
    }
}

TEST(FormDeathTest, AControlThatIsNotThereStopsWithItsName) {
    ui::Form form(SampleDesign());
    EXPECT_DEATH(form.Get<ui::TextBox>("txtMissing"), "frmSample has no control txtMissing");
    EXPECT_DEATH(form.Get<ui::TextBox>("chkOn"), "frmSample.chkOn is a CheckBox, not a TextBox");
    ui::FormDesign lost = SampleDesign();
    lost.Controls.push_back(
        Row{ControlType::CheckBox, "chkLost", "", 0, 0, 100, 100, {}, nullptr, 20}.In("Frame9"));
    EXPECT_DEATH(ui::Form{lost}, "frmSample.chkLost is in the frame Frame9");
}

// A control whose window cannot be made.
class Unmakeable : public TestControl {
  public:
    using TestControl::TestControl;

  protected:
    bool Create(HWND, int) override { return false; }
};

// A Load that cannot make every control fails whole: no half window, no load
// handler, and no quit of the program that waits to report it.
TEST(Form, ALoadThatCannotMakeAControlFailsWithoutAWindow) {
    ui::Form form(SampleDesign());
    form.Adopt(std::make_unique<Unmakeable>(form, "Slider", "sldBroken", -1,
                                            std::map<std::string, ui::PropertyValue>{}));
    bool loaded = false;
    form.OnLoad = [&] { loaded = true; };
    form.SetQuitOnClose(true);
    EXPECT_FALSE(form.Load());
    EXPECT_FALSE(form.Loaded());
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(form.Find("txtName")->Handle());
    MSG message;
    EXPECT_FALSE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

// Every property of each class, set by name and read back on real controls;
// the rows all controls share are taken on several classes.
TEST(Form, EachClassPropertyTableRoundTripsOnRealControls) {
    ui::Form form(SampleDesign());
    ASSERT_TRUE(form.Load());
    struct Case {
        const char* Control;
        int Index;
        const char* Property;
        ui::PropertyValue Value;
    };
    const std::vector<Case> cases = {
        {"txtName", -1, "Text", std::string("some text")},
        {"txtName", -1, "PasswordChar", std::string("#")},
        {"txtName", -1, "Left", 240.0f},
        {"txtName", -1, "Tag", std::string("a tag")},
        {"Frame1", -1, "Caption", std::string("Group")},
        {"Frame1", -1, "Height", 1200.0f},
        {"optA", -1, "Value", true},
        {"optA", -1, "Caption", std::string("First")},
        {"chkOn", -1, "Value", 2},
        {"chkOn", -1, "Caption", std::string("Switch")},
        {"chkOn", -1, "Enabled", false},
        {"lblArray", 1, "Caption", std::string("A longer caption")},
        {"lblArray", 1, "Top", 2850.0f},
        {"cmbList", -1, "Text", std::string("--verify")},
        {"cmbList", -1, "ListIndex", -1},
        {"cmbList", -1, "Width", 1800.0f},
        {"cmdOK", -1, "Caption", std::string("Go")},
        {"cmdOK", -1, "Visible", false},
        {"Picture1", -1, "Width", 450.0f},
        {"Line1", -1, "Tag", std::string("rule")},
        {"lvFiles", -1, "ColumnHeaders.Item(1).Width", 2400.0f},
        {"lvFiles", -1, "Height", 1200.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Control) + "." + c.Property);
        ui::Control& control = *form.Find(c.Control, c.Index);
        EXPECT_TRUE(control.Set(c.Property, c.Value));
        EXPECT_EQ(control.Get(c.Property), c.Value);
    }
    EXPECT_GT(form.Find("lblArray", 1)->Width(), 900)
        << "an auto-size label refits to a caption set by name";

    // Read-only rows answer and refuse a set.
    const std::vector<Case> readOnly = {
        {"cmdOK", -1, "Default", true},
        {"cmdOK", -1, "Cancel", false},
        {"lblArray", 0, "AutoSize", true},
        {"lblArray", 0, "Index", 0},
        {"lblArray", 0, "Name", std::string("lblArray")},
        {"Line1", -1, "Y2", 3500.0f},
        {"cmbList", -1, "ListCount", 0},
        {"lvFiles", -1, "ColumnHeaders.Count", 1},
        {"lvFiles", -1, "ListItems.Count", 0},
        {"chkDown", -1, "TabIndex", 3},
    };
    for (const Case& c : readOnly) {
        SCOPED_TRACE(std::string(c.Control) + "." + c.Property);
        ui::Control& control = *form.Find(c.Control, c.Index);
        EXPECT_EQ(control.Get(c.Property), c.Value);
        EXPECT_FALSE(control.Set(c.Property, c.Value));
    }
}

// The settings walk meets controls of types that neither window has: test
// controls stand beside the real ones and answer by name and item path.
TEST(Form, TestControlsAreWalkedWithTheRealOnes) {
    ui::Form form(SampleDesign());
    TestControl::AddTo(form, "CoolBar", "cbrTools", -1,
                       {{"Bands.Count", 2},
                        {"Bands.Item(1).NewRow", false},
                        {"Bands.Item(2).NewRow", true},
                        {"Bands.Item(2).Width", 1500}});
    TestControl::AddTo(form, "Slider", "sldLevel", -1, {{"Value", 5}});
    TestControl::AddTo(form, "SlidingDivider", "divSplit", 1, {{"Left", 300}, {"Top", 0}});
    ASSERT_TRUE(form.Load());

    std::vector<std::string> values;
    const int count = std::get<int>(*form.Get("Controls.Count"));
    ASSERT_EQ(count, 17);
    for (int i = 0; i < count; ++i) {
        const ui::Control& c = form.ControlAt(static_cast<std::size_t>(i));
        std::string entry = std::string(c.TypeName()) + " " + c.Name();
        if (auto index = c.Get("Index"))
            entry += "(" + std::to_string(std::get<int>(*index)) + ")";
        if (auto value = c.Get("Value"))
            entry += " = " + std::to_string(*ui::AsInt(*value));
        values.push_back(entry);
    }
    EXPECT_EQ(std::vector<std::string>(values.begin() + 12, values.end()),
              (std::vector<std::string>{"Line Line1", "ListView lvFiles", "CoolBar cbrTools",
                                        "Slider sldLevel = 5", "SlidingDivider divSplit(1)"}));
    EXPECT_EQ(values[5], "CheckBox chkOn = 0");

    ui::Control& bar = form.ControlAt(14);
    EXPECT_EQ(bar.Get("bands.count"), ui::PropertyValue(2));
    EXPECT_TRUE(bar.Set("Bands.Item(2).NewRow", false));
    EXPECT_EQ(bar.Get("BANDS.ITEM(2).NEWROW"), ui::PropertyValue(false));
    EXPECT_FALSE(bar.Get("Bands.Item(3).NewRow"));
    EXPECT_FALSE(bar.Set("Bands.Item(3).NewRow", true)) << "a property it lacks";
    EXPECT_FALSE(bar.Get("Bands.Item().NewRow"));

    form.Unload();
    EXPECT_FALSE(bar.Get("Bands.Count")) << "inert with its form, as the real controls are";
    EXPECT_EQ(bar.Get("Name"), ui::PropertyValue(std::string("cbrTools")));
}

} // namespace

namespace {

ui::FormDesign DialogDesign() {
    return {"frmDialog",
            "Dialog",
            3000,
            1500,
            ui::BorderStyle::FixedDialog,
            false,
            false,
            0,
            {
                {ControlType::TextBox, "txtSecret", "", 120, 120, 2000, 285, {}, nullptr, 0},
                {ControlType::CommandButton,
                 "cmdOK",
                 "OK",
                 120,
                 600,
                 900,
                 345,
                 {},
                 nullptr,
                 1,
                 ui::kDefaultButton},
                {ControlType::CommandButton,
                 "cmdCancel",
                 "Cancel",
                 1200,
                 600,
                 900,
                 345,
                 {},
                 nullptr,
                 2,
                 ui::kCancelButton},
            }};
}

// Enter presses the default button and Esc the cancel button of a modal form,
// whose owner is disabled until it closes.
TEST(Form, ModalFormAnswersEnterAndEscWhileItsOwnerWaits) {
    ui::Form owner(SampleDesign());
    owner.Show();
    for (const WPARAM key : {VK_RETURN, VK_ESCAPE}) {
        ui::Form dialog(DialogDesign(), &owner);
        std::string pressed;
        bool ownerEnabledMeanwhile = true;
        ASSERT_TRUE(dialog.Load());
        EXPECT_FALSE(GetWindowLongA(dialog.Handle(), GWL_STYLE) & (WS_MAXIMIZEBOX | WS_THICKFRAME));
        for (const char* name : {"cmdOK", "cmdCancel"}) {
            dialog.Get<ui::CommandButton>(name).OnClick = [&, name] {
                pressed = name;
                ownerEnabledMeanwhile = IsWindowEnabled(owner.Handle());
                dialog.Unload();
            };
        }
        auto& secret = dialog.Get<ui::TextBox>("txtSecret");
        secret.SetPasswordChar("*");
        EXPECT_EQ(SendMessageA(secret.Handle(), EM_GETPASSWORDCHAR, 0, 0), '*');
        PostMessageA(secret.Handle(), WM_KEYDOWN, key, 0);
        dialog.ShowModal();
        EXPECT_FALSE(dialog.Loaded());
        EXPECT_EQ(pressed, key == VK_RETURN ? "cmdOK" : "cmdCancel");
        EXPECT_FALSE(ownerEnabledMeanwhile);
        EXPECT_TRUE(IsWindowEnabled(owner.Handle()));
    }
}

} // namespace

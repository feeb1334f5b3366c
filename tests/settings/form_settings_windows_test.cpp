// The settings walk on real forms and on windowless controls of the types
// that neither window has, with real files.
#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "settings/form_settings.h"
#include "settings/ini_file.h"
#include "settings/monitors.h"
#include "test_control.h"
#include "test_folder.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/list_view.h"
#include "ui/twips.h"

namespace {

using ui::ControlType;
using ui::PropertyValue;
using Properties = std::map<std::string, PropertyValue>;

ui::FormDesign TestDesign(std::vector<ui::ControlRow> controls = {}) {
    return {"frmTest",          "Test", 6000, 4000, ui::BorderStyle::Sizable, true, true, 0,
            std::move(controls)};
}

class FormSettingsTest : public testing::Test {
  protected:
    FormSettingsTest() : form_(TestDesign()) { form_.Load(); }

    void Add(const char* type, const char* name, int index, const Properties& properties) {
        TestControl::AddTo(form_, type, name, index, properties);
    }
    PropertyValue At(const char* name, int index, const char* property) const {
        return form_.Find(name, index)->Get(property).value_or(std::string("(none)"));
    }
    PropertyValue At(const char* name, const char* property) const {
        return At(name, -1, property);
    }

    // One control of every type the walk knows besides those of the windows,
    // and some it passes over.
    void AddEveryType() {
        Add("ListView", "lvArr", 2,
            {{"columnheaders.count", 3},
             {"columnheaders.item(1).width", 1500.0f},
             {"columnheaders.item(2).width", 2000.0f},
             {"columnheaders.item(3).width", 2500.0f}});
        Add("CoolBar", "cbrMain", -1,
            {{"bands.count", 2},
             {"bands.item(1).newrow", false},
             {"bands.item(1).position", 0},
             {"bands.item(1).height", 390},
             {"bands.item(1).width", 3000},
             {"bands.item(2).newrow", true},
             {"bands.item(2).position", 1},
             {"bands.item(2).height", 390},
             {"bands.item(2).width", 1500}});
        Add("SlidingDivider", "divSingle", -1,
            {{"left", 100.0f}, {"top", 200.0f}, {"height", 300.0f}, {"width", 60.0f}});
        for (int index : {0, 1, 5})
            Add("SlidingDivider", "divArr", index,
                {{"left", 1000.0f + index}, {"top", 0.0f}, {"height", 900.0f}, {"width", 45.0f}});
        Add("Slider", "sldVolume", -1, {{"value", 7}});
        Add("Slider", "sldBroken", -1, {});
        Add("HScrollBar", "hsb", -1, {{"value", -3}});
        Add("VScrollBar", "vsb", -1, {{"value", 0}});
        Add("FolderTreeview", "ftv", -1, {{"selectedfolder", std::string("C:\\Music")}});
        Add("DriveListBox", "drv", -1, {{"drive", std::string()}});
        Add("DirListBox", "dir", -1, {{"path", std::string("C:\\Music")}});
        Add("FileListBox", "fil", -1, {{"path", std::string("C:\\Music")}});
        Add("CcXploreTreeView", "xtv", 1,
            {{"currentfolder", std::string("C:\\")}, {"rootfolder", std::string()}});
        Add("CcXploreListView", "xlv", -1,
            {{"currentfolder", std::string("C:\\Music")}, {"pattern", std::string()}});
        Add("CcXploreListView", "xlvWav", -1,
            {{"currentfolder", std::string("C:\\Music")}, {"pattern", std::string("*.wav")}});
        Add("checkbox", "chkLower", -1, {{"value", 1}});
        Add("Label", "lblInfo", -1, {{"caption", std::string("Info")}});
        Add("TextBox", "txtSecret", -1,
            {{"text", std::string("hunter2")}, {"passwordchar", std::string("*")}});
        Add("TextBox", "txtName", -1,
            {{"text", std::string("Some Artist")}, {"passwordchar", std::string()}});
        Add("ComboBox", "cmbGenre", -1, {{"text", std::string("Jazz")}});
        Add("ComboBox", "cmbEmpty", -1, {{"text", std::string()}});
        Add("OptionButton", "optA", -1, {{"value", true}});
        Add("OptionButton", "optB", -1, {{"value", false}});
        Add("CheckBox", "chkGrey", -1, {{"value", 2}});
    }

    TestFolder folder_;
    const std::string file_ = folder_ / "Ombrel.ini";
    ui::Form form_;
};

TEST_F(FormSettingsTest, SavesEveryTypeInTheOrderOfTheWalk) {
    AddEveryType();
    SaveControlLayout(form_, file_);
    SaveControlValues(form_, file_, true);
    EXPECT_EQ(ReadFileBytes(file_), "[Control Data]\r\n"
                                    "frmTest.lvArr(2).ColumnHeader.Item(1).Width=1500\r\n"
                                    "frmTest.lvArr(2).ColumnHeader.Item(2).Width=2000\r\n"
                                    "frmTest.lvArr(2).ColumnHeader.Item(3).Width=2500\r\n"
                                    "frmTest.cbrMain.Bands.Item(1).NewRow=False\r\n"
                                    "frmTest.cbrMain.Bands.Item(1).Position=0\r\n"
                                    "frmTest.cbrMain.Bands.Item(1).Height=390\r\n"
                                    "frmTest.cbrMain.Bands.Item(1).Width=3000\r\n"
                                    "frmTest.cbrMain.Bands.Item(2).NewRow=True\r\n"
                                    "frmTest.cbrMain.Bands.Item(2).Position=1\r\n"
                                    "frmTest.cbrMain.Bands.Item(2).Height=390\r\n"
                                    "frmTest.cbrMain.Bands.Item(2).Width=1500\r\n"
                                    "frmTest.divSingle.Left=100\r\n"
                                    "frmTest.divSingle.Top=200\r\n"
                                    "frmTest.divSingle.Height=300\r\n"
                                    "frmTest.divSingle.Width=60\r\n"
                                    "frmTest.divArr(0).Index=0\r\n"
                                    "frmTest.divArr(0).Left=1000\r\n"
                                    "frmTest.divArr(0).Top=0\r\n"
                                    "frmTest.divArr(0).Height=900\r\n"
                                    "frmTest.divArr(0).Width=45\r\n"
                                    "frmTest.divArr(1).Index=1\r\n"
                                    "frmTest.divArr(1).Left=1001\r\n"
                                    "frmTest.divArr(1).Top=0\r\n"
                                    "frmTest.divArr(1).Height=900\r\n"
                                    "frmTest.divArr(1).Width=45\r\n"
                                    "frmTest.divArr(5).Index=5\r\n"
                                    "frmTest.divArr(5).Left=1005\r\n"
                                    "frmTest.divArr(5).Top=0\r\n"
                                    "frmTest.divArr(5).Height=900\r\n"
                                    "frmTest.divArr(5).Width=45\r\n"
                                    "frmTest.sldVolume.Value=7\r\n"
                                    "frmTest.hsb.Value=-3\r\n"
                                    "frmTest.vsb.Value=0\r\n"
                                    "frmTest.ftv.Value=C:\\Music\r\n"
                                    "frmTest.dir.Value=C:\\Music\r\n"
                                    "frmTest.fil.Value=C:\\Music\r\n"
                                    "frmTest.xtv.CurrentFolder=C:\\\r\n"
                                    "frmTest.xtv.RootFolder=\r\n"
                                    "frmTest.xlv.CurrentFolder=C:\\Music\r\n"
                                    "frmTest.xlv.Pattern=*.*\r\n"
                                    "frmTest.xlvWav.CurrentFolder=C:\\Music\r\n"
                                    "frmTest.txtSecret.Value=\r\n"
                                    "frmTest.txtName.Value=Some Artist\r\n"
                                    "frmTest.cmbGenre.Value=Jazz\r\n"
                                    "frmTest.cmbEmpty.Value=\r\n"
                                    "frmTest.optA.Value=True\r\n"
                                    "frmTest.optB.Value=False\r\n"
                                    "frmTest.chkGrey.Value=2\r\n");
    EXPECT_EQ(std::get<std::string>(At("xlv", "pattern")), "*.*");

    // Without texts, text boxes are emptied in place; combo boxes still saved.
    SaveControlValues(form_, file_, false);
    EXPECT_EQ(ReadIniValue(kControlSection, "frmTest.txtName.Value", file_), "");
    EXPECT_EQ(ReadIniValue(kControlSection, "frmTest.cmbGenre.Value", file_), "Jazz");
    EXPECT_NE(ReadFileBytes(file_).find("frmTest.txtName.Value=\r\nfrmTest.cmbGenre"),
              std::string::npos);
}

TEST_F(FormSettingsTest, LoadsEveryTypeAsStoredAndKeepsWhatDoesNotRead) {
    AddEveryType();
    WriteFileBytes(file_, "[Control Data]\r\n"
                          "frmTest.lvArr(2).ColumnHeader.Item(1).Width=1200\r\n"
                          "frmTest.lvArr(2).ColumnHeader.Item(2).Width=40000\r\n"
                          "frmTest.cbrMain.Bands.Item(1).NewRow=True\r\n"
                          "frmTest.cbrMain.Bands.Item(1).Position=2\r\n"
                          "frmTest.cbrMain.Bands.Item(1).Height=abc\r\n"
                          "frmTest.cbrMain.Bands.Item(1).Width=2500\r\n"
                          "frmTest.cbrMain.Bands.Item(2).NewRow=\r\n"
                          "frmTest.divSingle.Left=111\r\n"
                          "frmTest.divSingle.Top=-222\r\n"
                          "frmTest.divArr(0).Index=1\r\n"
                          "frmTest.divArr(0).Left=10\r\n"
                          "frmTest.divArr(1).Left=20\r\n"
                          "frmTest.divArr(5).Index=7\r\n"
                          "frmTest.divArr(5).Left=70\r\n"
                          "frmTest.sldVolume.Value=40000\r\n"
                          "frmTest.hsb.Value=4127.5\r\n"
                          "frmTest.vsb.Value=\r\n"
                          "frmTest.ftv.Value=D:\\New\r\n"
                          "frmTest.drv.Value=Q:\r\n"
                          "frmTest.dir.Value=D:\\New\r\n"
                          "frmTest.xtv(1).CurrentFolder=D:\\Array\r\n"
                          "frmTest.xtv.RootFolder=D:\\\r\n"
                          "frmTest.xlv.CurrentFolder=D:\\New\r\n"
                          "frmTest.xlvWav.Pattern=*.ofr\r\n"
                          "frmTest.chkLower.Value=0\r\n"
                          "frmTest.txtSecret.Value=\r\n"
                          "frmTest.txtName.Value=\r\n"
                          "frmTest.cmbGenre.Value=Acid Jazz\r\n"
                          "frmTest.optA.Value=true\r\n"
                          "frmTest.optB.Value=True\r\n"
                          "frmTest.chkGrey.Value=1\r\n");
    LoadControlLayout(form_, file_);
    LoadControlValues(form_, file_);

    struct Case {
        const char* What;
        const char* Name;
        int Index;
        const char* Property;
        PropertyValue Value;
    };
    const std::vector<Case> cases = {
        {"a stored width", "lvArr", 2, "columnheaders.item(1).width", 1200},
        {"a width beyond 16 bits", "lvArr", 2, "columnheaders.item(2).width", 2000.0f},
        {"a column without a key", "lvArr", 2, "columnheaders.item(3).width", 2500.0f},
        {"a band's new row", "cbrMain", -1, "bands.item(1).newrow", true},
        {"a band's position", "cbrMain", -1, "bands.item(1).position", 2},
        {"a height that is no number", "cbrMain", -1, "bands.item(1).height", 390},
        {"a band's width", "cbrMain", -1, "bands.item(1).width", 2500},
        {"an empty new row", "cbrMain", -1, "bands.item(2).newrow", true},
        {"a single divider by left", "divSingle", -1, "left", 111},
        {"a single divider by top", "divSingle", -1, "top", -222},
        {"a divider with no key", "divSingle", -1, "height", 300.0f},
        {"the member of the stored index", "divArr", 0, "left", 1000.0f},
        {"the previous index when the own is absent", "divArr", 1, "left", 20},
        {"no member with the stored index", "divArr", 5, "left", 1005.0f},
        {"a slider beyond 16 bits", "sldVolume", -1, "value", 7},
        {"a scroll bar, half to even", "hsb", -1, "value", 4128},
        {"an empty value", "vsb", -1, "value", 0},
        {"a folder tree", "ftv", -1, "selectedfolder", std::string("D:\\New")},
        {"a drive", "drv", -1, "drive", std::string("Q:")},
        {"a folder list", "dir", -1, "path", std::string("D:\\New")},
        {"a file list without a key", "fil", -1, "path", std::string("C:\\Music")},
        {"an explorer view under its plain name", "xtv", 1, "currentfolder", std::string()},
        {"an explorer view's root", "xtv", 1, "rootfolder", std::string()},
        {"an explorer list's folder", "xlv", -1, "currentfolder", std::string("D:\\New")},
        {"an absent pattern", "xlv", -1, "pattern", std::string("*.*")},
        {"a stored pattern", "xlvWav", -1, "pattern", std::string("*.ofr")},
        {"another type's letter case", "chkLower", -1, "value", 1},
        {"an empty password box", "txtSecret", -1, "text", std::string("hunter2")},
        {"an empty text box", "txtName", -1, "text", std::string("Some Artist")},
        {"a combo box", "cmbGenre", -1, "text", std::string("Acid Jazz")},
        {"an option button stored true", "optA", -1, "value", false},
        {"an option button stored True", "optB", -1, "value", true},
        {"a check box", "chkGrey", -1, "value", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(At(c.Name, c.Index, c.Property), c.Value);
    }
}

TEST_F(FormSettingsTest, AMissingFileClearsOptionButtonsAndLeavesTheRest) {
    AddEveryType();
    LoadFormSettings(form_, folder_ / "absent.ini", false);
    EXPECT_EQ(At("optA", "value"), PropertyValue(false));
    EXPECT_EQ(At("txtName", "text"), PropertyValue(std::string("Some Artist")));
    EXPECT_EQ(At("sldVolume", "value"), PropertyValue(7));
    EXPECT_EQ(At("xtv", 1, "currentfolder"), PropertyValue(std::string()));
    EXPECT_EQ(At("xlvWav", "pattern"), PropertyValue(std::string("*.*")));
    EXPECT_EQ(GetFileAttributesA((folder_ / "absent.ini").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(FormSettingsTest, ResetDeletesTheFileAndRestoresNothing) {
    Add("TextBox", "txtName", -1,
        {{"text", std::string("Design")}, {"passwordchar", std::string()}});
    WriteFileBytes(file_, "[Control Data]\r\nfrmTest.txtName.Value=Stored\r\n");
    LoadFormSettings(form_, file_, true);
    EXPECT_EQ(GetFileAttributesA(file_.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(At("txtName", "text"), PropertyValue(std::string("Design")));
    LoadFormSettings(form_, file_, true);
    EXPECT_EQ(GetFileAttributesA(file_.c_str()), INVALID_FILE_ATTRIBUTES);
}

// Geometry on real windows: 15 twips to the pixel on the test display.
class GeometryTest : public testing::Test {
  protected:
    std::unique_ptr<ui::Form> NewForm() {
        auto form = std::make_unique<ui::Form>(TestDesign(
            {{ControlType::CheckBox, "chkOn", "On", 120, 120, 1000, 255, {}, nullptr, 0},
             {ControlType::ListView, "lvFiles", "Files", 120, 600, 3000, 1500, {}, nullptr, 1}}));
        form->Load();
        return form;
    }
    void Store(const std::string& formData) {
        WriteFileBytes(file_, "[Form Data]\r\n" + formData +
                                  "[Control Data]\r\n"
                                  "frmTest.lvFiles.ColumnHeader.Item(1).Width=1800\r\n"
                                  "frmTest.chkOn.Value=1\r\n");
    }

    TestFolder folder_;
    const std::string file_ = folder_ / "Ombrel.ini";
};

TEST_F(GeometryTest, AMinimisedWindowLeavesFormDataAlone) {
    const std::string before = "[Form Data]\r\nfrmTest.Left=1500\r\nfrmTest.Tag=kept\r\n";
    WriteFileBytes(file_, before);
    auto form = NewForm();
    form->Show();
    form->SetWindowState(1);
    ASSERT_EQ(form->WindowState(), 1);
    SaveFormGeometry(*form, file_);
    EXPECT_EQ(ReadFileBytes(file_), before);
}

TEST_F(GeometryTest, AMaximisedWindowKeepsTheLastNormalRectangle) {
    auto form = NewForm();
    form->Show();
    form->SetLeft(1500);
    form->SetTop(1200);
    form->SetHeight(4500);
    form->SetWidth(6000);
    SaveFormGeometry(*form, file_);
    form->SetWindowState(2);
    form->SetLeft(0);
    SaveFormGeometry(*form, file_);
    EXPECT_EQ(ReadFileBytes(file_), "[Form Data]\r\n"
                                    "frmTest.Left=1500\r\n"
                                    "frmTest.Top=1200\r\n"
                                    "frmTest.Height=4500\r\n"
                                    "frmTest.Width=6000\r\n"
                                    "frmTest.Tag=\r\n"
                                    "frmTest.WindowState=2\r\n");
    form.reset();

    form = NewForm();
    EXPECT_TRUE(LoadFormGeometry(*form, file_));
    form->Show();
    EXPECT_TRUE(IsZoomed(form->Handle()));
    form->SetWindowState(0);
    EXPECT_EQ(form->Left(), 1500);
    EXPECT_EQ(form->Top(), 1200);
    EXPECT_EQ(form->Height(), 4500);
    EXPECT_EQ(form->Width(), 6000);
}

TEST_F(GeometryTest, AnyStoredStateMaximisesButMinimised) {
    const std::vector<std::pair<const char*, int>> cases = {
        {"", 0}, {"2", 2}, {"0", 2}, {"x", 2}, {"1", 0}, {"+1", 0},
    };
    for (const auto& [stored, state] : cases) {
        SCOPED_TRACE(stored);
        Store(std::string("frmTest.Left=1500\r\nfrmTest.WindowState=") + stored + "\r\n");
        auto form = NewForm();
        EXPECT_TRUE(LoadFormGeometry(*form, file_));
        form->Show();
        EXPECT_EQ(form->WindowState(), state);
        EXPECT_EQ(IsZoomed(form->Handle()) != FALSE, state == 2);
        EXPECT_FALSE(IsIconic(form->Handle()));
    }
}

TEST_F(GeometryTest, StoredGeometryAppliesUntilTheFirstValueThatDoesNotRead) {
    const ScreenRect work = PrimaryScreen().Work;
    const float rightEdge = ui::PixelsToTwipsX(work.Right);
    const float bottomEdge = ui::PixelsToTwipsY(work.Bottom);
    const std::optional<float> design; // the place the window was created at
    struct Case {
        const char* What;
        const char* Left;
        const char* Top;
        std::optional<float> ExpectedLeft, ExpectedTop;
        const char* Tag;
        int State;
    };
    const std::vector<Case> cases = {
        {"on the screen", "1500", "1200", 1500, 1200, "t", 2},
        {"partly off the left edge", "-300", "1200", -300, 1200, "t", 2},
        {"beyond 16 bits, then into view", "40000", "450", rightEdge - 6000, 450, "t", 2},
        {"a top beyond 16 bits", "1500", "40000", 1500, bottomEdge - 4500, "t", 2},
        {"a left that is no number", "abc", "1200", design, design, "", 0},
        {"a top that is no number", "1500", "x", 1500, design, "", 0},
        {"empty values are passed over", "", "", design, design, "t", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Store(std::string("frmTest.Left=") + c.Left + "\r\nfrmTest.Top=" + c.Top +
              "\r\nfrmTest.Height=4500\r\nfrmTest.Width=6000\r\n"
              "frmTest.Tag=t\r\nfrmTest.WindowState=0\r\n");
        auto form = NewForm();
        const float designLeft = form->Left(), designTop = form->Top();
        LoadFormSettings(*form, file_, false);
        EXPECT_EQ(form->Left(), c.ExpectedLeft.value_or(designLeft));
        EXPECT_EQ(form->Top(), c.ExpectedTop.value_or(designTop));
        EXPECT_EQ(form->Tag, c.Tag);
        EXPECT_EQ(form->WindowState(), c.State);
        // Layout and values load whatever became of the geometry.
        EXPECT_EQ(form->Get<ui::CheckBox>("chkOn").Value(), 1);
        EXPECT_EQ(form->Get<ui::ListView>("lvFiles").ColumnWidth(1), 1800);
    }
}

} // namespace

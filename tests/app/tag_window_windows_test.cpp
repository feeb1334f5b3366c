#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "app/genres.h"
#include "app/main_window.h"
#include "app/tag_window.h"
#include "app/window_rules.h"
#include "jobs/job_script.h"
#include "modal_step.h"
#include "settings/ini_file.h"
#include "test_folder.h"
#include "ui/twips.h"

namespace {

float OnPixelsX(float twips) {
    return ui::PixelsToTwipsX(ui::TwipsToPixelsX(twips));
}
float OnPixelsY(float twips) {
    return ui::PixelsToTwipsY(ui::TwipsToPixelsY(twips));
}

// The colours a control is drawn with, as it asks its window for them.
struct Drawn {
    COLORREF Back, Text;
};
Drawn DrawnColours(HWND control) {
    HDC dc = CreateCompatibleDC(nullptr);
    const UINT message = IsWindowEnabled(control) ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC;
    const auto brush = reinterpret_cast<HBRUSH>(SendMessageA(GetParent(control), message,
                                                             reinterpret_cast<WPARAM>(dc),
                                                             reinterpret_cast<LPARAM>(control)));
    LOGBRUSH fill{};
    GetObjectA(brush, sizeof fill, &fill);
    const Drawn drawn{fill.lbColor, GetTextColor(dc)};
    DeleteDC(dc);
    return drawn;
}

class TagWindowTest : public testing::Test {
  protected:
    TagWindowTest() {
        AppServices services;
        services.ShowMessage = [this](const std::string& text, UINT icon) {
            if (icon == MB_ICONEXCLAMATION)
                warnings_.push_back(text);
            else
                messages_.push_back(icon == 0 ? text
                                              : "icon " + std::to_string(icon) + ": " + text);
        };
        // A started script stands for one that has already ended.
        services.Start = [this](const std::string& path) {
            started_.push_back(path);
            HANDLE copy = nullptr;
            DuplicateHandle(GetCurrentProcess(), ended_, GetCurrentProcess(), &copy, 0, FALSE,
                            DUPLICATE_SAME_ACCESS);
            return StartResult{ProcessHandle(copy), {}};
        };
        services.Versions = [] { return VersionFlags{.IsWinXP = true}; };
        main_ = std::make_unique<MainWindow>(folder_.Path(), services);
        main_->Show();
    }
    ~TagWindowTest() override {
        if (main_->Form().Loaded())
            SendMessageA(main_->Form().Handle(), WM_CLOSE, 0, 0);
        CloseHandle(ended_);
    }

    TagWindow& Tags() { return main_->Tags(); }
    ui::Form& TagForm() { return Tags().Form(); }
    ui::Control& C(const char* name) { return *TagForm().Find(name); }
    void Click(const char* name) { SendMessageA(C(name).Handle(), BM_CLICK, 0, 0); }
    std::string Text(const char* name) { return std::get<std::string>(*C(name).Get("Text")); }
    void SetText(const char* name, const std::string& text) { C(name).Set("Text", text); }

    // Shows the tag window without its modal loop, as "Tag Conf." shows it.
    void ShowTags() { TagForm().Show(); }

    // "Tag Conf." with a step run while the window is up.
    void TagConf(std::function<void()> step) {
        ModalStep modal([this] { return TagForm().Handle(); }, std::move(step));
        SendMessageA(main_->Form().Find("cmdConf")->Handle(), BM_CLICK, 0, 0);
        EXPECT_FALSE(modal.Rescued()) << "the step left the window open";
    }

    void ExpectLayout() {
        const TagWindowLayout l = LayOutTagWindow(TagForm().Width());
        EXPECT_EQ(TagForm().Width(), OnPixelsX(l.Width));
        EXPECT_EQ(TagForm().Height(), OnPixelsY(kTagWindowHeight));
        EXPECT_EQ(C("Frame1").Width(), OnPixelsX(l.FrameWidth));
        EXPECT_EQ(C("Frame2").Width(), OnPixelsX(l.FrameWidth));
        EXPECT_EQ(C("txtOpts").Width(), OnPixelsX(l.OptionsWidth));
        EXPECT_EQ(C("txtScheme").Width(), OnPixelsX(2155));
        for (const char* name : {"txtArtist", "txtAlbum", "txtYear", "cmbGenre", "txtComment"})
            EXPECT_EQ(C(name).Width(), OnPixelsX(l.FieldWidth)) << name;
        EXPECT_EQ(C("cmdTagHelp").Left(), OnPixelsX(l.TagHelpLeft));
        EXPECT_EQ(C("cmdOK").Left(), OnPixelsX(l.OkLeft));
        EXPECT_EQ(C("cmdCancel").Left(), OnPixelsX(l.CancelLeft));
        EXPECT_EQ(C("cmdClear").Left(), OnPixelsX(120));
        EXPECT_EQ(C("cmdOK").Top(), OnPixelsY(4470));
    }

    void Resize(float width, float height) {
        SetWindowPos(TagForm().Handle(), nullptr, 0, 0, ui::TwipsToPixelsX(width),
                     ui::TwipsToPixelsY(height), SWP_NOMOVE | SWP_NOZORDER);
    }

    TestFolder folder_;
    HANDLE ended_ = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    // Message boxes with the exclamation icon, and the others.
    std::vector<std::string> warnings_, messages_;
    std::vector<std::string> started_;
    std::unique_ptr<MainWindow> main_;
};

TEST_F(TagWindowTest, FirstStartHasEmptyFieldsAndTheAutomaticScheme) {
    ShowTags();
    ui::Form& f = TagForm();
    char caption[64];
    GetWindowTextA(f.Handle(), caption, sizeof caption);
    EXPECT_STREQ(caption, "Tag configuration");
    const LONG style = GetWindowLongA(f.Handle(), GWL_STYLE);
    EXPECT_TRUE(style & WS_THICKFRAME);
    EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    EXPECT_EQ(GetWindow(f.Handle(), GW_OWNER), main_->Form().Handle());
    EXPECT_TRUE(SendMessageA(f.Handle(), WM_GETICON, ICON_BIG, 0));

    for (const char* name :
         {"txtArtist", "txtAlbum", "txtYear", "cmbGenre", "txtComment", "txtScheme", "txtOpts"})
        EXPECT_EQ(Text(name), "") << name;
    EXPECT_EQ(std::get<bool>(*C("optAuto").Get("Value")), true);
    EXPECT_EQ(std::get<bool>(*C("optCustom").Get("Value")), false);
    EXPECT_EQ(std::get<int>(*C("chkOpts").Get("Value")), 0);
    for (const char* name : {"txtScheme", "txtOpts"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(C(name).Enabled());
        EXPECT_EQ(DrawnColours(C(name).Handle()).Back, GetSysColor(COLOR_BTNFACE));
    }

    // The genres in their own order, not sorted by the control.
    auto& genre = f.Get<ui::ComboBox>("cmbGenre");
    ASSERT_EQ(genre.ListCount(), static_cast<int>(kGenreCount));
    for (int i = 0; i < genre.ListCount(); ++i)
        EXPECT_EQ(genre.List(i), kGenreNames[i]) << i;
    EXPECT_FALSE(GetWindowLongA(genre.Handle(), GWL_STYLE) & CBS_SORT);
    EXPECT_EQ(GetWindowLongA(genre.Handle(), GWL_STYLE) & 3, CBS_DROPDOWN) << "a text field";
}

TEST_F(TagWindowTest, ControlsStandWhereTheTableSaysAndTabInItsOrder) {
    ShowTags();
    // The designed places at the smallest width, where the layout rules
    // place OK and Cancel half a twip to the right; labels size themselves.
    for (const ui::ControlRow& row : TagWindowDesign().Controls) {
        SCOPED_TRACE(row.Name);
        ui::Control& c = C(row.Name);
        const std::string name = row.Name;
        EXPECT_EQ(c.Left(),
                  OnPixelsX(row.Left + (name == "cmdOK" || name == "cmdCancel" ? 0.5f : 0)));
        EXPECT_EQ(c.Top(), OnPixelsY(row.Top));
        if (row.Type != ui::ControlType::Label) {
            EXPECT_EQ(c.Width(), OnPixelsX(row.Width));
            if (row.Type != ui::ControlType::ComboBox) {
                EXPECT_EQ(c.Height(), OnPixelsY(row.Height));
            }
        }
        const HWND parent = GetParent(c.Handle());
        EXPECT_EQ(parent, row.Container ? C(row.Container).Handle() : TagForm().Handle());
        EXPECT_EQ(std::get<int>(*c.Get("TabIndex")), row.TabIndex);
    }
    EXPECT_TRUE(TagForm().Get<ui::CommandButton>("cmdOK").IsDefault());
    EXPECT_TRUE(TagForm().Get<ui::CommandButton>("cmdCancel").IsCancel());

    // With both text boxes enabled, the keyboard visits every control.
    Click("optCustom");
    Click("chkOpts");
    std::vector<std::string> order;
    HWND at = C("optAuto").Handle();
    for (int i = 0; i < 14 && at; ++i) {
        order.push_back(TagForm().ControlOf(at) ? TagForm().ControlOf(at)->Name() : "?");
        at = GetNextDlgTabItem(TagForm().Handle(), at, FALSE);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"optAuto", "optCustom", "txtScheme", "chkOpts",
                                               "txtOpts", "txtArtist", "txtAlbum", "txtYear",
                                               "cmbGenre", "txtComment", "cmdClear", "cmdTagHelp",
                                               "cmdOK", "cmdCancel"}));
}

// The settings file lists the controls' keys in the order of this walk.
TEST_F(TagWindowTest, WalkMeetsTheValueControlsInTheSettingsFileOrder) {
    ASSERT_TRUE(TagForm().Load());
    std::vector<std::string> walk;
    for (std::size_t i = 0; i < TagForm().ControlCount(); ++i) {
        const std::string type = TagForm().ControlAt(i).TypeName();
        if (type == "CheckBox" || type == "OptionButton" || type == "ComboBox" || type == "TextBox")
            walk.push_back(TagForm().ControlAt(i).Name());
    }
    EXPECT_EQ(walk, (std::vector<std::string>{"txtOpts", "chkOpts", "txtScheme", "optCustom",
                                              "optAuto", "cmbGenre", "txtComment", "txtYear",
                                              "txtAlbum", "txtArtist"}));
}

TEST_F(TagWindowTest, SwitchesEnableTheirBoxesAndOnlyTheBackgroundShowsIt) {
    ShowTags();
    SetText("txtScheme", "A - T");
    SetText("txtOpts", "--x");
    const COLORREF text = DrawnColours(C("txtScheme").Handle()).Text;
    struct Step {
        const char* What;
        std::function<void()> Act;
        bool SchemeOn, OptionsOn;
    } steps[] = {
        {"custom scheme", [&] { Click("optCustom"); }, true, false},
        {"other options ticked", [&] { Click("chkOpts"); }, true, true},
        {"other options greyed changes nothing", [&] { C("chkOpts").Set("Value", 2); }, true, true},
        {"other options unticked", [&] { C("chkOpts").Set("Value", 0); }, true, false},
        {"automatic scheme", [&] { Click("optAuto"); }, false, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.What);
        s.Act();
        EXPECT_EQ(C("txtScheme").Enabled(), s.SchemeOn);
        EXPECT_EQ(C("txtOpts").Enabled(), s.OptionsOn);
        EXPECT_EQ(DrawnColours(C("txtScheme").Handle()).Back,
                  GetSysColor(s.SchemeOn ? COLOR_WINDOW : COLOR_BTNFACE));
        EXPECT_EQ(DrawnColours(C("txtOpts").Handle()).Back,
                  GetSysColor(s.OptionsOn ? COLOR_WINDOW : COLOR_BTNFACE));
        EXPECT_EQ(DrawnColours(C("txtScheme").Handle()).Text, text);
        EXPECT_EQ(Text("txtScheme"), "A - T");
        EXPECT_EQ(Text("txtOpts"), "--x");
    }
}

TEST_F(TagWindowTest, ClearAllFieldsEmptiesTheTagFieldsOnly) {
    ShowTags();
    for (const char* name :
         {"txtArtist", "txtAlbum", "txtYear", "cmbGenre", "txtComment", "txtScheme", "txtOpts"})
        SetText(name, name);
    Click("optCustom");
    Click("chkOpts");
    Click("cmdClear");
    for (const char* name : {"txtArtist", "txtAlbum", "txtYear", "cmbGenre", "txtComment"})
        EXPECT_EQ(Text(name), "") << name;
    EXPECT_EQ(Text("txtScheme"), "txtScheme");
    EXPECT_EQ(Text("txtOpts"), "txtOpts");
    EXPECT_EQ(std::get<bool>(*C("optCustom").Get("Value")), true);
    EXPECT_EQ(std::get<int>(*C("chkOpts").Get("Value")), 1);
}

TEST_F(TagWindowTest, OkRefusesAnExactlyEmptyCustomScheme) {
    struct Case {
        const char* What;
        bool Custom;
        const char* Scheme;
        bool Closes;
    } cases[] = {
        {"custom, empty", true, "", false},
        {"custom, one space", true, " ", true},
        {"automatic, empty", false, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        messages_.clear();
        ShowTags();
        Click(c.Custom ? "optCustom" : "optAuto");
        SetText("txtScheme", c.Scheme);
        SetText("txtArtist", "kept");
        Click("cmdOK");
        EXPECT_EQ(Tags().Exists(), !c.Closes);
        if (c.Closes) {
            EXPECT_TRUE(messages_.empty());
            EXPECT_EQ(GetFocus(), main_->Form().Find("lvMp3")->Handle());
        } else {
            EXPECT_EQ(messages_, std::vector<std::string>{kEmptySchemeMessage});
            EXPECT_EQ(Text("txtArtist"), "kept");
            Click("cmdCancel");
        }
    }
}

TEST_F(TagWindowTest, TagConfShowsTheWindowModallyAndCancelDiscards) {
    TagConf([&] {
        EXPECT_TRUE(IsWindowVisible(TagForm().Handle()));
        EXPECT_FALSE(IsWindowEnabled(main_->Form().Handle()));
        SetText("txtArtist", "Band");
        Click("cmdCancel");
    });
    EXPECT_FALSE(Tags().Exists());
    EXPECT_TRUE(IsWindowEnabled(main_->Form().Handle()));
    EXPECT_EQ(GetFocus(), main_->Form().Find("lvMp3")->Handle());
    // Nothing was saved: Go finds the values of the last OK, here none.
    EXPECT_EQ(main_->ReadTagSettings().Artist, "");

    // Esc is Cancel, Enter is OK; the window is created afresh each time.
    for (const WPARAM key : {VK_ESCAPE, VK_RETURN}) {
        TagConf([&] { PostMessageA(C("txtArtist").Handle(), WM_KEYDOWN, key, 0); });
        EXPECT_FALSE(Tags().Exists()) << key;
    }
    // The close box closes it too.
    TagConf([&] { PostMessageA(TagForm().Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); });
    EXPECT_FALSE(Tags().Exists());
    EXPECT_TRUE(IsWindowEnabled(main_->Form().Handle()));
}

TEST_F(TagWindowTest, OkSavesTheWindowCancelDoesNotAndNothingStoredMeansAuto) {
    const std::string settings = folder_ / "Ombrel.ini";
    auto value = [&](const char* name) { return *C(name).Get("Value"); };
    ShowTags();
    SetText("cmbGenre", "Acid Jazz");
    SetText("txtArtist", "Some Artist");
    std::string geometry;
    for (const char* side : {"Left", "Top", "Height", "Width"})
        geometry +=
            std::string("frmTag.") + side + "=" + ValueText(*TagForm().Get(side), ".") + "\r\n";
    Click("cmdOK");
    ASSERT_FALSE(Tags().Exists());
    const std::string saved = ReadFileBytes(settings);
    EXPECT_EQ(saved, "[Form Data]\r\n" + geometry +
                         "frmTag.Tag=\r\n"
                         "frmTag.WindowState=\r\n"
                         "[Control Data]\r\n"
                         "frmTag.txtOpts.Value=\r\n"
                         "frmTag.chkOpts.Value=0\r\n"
                         "frmTag.txtScheme.Value=\r\n"
                         "frmTag.optCustom.Value=False\r\n"
                         "frmTag.optAuto.Value=True\r\n"
                         "frmTag.cmbGenre.Value=Acid Jazz\r\n"
                         "frmTag.txtComment.Value=\r\n"
                         "frmTag.txtYear.Value=\r\n"
                         "frmTag.txtAlbum.Value=\r\n"
                         "frmTag.txtArtist.Value=Some Artist\r\n");

    // Cancel keeps the file; the next load shows the values of the last OK.
    ShowTags();
    EXPECT_EQ(Text("txtArtist"), "Some Artist");
    SetText("txtArtist", "Other");
    Click("chkOpts");
    Click("cmdCancel");
    EXPECT_EQ(ReadFileBytes(settings), saved);
    EXPECT_EQ(main_->ReadTagSettings().Artist, "Some Artist");
    main_->Tags().Unload();

    // Restored switches enable their boxes as the user's clicks would.
    ShowTags();
    Click("optCustom");
    SetText("txtScheme", "A - T");
    Click("chkOpts");
    SetText("txtOpts", "--x");
    Click("cmdOK");
    ShowTags();
    EXPECT_EQ(value("optCustom"), ui::PropertyValue(true));
    EXPECT_EQ(value("optAuto"), ui::PropertyValue(false));
    EXPECT_TRUE(C("txtScheme").Enabled());
    EXPECT_EQ(value("chkOpts"), ui::PropertyValue(1));
    EXPECT_TRUE(C("txtOpts").Enabled());
    EXPECT_EQ(Text("txtOpts"), "--x");
    Click("cmdCancel");

    // Neither option button stored as "True": the automatic scheme.
    WriteIniValue(kControlSection, "frmTag.optCustom.Value", std::string("true"), settings);
    ShowTags();
    EXPECT_EQ(value("optAuto"), ui::PropertyValue(true));
    EXPECT_FALSE(C("txtScheme").Enabled());
    Click("cmdCancel");
    DeleteFileA(settings.c_str());
    ShowTags();
    EXPECT_EQ(value("optAuto"), ui::PropertyValue(true));
    EXPECT_EQ(value("optCustom"), ui::PropertyValue(false));
    EXPECT_EQ(Text("txtArtist"), "");
}

TEST_F(TagWindowTest, OkKeepsASettingsFileThatIsNotOneAndSaysSo) {
    const std::string settings = folder_ / "Ombrel.ini";
    const std::string binary("[Form Data]\r\n\0\x01\x02frmTag.Left=0\r\n", 27);
    WriteFileBytes(settings, binary);
    ShowTags();
    SetText("txtArtist", "Some Artist");
    Click("cmdOK");
    EXPECT_FALSE(Tags().Exists());
    EXPECT_EQ(ReadFileBytes(settings), binary);
    EXPECT_EQ(warnings_, std::vector<std::string>{NotSettingsFileMessage(settings)});
}

TEST_F(TagWindowTest, OnlyTheWidthCanChangeDownToTheSmallest) {
    ShowTags();
    ExpectLayout();
    EXPECT_EQ(TagForm().Width(), kTagWindowMinWidth);
    // Widths the system gives in whole pixels.
    const struct {
        float Width, Height, ExpectedWidth;
    } sizes[] = {{6840, 5300, 6840}, {6840, 8000, 6840}, {3000, 2000, 4845}, {5000, 5300, 4995}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(s.Width);
        Resize(s.Width, s.Height);
        EXPECT_EQ(TagForm().Width(), s.ExpectedWidth);
        ExpectLayout();
    }
}

TEST_F(TagWindowTest, GoReadsAHiddenWindowAndWritesTheTrimmedTextsBack) {
    TagSettings first = main_->ReadTagSettings();
    ASSERT_TRUE(Tags().Exists());
    EXPECT_FALSE(IsWindowVisible(TagForm().Handle()));
    EXPECT_TRUE(first.AutoScheme);

    SetText("txtArtist", " Band ");
    SetText("txtYear", "2003 \r\n");
    SetText("cmbGenre", " Rock\r\n");
    SetText("txtScheme", "  ");
    SetText("txtOpts", " --x ");
    Click("optCustom");
    const TagSettings read = main_->ReadTagSettings();
    EXPECT_EQ(read.Artist, "Band");
    EXPECT_EQ(read.Year, "2003");
    EXPECT_EQ(read.Genre, "Rock");
    EXPECT_EQ(read.Scheme, "");
    EXPECT_EQ(read.OtherOptions, "--x");
    EXPECT_FALSE(read.UseOtherOptions);
    EXPECT_FALSE(read.AutoScheme);
    for (const auto& [name, text] :
         std::vector<std::pair<const char*, const char*>>{{"txtArtist", "Band"},
                                                          {"txtYear", "2003"},
                                                          {"cmbGenre", "Rock"},
                                                          {"txtScheme", ""},
                                                          {"txtOpts", "--x"}})
        EXPECT_EQ(Text(name), text) << name;
    EXPECT_FALSE(IsWindowVisible(TagForm().Handle()));

    // "Tag Conf." then shows the same window with the trimmed texts.
    TagConf([&] {
        EXPECT_EQ(Text("txtArtist"), "Band");
        Click("cmdCancel");
    });

    // Closing the main window closes a hidden tag window too.
    main_->ReadTagSettings();
    SendMessageA(main_->Form().Handle(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(Tags().Exists());
}

TEST_F(TagWindowTest, GoWithTagsOffNeitherCreatesNorReadsTheWindow) {
    main_->AddFiles({{"a.wav", "C:\\M\\"}});
    SendMessageA(main_->Form().Find("cmdGo")->Handle(), BM_CLICK, 0, 0);
    EXPECT_FALSE(Tags().Exists());

    main_->ReadTagSettings();
    SetText("txtArtist", " untrimmed ");
    SendMessageA(main_->Form().Find("cmdGo")->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(Text("txtArtist"), " untrimmed ");
}

// The worked example: the tags set in the window reach the Tag.exe line.
TEST_F(TagWindowTest, GoWritesTheTagLineOfTheWindowsValues) {
    const std::string out = folder_ / "Out";
    main_->AddFiles({{"track01.wav", "C:\\Music\\"}, {"old.ofr", "C:\\Music\\"}});
    main_->Form().Find("cmbPreset")->Set("Text", std::string("--example"));
    SendMessageA(main_->Form().Find("chkOutput")->Handle(), BM_CLICK, 0, 0);
    main_->SetOutputText(out);
    SendMessageA(main_->Form().Find("chkTag")->Handle(), BM_CLICK, 0, 0);
    main_->ReadTagSettings();
    SetText("txtAlbum", "Live");
    SetText("txtArtist", "Band");
    SetText("txtYear", "2003");
    SetText("cmbGenre", "Rock");
    SendMessageA(main_->Form().Find("cmdGo")->Handle(), BM_CLICK, 0, 0);

    const std::string script = ReadFileBytes(folder_ / "go.bat");
    const std::string line = "\r\nTag.exe --nocheck --force ape2 --auto --album \"Live\" --artist "
                             "\"Band\" --year \"2003\" --genre \"Rock\" \"" +
                             out + "\\track01.ofr\"\r\n";
    EXPECT_NE(script.find(line), std::string::npos) << script;
    JobRequest request;
    request.Files = {{"track01.wav", "C:\\Music\\"}, {"old.ofr", "C:\\Music\\"}};
    request.Options = "--example";
    request.OutputEnabled = true;
    request.OutputPath = out + "\\";
    request.TagEnabled = true;
    request.Tags = {.Artist = "Band", .Album = "Live", .Year = "2003", .Genre = "Rock"};
    request.Version = {.IsWinXP = true};
    request.ProgramFolder = folder_.Path();
    EXPECT_EQ(script, BuildJobScript(request).Script + "\r\n");
    EXPECT_EQ(started_, std::vector<std::string>{folder_ / "go.bat"});
    EXPECT_TRUE(warnings_.empty());
}

TEST_F(TagWindowTest, TagExeHelpWritesTheTaggersScriptAndStartsIt) {
    const std::string temp = TempDirectory();
    TagConf([&] {
        Click("cmdTagHelp");
        Click("cmdCancel");
    });
    EXPECT_EQ(ReadFileBytes(temp + "help.bat"), "@echo off\r\n" + folder_.Path().substr(0, 2) +
                                                    "\r\ncd \"" + folder_.Path() +
                                                    "\"\r\nTag.exe --help | more\r\npause\r\n");
    EXPECT_EQ(started_, std::vector<std::string>{temp + "help.bat"});
    EXPECT_TRUE(warnings_.empty());
}

} // namespace

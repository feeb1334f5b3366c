// Ombrel.ini through the real profile functions, on real files.
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "example_settings.h"
#include "files/program_folder.h"
#include "settings/ini_file.h"
#include "test_folder.h"

namespace {

// Sets the user's decimal separator for the life of the object.
class DecimalSeparator {
  public:
    explicit DecimalSeparator(const char* separator) : saved_(UserDecimalSeparator()) {
        SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator);
    }
    ~DecimalSeparator() { SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved_.c_str()); }
    DecimalSeparator(const DecimalSeparator&) = delete;
    DecimalSeparator& operator=(const DecimalSeparator&) = delete;

  private:
    std::string saved_;
};

class IniFileTest : public testing::Test {
  protected:
    TestFolder folder_;
    const std::string file_ = folder_ / "Ombrel.ini";
};

TEST_F(IniFileTest, WritesTheMainWindowsExampleByteForByte) {
    WriteIniValue(kFormSection, "frmMain.Left", 165.0f, file_);
    WriteIniValue(kFormSection, "frmMain.Top", 450.0f, file_);
    WriteIniValue(kFormSection, "frmMain.Height", 4050.0f, file_);
    WriteIniValue(kFormSection, "frmMain.Width", 6135.0f, file_);
    WriteIniValue(kFormSection, "frmMain.Tag", "", file_);
    WriteIniValue(kFormSection, "frmMain.WindowState", "", file_);
    WriteIniValue(kControlSection, "frmMain.lvMp3.ColumnHeader.Item(1).Width", 4845, file_);
    WriteIniValue(kControlSection, "frmMain.chkTag.Value", 1, file_);
    WriteIniValue(kControlSection, "frmMain.chkOutput.Value", 0, file_);
    WriteIniValue(kControlSection, "frmMain.cmbPreset.Value", "--verify", file_);
    WriteIniValue(kControlSection, "frmMain.txtPath.Value", std::string(), file_);
    const std::string example = kExampleSettings;
    EXPECT_EQ(ReadFileBytes(file_), example);
    EXPECT_EQ(ReadIniValue(kFormSection, "frmMain.Tag", file_), "");
    EXPECT_EQ(ReadIniValue(kControlSection, "frmMain.cmbPreset.Value", file_), "--verify");

    // An existing key keeps its line; a new one goes to the end of its section.
    WriteIniValue(kFormSection, "frmMain.WindowState", 2, file_);
    WriteIniValue(kFormSection, "frmTag.Left", 900.0f, file_);
    WriteIniValue(kControlSection, "frmMain.chkTag.Value", 0, file_);
    std::string changed = example;
    changed.replace(changed.find("WindowState=") + 12, 0, "2");
    changed.replace(changed.find("[Control Data]"), 0, "frmTag.Left=900\r\n");
    changed.replace(changed.find("chkTag.Value=1"), 14, "chkTag.Value=0");
    EXPECT_EQ(ReadFileBytes(file_), changed);
}

TEST_F(IniFileTest, ReadingsOfStoredTextsInTheUsersLocale) {
    struct Case {
        const char* Stored; // "#" stands for the user's decimal separator
        std::optional<int> Reading16;
    };
    const std::vector<Case> cases = {
        {"40000", std::nullopt}, {"-5", -5},         {"4126#5", 4126}, {"4127#5", 4128},
        {"abc", std::nullopt},   {"", std::nullopt},
    };
    for (const char* separator : {".", ","}) {
        DecimalSeparator locale(separator);
        ASSERT_EQ(UserDecimalSeparator(), separator);
        for (const Case& c : cases) {
            std::string stored = c.Stored;
            if (const auto hash = stored.find('#'); hash != std::string::npos)
                stored.replace(hash, 1, separator);
            SCOPED_TRACE(stored);
            WriteIniValue(kFormSection, "frmMain.Left", stored, file_);
            EXPECT_EQ(ReadInteger16(ReadIniValue(kFormSection, "frmMain.Left", file_),
                                    UserDecimalSeparator()),
                      c.Reading16);
        }
        WriteIniValue(kFormSection, "frmMain.Height", 4126.5f, file_);
        EXPECT_EQ(ReadIniValue(kFormSection, "frmMain.Height", file_),
                  std::string("4126") + separator + "5");
    }
}

TEST_F(IniFileTest, ReadIniBoolTakesTrueInAnyCaseAndOneOnly) {
    const std::vector<std::pair<const char*, bool>> stored = {
        {"true", true}, {"True", true}, {"TRUE", true}, {"1", true},
        {"yes", false}, {"-1", false},  {"01", false},  {"", false},
    };
    for (const auto& [text, expected] : stored) {
        WriteIniValue(kControlSection, "frmTag.chkOpts.Value", text, file_);
        EXPECT_EQ(ReadIniBool(kControlSection, "frmTag.chkOpts.Value", file_), expected) << text;
    }
    EXPECT_FALSE(ReadIniBool(kControlSection, "frmTag.absent", file_));
    EXPECT_FALSE(ReadIniBool(kControlSection, "frmTag.chkOpts.Value", folder_ / "absent.ini"));
    EXPECT_EQ(ReadIniValue("No Section", "frmTag.chkOpts.Value", file_), "");
}

// The system cuts a value to the buffer it is given; the reading takes the
// whole value, around the old fixed 255 and each size the buffer grows to,
// up to the longest that Wine's profile functions write (32766 characters).
TEST_F(IniFileTest, ValuesOfAnyLengthAreReadBackWhole) {
    for (std::size_t length : {0u, 253u, 254u, 255u, 256u, 259u, 1023u, 1024u, 1025u, 32766u}) {
        std::string value;
        for (std::size_t i = 0; i < length; ++i)
            value += static_cast<char>('a' + i % 26);
        WriteIniValue(kControlSection, "frmMain.txtPath.Value", value, file_);
        const std::string read = ReadIniValue(kControlSection, "frmMain.txtPath.Value", file_);
        EXPECT_EQ(read.size(), length);
        EXPECT_TRUE(read == value) << length;
    }
}

// What the profile functions would rewrite is not written into.
TEST_F(IniFileTest, OnlyAnAbsentFileOrSettingsTextMayBeWrittenInto) {
    EXPECT_TRUE(IsSettingsFile(file_)) << "absent";
    WriteFileBytes(file_, "; mine\r\n[Form Data]\r\nfrmMain.Left=165\r\n");
    EXPECT_TRUE(IsSettingsFile(file_));
    WriteFileBytes(file_, std::string("[Form Data]\r\n\0\r\n", 16));
    EXPECT_FALSE(IsSettingsFile(file_));
    // Larger than any settings file: not read to be checked, and not written.
    WriteFileBytes(file_, std::string(17 << 20, 'x') + "\r\n[Form Data]\r\n");
    EXPECT_FALSE(IsSettingsFile(file_));
}

TEST_F(IniFileTest, TwoBackslashesInARowNameTheSameFile) {
    WriteIniValue(kFormSection, "frmMain.Tag", "x", folder_.Path() + "\\\\Ombrel.ini");
    EXPECT_EQ(ReadIniValue(kFormSection, "frmMain.Tag", file_), "x");
}

// The test program's own folder plays the program folder here, which can be
// written: the run reads and saves Ombrel.ini there. Every function takes the
// name as it is: an empty one is not the settings file.
TEST(SettingsFileTest, TheRunsFileIsOmbrelIniInTheProgramFolderAndNoNameIsNone) {
    const SettingsFiles files = SettingsFilesOf(RunFolders());
    const std::string settings = files.Write;
    EXPECT_EQ(settings, ProgramFolder() + "\\Ombrel.ini");
    EXPECT_EQ(files.Read, settings);
    DeleteFileA(settings.c_str());
    WriteIniValue(kFormSection, "frmMain.Tag", "1", settings);
    EXPECT_EQ(ReadFileBytes(settings), "[Form Data]\r\nfrmMain.Tag=1\r\n");
    EXPECT_EQ(ReadIniValue(kFormSection, "frmMain.Tag", settings), "1");
    EXPECT_TRUE(ReadIniBool(kFormSection, "frmMain.Tag", settings));
    EXPECT_EQ(ReadIniValue(kFormSection, "frmMain.Tag", ""), "");
    EXPECT_FALSE(ReadIniBool(kFormSection, "frmMain.Tag", ""));
    DeleteFileA(settings.c_str());
}

} // namespace

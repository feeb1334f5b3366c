#pragma once
// The main window shown on a program folder of its own, as the tests of files
// coming in need it: the message boxes it would show are recorded instead,
// and a test that showed any fails. The window is closed after each test.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/main_window.h"
#include "commands/file_list.h"
#include "test_folder.h"

using Entries = std::vector<std::pair<std::string, std::string>>; // name, folder

class ShownMainWindowTest : public testing::Test {
  protected:
    explicit ShownMainWindowTest(const char* programFolder) : program_(programFolder) {}

    void SetUp() override {
        AppServices services;
        services.ShowMessage = [this](const std::string& text, UINT) { messages_.push_back(text); };
        window_ = std::make_unique<MainWindow>(program_.Path(), services);
        window_->Show();
        list_ = &window_->Form().Get<ui::ListView>("lvMp3");
    }
    void TearDown() override {
        SendMessageA(window_->Form().Handle(), WM_CLOSE, 0, 0);
        window_.reset();
        EXPECT_TRUE(messages_.empty());
    }

    // The list's rows, in order.
    Entries Rows() const {
        Entries rows;
        for (const FileEntry& e : FileEntries(*list_))
            rows.emplace_back(e.Name, e.Folder);
        return rows;
    }

    TestFolder program_;
    std::vector<std::string> messages_;
    std::unique_ptr<MainWindow> window_;
    ui::ListView* list_ = nullptr;
};

#pragma once
#include <string>

// A fresh folder in the temporary folder, removed with everything in it when
// the object goes. Path() ends without a backslash.
class TestFolder {
  public:
    explicit TestFolder(const std::string& stem = "ombrel");
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;
    ~TestFolder();

    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "\\" + name; }

  private:
    std::string path_;
};

// Whole-file helpers for tests.
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

// The folder of this test program, without a trailing backslash.
std::string TestProgramFolder();

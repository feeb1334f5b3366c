#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "test_folder.h"

namespace {

// The manifest resource of a program file, empty when it has none.
std::string ManifestOf(const std::string& exe) {
    HMODULE module = LoadLibraryExA(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module)
        return {};
    std::string text;
    if (HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24))) {
        const char* bytes = static_cast<const char*>(LockResource(LoadResource(module, found)));
        if (bytes)
            text.assign(bytes, SizeofResource(module, found));
    }
    FreeLibrary(module);
    return text;
}

// The system's own reading of the manifest: what Windows does at the start.
bool SystemAcceptsManifest(const std::string& exe) {
    ACTCTXA context{};
    context.cbSize = sizeof context;
    context.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    context.lpSource = exe.c_str();
    context.lpResourceName = MAKEINTRESOURCEA(1);
    HANDLE h = CreateActCtxA(&context);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    ReleaseActCtx(h);
    return true;
}

bool Holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

} // namespace

TEST(ProgramManifests, EveryProgramRunsAsInvokerOnEveryWindowsItNames) {
    const std::string dist = TestProgramFolder() + "\\..\\dist\\";
    const char* supportedOs[] = {
        "{e2011457-1546-43c5-a5fe-008deee3d3f0}", // Vista
        "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", // 7
        "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}", // 8
        "{1f676c76-80e1-4239-95bb-83d0f6d0da78}", // 8.1
        "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", // 10 and 11
    };
    struct Case {
        const char* program;
        bool commonControls6;
    } cases[] = {
        {"ombrel.exe", true}, {"ofr.exe", false}, {"Tag.exe", false}, {"win2dos.exe", false}};
    for (const Case& c : cases) {
        const std::string exe = dist + c.program;
        const std::string manifest = ManifestOf(exe);
        ASSERT_FALSE(manifest.empty()) << c.program;
        EXPECT_TRUE(SystemAcceptsManifest(exe)) << c.program;
        EXPECT_TRUE(Holds(manifest, R"(<requestedExecutionLevel level="asInvoker")")) << c.program;
        for (const char* id : supportedOs)
            EXPECT_TRUE(Holds(manifest, std::string("<supportedOS Id=\"") + id + "\"/>"))
                << c.program << " " << id;
        EXPECT_EQ(Holds(manifest, R"(name="Microsoft.Windows.Common-Controls")") &&
                      Holds(manifest, R"(version="6.0.0.0")"),
                  c.commonControls6)
            << c.program;
    }
}

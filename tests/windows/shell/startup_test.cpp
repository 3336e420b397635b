// Start-up of the Windows program: the command line answered in a box, the start-up error box of
// a start that fails, owned by no window, and the exit codes 0, 1 and 2.
#include "messagebox_recorder.h"
#include "passport/check.h"
#include "passport/cp1251.h"
#include "winshell/application.h"
#include "winshell/designedwindow.h"
#include "winshell/messagebox.h"
#include "winshell/startup.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {

using passport::testing::MessageBoxRecorder;

// Stands in for the maker of the main window in runs that must end before one is made.
// ADD_FAILURE, unlike FAIL, may be used in a function that returns a value.
std::unique_ptr<winshell::DesignedWindow> NoWindow(const frontend::CommandLine&)
{
    ADD_FAILURE() << "no window is to be created";
    return nullptr;
}

class Startup : public testing::Test {
protected:
    // Declared before the sink, which is built from it: members are made in this order and
    // destroyed in reverse, so the sink never outlives its recorder.
    MessageBoxRecorder recorder_;
    winshell::ScopedMessageBoxSink sink_{recorder_.box()};
};

TEST_F(Startup, ARefusedCommandLineIsAnsweredInAnErrorBoxWithExitCode2)
{
    EXPECT_EQ(winshell::RunProgram(GetModuleHandleW(nullptr), {"--bogus"}, NoWindow), 2);
    ASSERT_EQ(recorder_.boxes.size(), 1u);
    // Box texts are in Windows-1251 and the literals searched for here are in UTF-8, so the text
    // is converted first.
    const std::string text = passport::Cp1251ToUtf8(recorder_.boxes.front().text);
    EXPECT_NE(text.find("неизвестный ключ --bogus"), std::string::npos) << text;
    EXPECT_NE(text.find("Справка: passport --help"), std::string::npos) << text;
    EXPECT_EQ(recorder_.boxes.front().flags, passport::kIconError);
    // Two files are one too many. Only the exit code of this run is checked, not its box.
    EXPECT_EQ(winshell::RunProgram(GetModuleHandleW(nullptr), {"a.txt", "b.txt"}, NoWindow), 2);
}

TEST_F(Startup, VersionAndHelpAreAnsweredInABoxWithExitCode0)
{
    EXPECT_EQ(winshell::RunProgram(GetModuleHandleW(nullptr), {"--version"}, NoWindow), 0);
    EXPECT_EQ(winshell::RunProgram(GetModuleHandleW(nullptr), {"--help"}, NoWindow), 0);
    // One recorder serves both runs, so the boxes stand in their order: the version first, then
    // the help.
    ASSERT_EQ(recorder_.boxes.size(), 2u);
    EXPECT_EQ(recorder_.boxes[0].text, "passport 1.0.0\n");
    EXPECT_EQ(recorder_.boxes[1].flags, passport::kIconInformation);
    // Windows has no manual pages to name.
    EXPECT_EQ(passport::Cp1251ToUtf8(recorder_.boxes[1].text).find("man passport"),
              std::string::npos);
}

TEST_F(Startup, AStartThatFailsShowsTheStartupErrorBoxAndGives1)
{
    const int code = winshell::RunProgram(
        GetModuleHandleW(nullptr), {},
        [](const frontend::CommandLine&) -> std::unique_ptr<winshell::DesignedWindow> {
            throw std::runtime_error("The main window cannot be created");
        });
    EXPECT_EQ(code, 1);
    ASSERT_EQ(recorder_.boxes.size(), 1u);
    const passport::testing::RecordedBox& box = recorder_.boxes.front();
    EXPECT_EQ(box.caption, "Application Error");
    EXPECT_EQ(box.flags, passport::kIconError);
    // The heading stops before the address, which can differ from build to build and run to run.
    // The text is therefore compared up to it, and again from the \r after it.
    const std::string heading = "Exception std::runtime_error in module winshell_tests.exe at ";
    EXPECT_EQ(box.text.substr(0, heading.size()), heading) << box.text;
    // The thrown message has no full stop at its end; the box adds one.
    EXPECT_EQ(box.text.substr(box.text.find('\r')), "\rThe main window cannot be created.");
    // No application object is left behind.
    EXPECT_EQ(winshell::TApplication::instance(), nullptr);
}

class ClosingWindow : public winshell::DesignedWindow {
public:
    ClosingWindow() : DesignedWindow(L"ClosingWindow", L"Closing", {249, 15, 721, 734}, 713, 707)
    {
        // Posted, not sent: the message waits in the queue until the program's loop runs, when the
        // window is fully built. Sent, it would close the window inside its own constructor.
        PostMessageW(window(), WM_CLOSE, 0, 0);
    }
};

TEST_F(Startup, ClosingTheMainWindowEndsTheProgramWith0)
{
    bool created = false;
    const int code =
        winshell::RunProgram(GetModuleHandleW(nullptr), {}, [&](const frontend::CommandLine& line) {
            // Shows both that the maker was called and that an empty command line names no file.
            created = !line.file;
            return std::make_unique<ClosingWindow>();
        });
    EXPECT_TRUE(created);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(recorder_.boxes.empty());
}

// The test program winshell_tests.exe gives the title winshell_tests.
TEST_F(Startup, TheTitleIsTheExecutablesNameCutAtItsFirstFullStop)
{
    const winshell::TApplication app(GetModuleHandleW(nullptr));
    EXPECT_EQ(app.title(), L"winshell_tests");
    EXPECT_TRUE(app.icon());
}

} // namespace

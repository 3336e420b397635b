#include "shell/startup.h"

#include "application.h"
#include "fontwarmup.h"
#include "frontend/errortext.h"
#include "passport/check.h"
#include "sessionbuswarmup.h"
#include "shell/commandline.h"
#include "shell/encoding.h"
#include "shell/messagebox.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace shell {

namespace {

using frontend::DescribeError;
using frontend::ErrorDescription;
using frontend::StartupErrorText;

// The executable's file name: the module that the start-up code runs in.
std::string ModuleName()
{
    std::error_code failed;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", failed);
    return failed ? std::string("passport") : exe.filename().string();
}

// Where the start failed, as an offset within the module, so that it is the same on every run.
[[gnu::noinline]] const void* ReturnAddress()
{
    const void* address = __builtin_return_address(0);
    Dl_info info{};
    if (dladdr(address, &info) != 0 && info.dli_fbase) {
        const auto offset = reinterpret_cast<std::uintptr_t>(address) -
                            reinterpret_cast<std::uintptr_t>(info.dli_fbase);
        return reinterpret_cast<const void*>(offset);
    }
    return address;
}

StartupErrorText Describe(const ErrorDescription& error, const void* address)
{
    return frontend::FormatStartupError(error, ModuleName(), address);
}

void PrintStartupError(const StartupErrorText& text)
{
    std::fprintf(stderr, "%s\n%s\n", text.heading.c_str(), text.message.c_str());
    std::fflush(stderr);
}

// Qt ends the process with qFatal() when it cannot reach the display. While the application
// object is being created, such a failure is reported like any other failed start and ends the
// program with exit code 1 instead of a crash. The report carries the first problem that Qt
// named on the way ("could not connect to display :1"), which says more than its closing words.
class PlatformFailureGuard {
public:
    PlatformFailureGuard() { previous_ = qInstallMessageHandler(&Handle); }
    ~PlatformFailureGuard() { qInstallMessageHandler(previous_); }
    PlatformFailureGuard(const PlatformFailureGuard&) = delete;
    PlatformFailureGuard& operator=(const PlatformFailureGuard&) = delete;

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (type != QtFatalMsg) {
            if (firstProblem_.isEmpty() && (type == QtWarningMsg || type == QtCriticalMsg))
                firstProblem_ = message.simplified();
            if (previous_)
                previous_(type, context, message);
            else
                std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
            return;
        }
        QString reason =
            firstProblem_.isEmpty() ? message.section(QLatin1Char('\n'), 0, 0) : firstProblem_;
        if (!reason.isEmpty())
            reason[0] = reason[0].toUpper();
        PrintStartupError(Describe({"PlatformError", reason.toStdString()}, ReturnAddress()));
        std::_Exit(1);
    }

    static inline QtMessageHandler previous_ = nullptr;
    static inline QString firstProblem_;
};

} // namespace

int RunProgram(int& argc, char** argv, const ProgramWindowFactory& createMainWindow)
{
    const std::variant<int, CommandLine> answer = AnswerCommandLine(argc, argv);
    if (const int* exitCode = std::get_if<int>(&answer))
        return *exitCode;
    const CommandLine& commandLine = std::get<CommandLine>(answer);
    // The command line is the program's own, read above: Qt gets the program's name alone, so
    // that no argument after "--" is taken for one of Qt's options.
    int qtArgc = argc > 0 ? 1 : 0;
    // Declared before the application object, so that it ends after it.
    FontWarmUp fontWarmUp;
    // Taken over by the application object, which ends it before itself; where that object
    // cannot be made, ended with this function.
    SessionBusWarmUp sessionBus = SessionBusWarmUp::BeforeApplication();
    std::optional<TApplication> app;
    try {
        const PlatformFailureGuard guard;
        app.emplace(qtArgc, argv, std::move(sessionBus));
    } catch (...) {
        PrintStartupError(Describe(DescribeError(std::current_exception()), ReturnAddress()));
        return 1;
    }
    return RunMainWindow([&] { return createMainWindow(commandLine); });
}

int RunMainWindow(const MainWindowFactory& createMainWindow)
{
    std::unique_ptr<QWidget> window;
    try {
        window = createMainWindow();
    } catch (...) {
        const StartupErrorText text =
            Describe(DescribeError(std::current_exception()), ReturnAddress());
        PrintStartupError(text);
        ShowMessageBox(ToCp1251(QString::fromStdString(text.heading + '\r' + text.message)),
                       "Application Error", passport::kIconError);
        return 1;
    }
    window->show();
    return QApplication::exec();
}

} // namespace shell

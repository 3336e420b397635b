// Reading a file that the user named: only a regular file within the size limit is read, and
// nothing that stands in its place can make the program wait.
#include "passport/file.h"
#include "passport/read.h"
#include "scratch_directory.h"
#include "shell/openfile.h"
#include "shell_test_main.h"

#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using passport::testing::WriteFile;

namespace {

// What reading gave: the bytes, or the code of the IOError (0 for a file too large).
struct Outcome {
    std::optional<std::string> bytes;
    int code = -1;

    friend bool operator==(const Outcome&, const Outcome&) = default;
};

Outcome Read(const fs::path& path)
{
    try {
        return {shell::ReadPassportBytes(path), -1};
    } catch (const passport::IOError& error) {
        return {std::nullopt, error.code()};
    } catch (const shell::FileTooLargeError&) {
        return {std::nullopt, 0};
    }
}

// The super-user reads any file: the read runs as another user in a child process.
int ReadAsNobody(const fs::path& path)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && ::setuid(65534) != 0)
            ::_exit(200);
        ::_exit(Read(path).code & 0xFF);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

class OpenFileTest : public QObject {
    Q_OBJECT

private slots:
    void causes_data();
    void causes();
    void noAccess();
};

void OpenFileTest::causes_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("code");           // -1: read; 0: too large
    QTest::addColumn<QByteArray>("content"); // when read
    QTest::newRow("passport") << "passport" << -1 << QByteArray("#v 1.0\r\n");
    QTest::newRow("empty file") << "empty" << -1 << QByteArray();
    QTest::newRow("link to a passport") << "link" << -1 << QByteArray("#v 1.0\r\n");
    QTest::newRow("at the size limit") << "limit" << -1 << QByteArray();
    QTest::newRow("one byte too large") << "too large" << 0 << QByteArray();
    QTest::newRow("missing") << "missing" << 2 << QByteArray();
    QTest::newRow("dangling link") << "dangling" << 2 << QByteArray();
    QTest::newRow("below a file") << "below a file" << 2 << QByteArray();
    QTest::newRow("folder") << "folder" << 5 << QByteArray();
    QTest::newRow("pipe without a writer") << "pipe" << 5 << QByteArray();
    QTest::newRow("device") << "device" << 5 << QByteArray();
}

void OpenFileTest::causes()
{
    QFETCH(QString, what);
    QFETCH(int, code);
    QFETCH(QByteArray, content);

    const passport::testing::ScratchDirectory scratch;
    const fs::path& dir = scratch.path();
    const fs::path passport = dir / "550000.txt";
    WriteFile(passport, "#v 1.0\r\n");
    fs::path path = dir / "target";
    if (what == u"passport") {
        path = passport;
    } else if (what == u"empty") {
        WriteFile(path, "");
    } else if (what == u"link") {
        fs::create_symlink(passport, path);
    } else if (what == u"limit" || what == u"too large") {
        WriteFile(path, "");
        fs::resize_file(path, passport::kMaxPassportFileSize + (what == u"too large"));
    } else if (what == u"dangling") {
        fs::create_symlink(dir / "gone.txt", path);
    } else if (what == u"below a file") {
        path = passport / "550000.txt";
    } else if (what == u"folder") {
        fs::create_directory(path);
    } else if (what == u"pipe") {
        QCOMPARE(::mkfifo(path.c_str(), 0600), 0);
    } else if (what == u"device") {
        path = "/dev/zero";
    }

    const Outcome outcome = Read(path);

    QCOMPARE(outcome.code, code);
    if (code != -1)
        return;
    QVERIFY(outcome.bytes);
    if (what == u"limit")
        QCOMPARE(outcome.bytes->size(), std::size_t(passport::kMaxPassportFileSize));
    else
        QCOMPARE(QByteArray::fromStdString(*outcome.bytes), content);
}

void OpenFileTest::noAccess()
{
    const passport::testing::ScratchDirectory scratch;
    const fs::path& dir = scratch.path();
    fs::permissions(dir, fs::perms::owner_all | fs::perms::others_exec);
    const fs::path path = dir / "550000.txt";
    WriteFile(path, "#v 1.0\r\n");
    fs::permissions(path, fs::perms::none);
    QCOMPARE(ReadAsNobody(path), 5);
}

SHELL_TEST_MAIN(OpenFileTest)
#include "openfile_test.moc"

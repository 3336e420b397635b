// Reading a file that the user named: only a regular file within the size limit is read, nothing
// that stands in its place can make the program wait, and each failure is told in Russian with
// the file's name.
#include "passport/read.h"
#include "scratch_directory.h"
#include "shell/encoding.h"
#include "shell/openfile.h"
#include "shell_test_main.h"

#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using passport::testing::WriteFile;
using Cause = shell::OpenFileError::Cause;
using namespace Qt::StringLiterals;

namespace {

// What reading gave: the bytes, or the cause that it failed for and the box's sentence.
struct Outcome {
    // Set whenever the read succeeds, even for an empty file, so an empty string is distinct from
    // a failure.
    std::optional<std::string> bytes;
    // Set only when reading threw an OpenFileError; exactly one of bytes and cause holds a value.
    std::optional<Cause> cause;
    // Decoded from code page 1251, and left empty after a successful read.
    QString text;
};

// Turns the exception into a value that a table row can be compared with. The sentence always gets
// the fixed name 551111.txt, not the name in the path, so the expected texts do not depend on how
// a row names its file. Other exception types pass through.
Outcome Read(const fs::path& path)
{
    try {
        return {shell::ReadPassportBytes(path), std::nullopt, {}};
    } catch (const shell::OpenFileError& error) {
        return {std::nullopt, error.cause(),
                shell::FromCp1251(shell::OpenFailureText(error, "551111.txt"))};
    }
}

// The super-user reads any file: the read runs as another user in a child process.
int ReadAsNobody(const fs::path& path)
{
    // Giving up the super-user's identity cannot be undone within a process, so only the child
    // does it and the test itself keeps its rights.
    const pid_t child = ::fork();
    if (child == 0) {
        // An ordinary user skips the change, since a file without permissions is closed to its
        // owner too. Status 200 keeps a failed change of user apart from a wrong outcome, which
        // gives 1.
        if (::geteuid() == 0 && ::setuid(65534) != 0)
            ::_exit(200);
        // Runs under the changed identity; its result can reach the parent only through the exit
        // status.
        const Outcome outcome = Read(path);
        ::_exit(outcome.cause == Cause::NoAccess &&
                        outcome.text == u"Нет прав на чтение файла 551111.txt."_s
                    ? 0
                    : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal has no exit status and gives -1, which no caller can mistake for
    // the 0 of success.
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
    // Names the thing that causes() builds on disk for the row; the two functions must use the
    // same words.
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("cause");          // -1: read
    QTest::addColumn<QByteArray>("content"); // when read
    QTest::addColumn<QString>("text");       // the box's sentence, when not
    // The column is an int because -1, for a successful read, is not a value of Cause.
    const auto failed = [](Cause cause) { return int(cause); };
    QTest::newRow("passport") << "passport" << -1 << QByteArray("#v 1.0\r\n") << QString();
    QTest::newRow("empty file") << "empty" << -1 << QByteArray() << QString();
    QTest::newRow("link to a passport") << "link" << -1 << QByteArray("#v 1.0\r\n") << QString();
    // The content is left empty here because causes() compares only the size for this row.
    QTest::newRow("at the size limit") << "limit" << -1 << QByteArray() << QString();
    QTest::newRow("one byte too large")
        << "too large" << failed(Cause::TooLarge) << QByteArray()
        << u"Файл 551111.txt больше 16 МБ: это не паспорт работы."_s;
    const QString missing = u"Файл 551111.txt не найден."_s;
    QTest::newRow("missing") << "missing" << failed(Cause::Missing) << QByteArray() << missing;
    QTest::newRow("dangling link")
        << "dangling" << failed(Cause::Missing) << QByteArray() << missing;
    // Expected to be reported like a file that does not exist, although part of its path does.
    QTest::newRow("below a file") << "below a file" << failed(Cause::Missing) << QByteArray()
                                  << missing;
    QTest::newRow("folder") << "folder" << failed(Cause::Folder) << QByteArray()
                            << u"551111.txt — это папка, а не файл паспорта."_s;
    const QString notAFile = u"551111.txt — это не файл паспорта, а устройство или канал."_s;
    QTest::newRow("pipe without a writer")
        << "pipe" << failed(Cause::NotAFile) << QByteArray() << notAFile;
    QTest::newRow("device") << "device" << failed(Cause::NotAFile) << QByteArray() << notAFile;
    QTest::newRow("links in a circle")
        << "loop" << failed(Cause::Failed) << QByteArray()
        << u"Файл 551111.txt не прочитан: символические ссылки ведут по кругу."_s;
}

void OpenFileTest::causes()
{
    QFETCH(QString, what);
    QFETCH(int, cause);
    QFETCH(QByteArray, content);
    QFETCH(QString, text);

    const passport::testing::ScratchDirectory scratch;
    const fs::path& dir = scratch.path();
    const fs::path passport = dir / "550000.txt";
    // Written for every row, since the link row points to it and another row uses it as if it were
    // a folder.
    WriteFile(passport, "#v 1.0\r\n");
    // Nothing is created under this name yet. The "missing" row matches no branch below and so
    // reads a path that does not exist.
    fs::path path = dir / "target";
    if (what == u"passport") {
        path = passport;
    } else if (what == u"empty") {
        WriteFile(path, "");
    } else if (what == u"link") {
        fs::create_symlink(passport, path);
    } else if (what == u"limit" || what == u"too large") {
        WriteFile(path, "");
        // The comparison adds 0 or 1: "limit" gets exactly kMaxPassportFileSize bytes and "too
        // large" one more. The file has to exist before it can be resized, hence the empty write.
        fs::resize_file(path, passport::kMaxPassportFileSize + (what == u"too large"));
    } else if (what == u"dangling") {
        fs::create_symlink(dir / "gone.txt", path);
    } else if (what == u"below a file") {
        // Uses a regular file as a folder, so the path cannot be resolved past it.
        path = passport / "550000.txt";
    } else if (what == u"folder") {
        fs::create_directory(path);
    } else if (what == u"pipe") {
        // An ordinary blocking open of a pipe for reading waits until someone opens it for
        // writing, and here nobody does. The row finishes only if the read avoids that wait.
        QCOMPARE(::mkfifo(path.c_str(), 0600), 0);
    } else if (what == u"device") {
        // This device delivers zeros without end, so reading until the end of the file would never
        // finish.
        path = "/dev/zero";
    } else if (what == u"loop") {
        // The two links name each other, target to other and other back to target, so following
        // them never arrives at a file.
        fs::create_symlink(dir / "other", path);
        fs::create_symlink(path, dir / "other");
    }

    const Outcome outcome = Read(path);

    // Folds the optional into the table's form, with -1 for no cause.
    QCOMPARE(outcome.cause ? int(*outcome.cause) : -1, cause);
    QCOMPARE(outcome.text, text);
    // A failed row has no bytes to look at; its cause and sentence are already checked.
    if (cause != -1)
        return;
    QVERIFY(outcome.bytes);
    // The file was extended by resizing, not written from a known text, so its length is what
    // counts.
    if (what == u"limit")
        QCOMPARE(outcome.bytes->size(), std::size_t(passport::kMaxPassportFileSize));
    else
        QCOMPARE(QByteArray::fromStdString(*outcome.bytes), content);
}

void OpenFileTest::noAccess()
{
    const passport::testing::ScratchDirectory scratch;
    const fs::path& dir = scratch.path();
    // The other user needs the execute right to pass through the folder. Without it the refusal
    // would come from the folder and not from the file under test.
    fs::permissions(dir, fs::perms::owner_all | fs::perms::others_exec);
    const fs::path path = dir / "550000.txt";
    WriteFile(path, "#v 1.0\r\n");
    // Taken away only after the content is written, because an ordinary user could not open the
    // file for writing afterwards.
    fs::permissions(path, fs::perms::none);
    // 0 means that the child saw both the NoAccess cause and its exact sentence.
    QCOMPARE(ReadAsNobody(path), 0);
}

SHELL_TEST_MAIN(OpenFileTest)
#include "openfile_test.moc"

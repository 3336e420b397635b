// The floor for the save benchmark: a window of the main window's size with a save button where
// the form has its own. A click writes the bytes of the passport file named on the command line
// (read once at the start) as the program writes a passport: the same checks of the target, a
// temporary file beside it, write, fsync, rename over the target and fsync of the folder; then
// it shows the success box the program shows, built the same way.
//   save_floor FILE
#include "bench/save/layout.h"
#include "form/windowframe.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>
#include <QWindow>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

[[noreturn]] void Fail(const char* what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

std::string TemporaryName()
{
    static constexpr std::string_view kAlphabet =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-_";
    std::array<unsigned char, 16> random{};
    if (::getentropy(random.data(), random.size()) != 0)
        Fail("getentropy");
    std::string name = ".floor-XXXXXXXXXXXXXXXX.tmp";
    std::size_t next = 0;
    for (char& c : name) {
        if (c == 'X')
            c = kAlphabet[random[next++] % kAlphabet.size()];
    }
    return name;
}

// Replaces `name` in the current folder with `bytes`, refusing what the program refuses: a name
// the file system cannot hold, and anything under it but a regular file that may be written.
void Replace(const std::string& name, std::string_view bytes)
{
    if (name.empty() || name.size() > NAME_MAX || name.find('/') != std::string::npos)
        throw std::runtime_error("invalid file name");
    struct stat st {};
    int permissions = -1;
    if (::fstatat(AT_FDCWD, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!S_ISREG(st.st_mode))
            throw std::runtime_error("not a regular file");
        if ((st.st_mode & 0222) == 0 || ::faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) != 0)
            throw std::runtime_error("read-only");
        permissions = static_cast<int>(st.st_mode & 0777);
    } else if (errno != ENOENT) {
        Fail("fstatat");
    }

    const std::string temporary = TemporaryName();
    const int fd = ::openat(AT_FDCWD, temporary.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        Fail("openat");
    if (permissions >= 0 && ::fchmod(fd, static_cast<mode_t>(permissions)) != 0)
        Fail("fchmod");
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0)
            Fail("write");
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    if (::fsync(fd) != 0)
        Fail("fsync");
    if (::close(fd) != 0)
        Fail("close");
    if (::renameat(AT_FDCWD, temporary.c_str(), AT_FDCWD, name.c_str()) != 0)
        Fail("renameat");
    const int folder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        Fail("open");
    ::fsync(folder);
    ::close(folder);
}

void ShowSuccess(QWidget& owner)
{
    QMessageBox box(QMessageBox::Information,
                    QStringLiteral("Результат сохранения электронного паспорта работы"),
                    QStringLiteral("Электронный паспорт работы сохранен в файле 550000.txt"),
                    QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QWidget* focus = owner.focusWidget();
    box.winId();
    box.windowHandle()->setTransientParent(owner.windowHandle());
    box.exec();
    owner.activateWindow();
    if (focus)
        focus->setFocus(Qt::ActiveWindowFocusReason);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: save_floor FILE\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "save_floor: cannot read %s\n", argv[1]);
        return 2;
    }
    const QByteArray bytes = file.readAll();

    QWidget window;
    window.setWindowTitle(QStringLiteral("save floor"));
    QFont font(QStringLiteral("PT Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    window.setFont(font);
    window.move(bench::save::kFloorLeft, bench::save::kFloorTop);
    window.resize(form::kClientWidth, form::kClientHeight);
    auto* button =
        new QPushButton(QStringLiteral("Записать файл с электронным паспортом работы"), &window);
    button->setGeometry(bench::save::kButtonX, bench::save::kButtonY, bench::save::kButtonWidth,
                        bench::save::kButtonHeight);
    QObject::connect(button, &QPushButton::clicked, &window, [&] {
        try {
            Replace(bench::save::kFileName,
                    std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "save_floor: %s\n", e.what());
            QApplication::exit(1);
            return;
        }
        ShowSuccess(window);
    });
    window.show();
    return QApplication::exec();
}

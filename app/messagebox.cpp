#include "app/messagebox.h"

#include "app/encoding.h"

#include <QApplication>
#include <QPointer>
#include <QWindow>
#include <array>
#include <utility>

namespace shell {

namespace {

passport::MessageBoxFn& Sink()
{
    static passport::MessageBoxFn sink;
    return sink;
}

QMessageBox::Icon IconOf(unsigned flags)
{
    // The icon bits of the flags.
    struct IconFlag {
        unsigned bits;
        QMessageBox::Icon icon;
    };
    static constexpr std::array kIcons = {
        IconFlag{0x10, QMessageBox::Critical},
        IconFlag{0x20, QMessageBox::Question},
        IconFlag{0x30, QMessageBox::Warning},
        IconFlag{0x40, QMessageBox::Information},
    };
    for (const IconFlag& entry : kIcons) {
        if ((flags & 0xF0) == entry.bits)
            return entry.icon;
    }
    return QMessageBox::NoIcon;
}

QString BoxText(const std::string& text)
{
    QString decoded = FromCp1251(text);
    decoded.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    decoded.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return decoded;
}

} // namespace

std::unique_ptr<QMessageBox> CreateMessageBox(const std::string& text, const std::string& caption,
                                              unsigned flags)
{
    auto box = std::make_unique<QMessageBox>(IconOf(flags), FromCp1251(caption), BoxText(text),
                                             QMessageBox::Ok);
    // Plain text: the program's messages hold angle brackets ("<Краткое описание работы>").
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::ApplicationModal);
    // A title bar with a close button only: a message box is neither minimised nor maximised.
    box->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    return box;
}

void ShowMessageBox(const std::string& text, const std::string& caption, unsigned flags)
{
    if (Sink()) {
        Sink()(text, caption, flags);
        return;
    }

    const QPointer<QWidget> active = QApplication::activeWindow();
    const QPointer<QWidget> focus = QApplication::focusWidget();

    const std::unique_ptr<QMessageBox> box = CreateMessageBox(text, caption, flags);
    if (active && active->windowHandle()) {
        // No widget parent, so no window owns the box; the window system still keeps it over
        // the active window and centres it there.
        box->winId();
        box->windowHandle()->setTransientParent(active->windowHandle());
    }
    box->exec();

    // Window managers differ in what they activate when a transient closes: hand the focus back
    // to where it was.
    if (active && active->isVisible()) {
        active->activateWindow();
        if (focus && focus->window() == active)
            focus->setFocus(Qt::ActiveWindowFocusReason);
    }
}

ScopedMessageBoxSink::ScopedMessageBoxSink(passport::MessageBoxFn sink)
    : previous_(std::exchange(Sink(), std::move(sink)))
{}

ScopedMessageBoxSink::~ScopedMessageBoxSink()
{
    Sink() = std::move(previous_);
}

} // namespace shell

#include "shell/messagebox.h"

#include "shell/encoding.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QPointer>
#include <QScreen>
#include <QSpacerItem>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace shell {

namespace {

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

// A box whose caption the window manager must cut reads "Результат сохранения эл…онного паспорта
// работы". A program cannot ask an X window manager for its title font. The widest of the usual
// defaults is bold sans at 11 points (GNOME's; openbox and xfwm4 take bold sans at 8 and 9
// points), and a desktop that tells Qt its own title font (KDE) may take a wider one: the caption
// is measured in each, and the widest wins. The title bar's icon and buttons take about seven
// times the font's height beside it.
constexpr qreal kUsualTitlePoints = 11;
constexpr qreal kTitleBarButtons = 7;

int CaptionRoom(const QString& caption)
{
    QFont usual(QStringLiteral("Sans"));
    usual.setPointSizeF(kUsualTitlePoints);
    usual.setBold(true);
    QList<QFont> fonts{usual};
    // Without a title font of its own, a desktop gives its general font in its place.
    const QFont desktop = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    if (desktop != QFontDatabase::systemFont(QFontDatabase::GeneralFont))
        fonts.append(desktop);
    qreal room = 0;
    for (const QFont& font : fonts) {
        const QFontMetricsF metrics(font);
        room = std::max(room,
                        metrics.horizontalAdvance(caption) + kTitleBarButtons * metrics.height());
    }
    return int(std::ceil(room));
}

// Makes the box at least as wide as its caption needs, within the screen's work area: its layout
// gets a row of that width, which the box's own sizing keeps.
void WidenForCaption(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    int width = CaptionRoom(box.windowTitle());
    if (const QScreen* screen = box.screen()) {
        // The box's own frame needs a few pixels of the screen as well.
        constexpr int kFrameAllowance = 16;
        width = std::min(width, screen->availableGeometry().width() - kFrameAllowance);
    }
    const QMargins margins = grid->contentsMargins();
    grid->addItem(new QSpacerItem(width - margins.left() - margins.right(), 0, QSizePolicy::Minimum,
                                  QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

// The window that a box stands over: the active one or, while none is active yet (a box asked
// for as the program's window first appears), the program's one visible window.
QWidget* OwnerWindow()
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    QWidget* owner = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || window->windowType() == Qt::ToolTip ||
            window->windowType() == Qt::Popup)
            continue;
        if (owner)
            return nullptr;
        owner = window;
    }
    return owner;
}

// Shows a built box modal over the owner window and gives the button that closed it.
int RunModal(QMessageBox& box)
{
    const QPointer<QWidget> owner = OwnerWindow();
    const QPointer<QWidget> focus = owner ? owner->focusWidget() : nullptr;
    if (owner && owner->windowHandle()) {
        // No widget parent, so no window owns the box; the window system still keeps it over
        // the owner and centres it there.
        box.winId();
        box.windowHandle()->setTransientParent(owner->windowHandle());
    }
    const int result = box.exec();

    // Window managers differ in what they activate when a transient closes: hand the focus back
    // to where it was.
    if (owner && owner->isVisible()) {
        owner->activateWindow();
        if (focus && focus->window() == owner)
            focus->setFocus(Qt::ActiveWindowFocusReason);
    }
    return result;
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
    WidenForCaption(*box);
    return box;
}

void ShowMessageBox(const std::string& text, const std::string& caption, unsigned flags)
{
    if (const passport::MessageBoxFn& sink = frontend::MessageBoxSink()) {
        sink(text, caption, flags);
        return;
    }
    const std::unique_ptr<QMessageBox> box = CreateMessageBox(text, caption, flags);
    RunModal(*box);
}

std::unique_ptr<QMessageBox> CreateQuestionBox(const std::string& text, const std::string& caption)
{
    std::unique_ptr<QMessageBox> box = CreateMessageBox(text, caption, kIconQuestion);
    box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    // The program's other texts are Russian, and Qt's translations of its own are not loaded.
    box->button(QMessageBox::Yes)->setText(QStringLiteral("Да"));
    box->button(QMessageBox::No)->setText(QStringLiteral("Нет"));
    // A question that replaces what the user typed answers No unless Yes is chosen.
    box->setDefaultButton(QMessageBox::No);
    box->setEscapeButton(QMessageBox::No);
    return box;
}

bool AskYesNo(const std::string& text, const std::string& caption)
{
    if (const QuestionAnswer& answer = frontend::QuestionSink())
        return answer(text, caption);
    const std::unique_ptr<QMessageBox> box = CreateQuestionBox(text, caption);
    return RunModal(*box) == QMessageBox::Yes;
}

} // namespace shell

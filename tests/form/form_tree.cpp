// Writes the Qt form's control tree as the toolkit holds it, as JSON on standard output, so that a
// test can hold it against the Windows form's (tests/windows/form_tree_test.py): every named
// control with its kind, parent, place, text, font, tab order, visibility and screen-reader name,
// the window's caption and the banner's pixels. Everything is read from the widgets themselves.
//   form_tree_dump        (on the offscreen platform)
#include "form/form1.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <cstdio>

namespace {

// Qt gives its own inner widgets names that start with "qt_", such as a scroll area's viewport.
// They are left out both as controls and as parents.
bool IsDesignedName(const QString& name)
{
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

// The tab bar's scroll buttons are its own parts, no controls of the form.
bool IsPartOfATabBar(const QWidget& widget)
{
    // The search begins at the parent, so a tab bar does not count as a part of itself.
    for (const QWidget* w = widget.parentWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<const QTabBar*>(w))
            return true;
    }
    return false;
}

// The kind of control, from its class alone.
QString KindOf(const QWidget& widget)
{
    if (qobject_cast<const QLineEdit*>(&widget))
        return QStringLiteral("Edit");
    if (qobject_cast<const QPlainTextEdit*>(&widget))
        return QStringLiteral("Memo");
    if (qobject_cast<const QRadioButton*>(&widget))
        return QStringLiteral("Radio");
    if (qobject_cast<const QCheckBox*>(&widget))
        return QStringLiteral("Check");
    if (qobject_cast<const QPushButton*>(&widget))
        return QStringLiteral("Button");
    if (qobject_cast<const QTabWidget*>(&widget))
        return QStringLiteral("Pages");
    // An image is a label that holds a pixmap, so the content and not the class decides between
    // the two.
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        return label->pixmap().isNull() ? QStringLiteral("Label") : QStringLiteral("Image");
    // The class must be QFrame exactly. Labels, memos and stacked widgets derive from QFrame too,
    // and a cast would report them as panels.
    if (widget.metaObject() == &QFrame::staticMetaObject)
        return QStringLiteral("Panel");
    // A page has no class of its own to go by and is known by its parent. This comes after the
    // class checks, so a widget of a known class keeps its kind wherever it lies.
    if (qobject_cast<const QStackedWidget*>(widget.parentWidget()))
        return QStringLiteral("Page");
    return QStringLiteral("Unknown");
}

bool TakesFocus(const QString& kind)
{
    static const QStringList kinds = {QStringLiteral("Edit"),   QStringLiteral("Memo"),
                                      QStringLiteral("Radio"),  QStringLiteral("Check"),
                                      QStringLiteral("Button"), QStringLiteral("Pages")};
    return kinds.contains(kind);
}

// The named control that `widget` is or belongs to (the page control for its tab bar, a memo
// for its viewport), under `root`; nullptr for none.
QWidget* NamedOf(QWidget* widget, const QWidget& root)
{
    // The walk stops before the root, so the root's own name is never given. A control directly
    // below it has no named parent and gets null in the output.
    for (QWidget* w = widget; w && w != &root; w = w->parentWidget()) {
        if (IsDesignedName(w->objectName()))
            return w;
    }
    return nullptr;
}

QWidget* ParentOf(const QWidget& widget, const QWidget& root)
{
    // Starting one level up keeps a named widget from being found as its own parent. For a page,
    // the stacked widget in between is skipped and the page control is found.
    return NamedOf(widget.parentWidget(), root);
}

QTabWidget* PagesOf(const QWidget& page)
{
    // QTabWidget keeps its pages in an inner stacked widget, so the page control is the page's
    // grandparent.
    return qobject_cast<QTabWidget*>(page.parentWidget() ? page.parentWidget()->parentWidget()
                                                         : nullptr);
}

// Whether any pixel of the widget as drawn is pure red.
bool DrawnInRed(QWidget& widget)
{
    const QImage image = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The mask drops the unused top byte, so 0xFFFF0000 counts as red. Smoothed edges
            // mixed with the background do not match, so at least one pixel has to be fully red.
            if ((line[x] & 0xFFFFFF) == 0xFF0000)
                return true;
        }
    }
    return false;
}

// FNV-1a over the picture's red, green and blue bytes, row by row.
QString PixelHash(const QImage& picture)
{
    // This format stores the bytes as red, green, blue on every platform, which keeps the hash
    // comparable with one computed elsewhere.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    quint64 hash = 14695981039346656037ull;
    for (int y = 0; y < rgb.height(); ++y) {
        const uchar* line = rgb.constScanLine(y);
        // Rows are padded to four bytes, so only width times three bytes are read: 15 of the 16 in
        // a row of five pixels. The padding must not enter the hash.
        for (int x = 0; x < rgb.width() * 3; ++x) {
            hash ^= line[x];
            // The product is meant to overflow. Unsigned arithmetic keeps the low 64 bits, as
            // FNV-1a requires.
            hash *= 1099511628211ull;
        }
    }
    return QString::number(hash, 16);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    form::TForm1 form;
    form.show();
    QWidget& root = form.controls();
    // The message goes to standard error, so standard output carries nothing but the JSON.
    if (!QTest::qWaitForWindowExposed(&form))
        std::fprintf(stderr, "form_tree_dump: the form was not shown\n");

    // The order in which Qt's focus chain reaches the controls.
    QHash<QWidget*, int> reached;
    int step = 0;
    // The focus chain is a ring, so the walk ends when it comes round to the form again.
    for (QWidget* w = form.nextInFocusChain(); w && w != &form; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus)
            continue;
        // Several widgets can belong to one named control. The first one reached sets its number,
        // and the counter moves on only when a control is added, so the numbers have no gaps.
        if (QWidget* named = NamedOf(w, root); named && !reached.contains(named))
            reached.insert(named, step++);
    }
    // Gives the earliest number of the container itself or of anything inside it, or -1 if the
    // focus reaches neither. This lets a panel that takes no focus be ordered by its first stop. A
    // QHash has no useful order, so all entries are looked at.
    const auto firstReached = [&](QWidget* container) {
        int first = -1;
        for (auto it = reached.cbegin(); it != reached.cend(); ++it) {
            if ((it.key() == container || container->isAncestorOf(it.key())) &&
                (first < 0 || it.value() < first))
                first = it.value();
        }
        return first;
    };

    const QList<QWidget*> widgets = root.findChildren<QWidget*>();
    QJsonArray controls;
    for (QWidget* widget : widgets) {
        if (!IsDesignedName(widget->objectName()) || IsPartOfATabBar(*widget))
            continue;
        const QString kind = KindOf(*widget);
        QWidget* parent = ParentOf(*widget, root);
        QJsonObject control;
        control[QStringLiteral("name")] = widget->objectName();
        control[QStringLiteral("kind")] = kind;
        control[QStringLiteral("parent")] =
            parent ? QJsonValue(parent->objectName()) : QJsonValue();
        if (kind == QStringLiteral("Page")) {
            QTabWidget* pages = PagesOf(*widget);
            control[QStringLiteral("place")] = QJsonValue();
            control[QStringLiteral("text")] = pages->tabText(pages->indexOf(widget));
            // For a page, tab is its index in the page control, not a place in the focus sequence.
            control[QStringLiteral("tab")] = pages->indexOf(widget);
        } else {
            const QRect place = widget->geometry();
            control[QStringLiteral("place")] =
                QJsonArray{place.x(), place.y(), place.width(), place.height()};
            QString text;
            if (const auto* label = qobject_cast<const QLabel*>(widget))
                text = label->text();
            else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
                text = button->text();
            control[QStringLiteral("text")] = text;
            // The place among the parent's controls that take part in the focus sequence.
            QList<QPair<int, QWidget*>> siblings;
            for (QWidget* sibling : widgets) {
                if (!IsDesignedName(sibling->objectName()) || ParentOf(*sibling, root) != parent)
                    continue;
                // A control that the focus never reaches is not counted, and its tab stays null.
                // Siblings first reached at 3, 9 and 5 get the places 0, 2 and 1.
                if (const int first = firstReached(sibling); first >= 0)
                    siblings.append({first, sibling});
            }
            // Pairs sort by number first. Siblings do not contain one another, so their numbers
            // differ and the pointers never decide the order.
            std::sort(siblings.begin(), siblings.end());
            QJsonValue tab;
            for (qsizetype i = 0; i < siblings.size(); ++i) {
                if (siblings[i].second == widget)
                    tab = static_cast<int>(i);
            }
            control[QStringLiteral("tab")] = tab;
        }
        QJsonObject font;
        font[QStringLiteral("face")] = widget->font().family();
        font[QStringLiteral("lineHeight")] = widget->fontMetrics().height();
        font[QStringLiteral("bold")] = widget->font().bold();
        if (kind == QStringLiteral("Label") || kind == QStringLiteral("Button") ||
            kind == QStringLiteral("Radio") || kind == QStringLiteral("Check"))
            font[QStringLiteral("red")] = DrawnInRed(*widget);
        control[QStringLiteral("font")] = font;
        // This asks whether the control would be seen with the form shown. A page that is not in
        // front is hidden by the stacked widget, so the controls on it count as not shown.
        control[QStringLiteral("shown")] = widget->isVisibleTo(&form);
        // The page control takes the focus as well but gets no accessible name in the output.
        if (TakesFocus(kind) && kind != QStringLiteral("Pages")) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
            control[QStringLiteral("accessibleName")] =
                accessible ? accessible->text(QAccessible::Name) : QString();
        }
        controls.append(control);
    }

    QJsonObject tree;
    tree[QStringLiteral("caption")] = form.windowTitle();
    tree[QStringLiteral("client")] = QJsonArray{root.width(), root.height()};
    const auto* banner = root.findChild<QLabel*>(QStringLiteral("Image1"));
    // Without a banner the picture is null: width and height are 0, and the hash is FNV-1a's
    // starting value.
    const QImage picture = banner ? banner->pixmap().toImage() : QImage();
    tree[QStringLiteral("banner")] = QJsonObject{{QStringLiteral("width"), picture.width()},
                                                 {QStringLiteral("height"), picture.height()},
                                                 {QStringLiteral("hash"), PixelHash(picture)}};
    tree[QStringLiteral("controls")] = controls;
    const QByteArray json = QJsonDocument(tree).toJson(QJsonDocument::Indented);
    std::fwrite(json.constData(), 1, static_cast<std::size_t>(json.size()), stdout);
    return 0;
}

#include "formstyle.h"

#include <QApplication>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <array>

namespace form {

namespace {

// How many columns at each end of a field's frame or a button's panel the style draws itself:
// their rounded corners, focus rings and the ends of inner shadows lie well within them.
constexpr int kEndColumns = 8;
// The narrowest frame that has a straight part: both ends and one column between them.
constexpr int kNarrowWidth = 2 * kEndColumns + 1;

template <typename Option>
QImage Drawn(const QStyle& style, QStyle::PrimitiveElement element, const Option& option,
             const QWidget* widget, int width, QColor background)
{
    QImage image(width, option.rect.height(), QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    Option narrow = option;
    narrow.rect = QRect(0, 0, width, option.rect.height());
    QPainter painter(&image);
    style.drawPrimitive(element, &narrow, &painter, widget);
    return image;
}

bool SameColumns(const QImage& a, int columnA, const QImage& b, int columnB)
{
    for (int y = 0; y < a.height(); ++y) {
        if (a.pixel(columnA, y) != b.pixel(columnB, y))
            return false;
    }
    return true;
}

// A run of rows in which the straight part of a frame has one colour.
struct Band {
    int top;
    int height;
    QRgb colour;
};
// The straight part of a frame, from top to bottom; empty where there is none.
using StraightPart = QList<Band>;

// The straight part of a frame where the style draws it so: the same in every column whatever
// the width, and opaque, so that it covers what lies beneath as the style's own drawing does.
template <typename Option>
StraightPart StraightPartOf(const QStyle& style, QStyle::PrimitiveElement element,
                            const Option& option, const QWidget* widget)
{
    const QImage onBlack = Drawn(style, element, option, widget, kNarrowWidth, Qt::black);
    const QImage onWhite = Drawn(style, element, option, widget, kNarrowWidth, Qt::white);
    constexpr int kWider = kNarrowWidth + 3;
    const QImage wider = Drawn(style, element, option, widget, kWider, Qt::black);
    if (!SameColumns(onBlack, kEndColumns, onWhite, kEndColumns))
        return {};
    for (int x = 0; x < kEndColumns; ++x) {
        if (!SameColumns(onBlack, x, wider, x) ||
            !SameColumns(onBlack, kNarrowWidth - 1 - x, wider, kWider - 1 - x))
            return {};
    }
    for (int x = kEndColumns; x < kWider - kEndColumns; ++x) {
        if (!SameColumns(onBlack, kEndColumns, wider, x))
            return {};
    }
    StraightPart bands;
    for (int y = 0; y < onBlack.height(); ++y) {
        const QRgb colour = onBlack.pixel(kEndColumns, y);
        if (!bands.isEmpty() && bands.back().colour == colour)
            ++bands.back().height;
        else
            bands.append({y, 1, colour});
    }
    return bands;
}

class TheFormStyle : public QProxyStyle {
public:
    // The same style as the rest of the window, in an instance of its own that this one owns:
    // the application's own stays as Qt has it, for every other control and box.
    TheFormStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override
    {
        if (metric == PM_RadioButtonLabelSpacing || metric == PM_CheckBoxLabelSpacing)
            return kMarkToText;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget) const override
    {
        if (element == SE_RadioButtonClickRect || element == SE_CheckBoxClickRect)
            return option->rect;
        return QProxyStyle::subElementRect(element, option, widget);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element == PE_PanelLineEdit) {
            const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
            if (frame && drawInParts(element, *frame, *painter, widget))
                return;
        } else if (element == PE_PanelButtonCommand) {
            const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
            if (button && drawInParts(element, *button, *painter, widget))
                return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

private:
    static constexpr int kMarkToText = 4;

    // Draws a frame or panel as its two ends, each drawn by the style in a narrow one of its own
    // and cut to its columns, and the straight part between them filled in its colours; false
    // where it cannot be drawn so, pixel for pixel as the style draws it whole.
    template <typename Option>
    bool drawInParts(PrimitiveElement element, const Option& option, QPainter& painter,
                     const QWidget* widget) const
    {
        const QRect r = option.rect;
        if (r.width() < 2 * kNarrowWidth || r.height() <= 0 ||
            painter.deviceTransform().type() > QTransform::TxTranslate ||
            painter.device()->devicePixelRatio() != 1 || painter.opacity() != 1.0 ||
            painter.compositionMode() != QPainter::CompositionMode_SourceOver)
            return false;
        const StraightPart& straight = straightPart(element, option, widget);
        if (straight.isEmpty())
            return false;

        Option end = option;
        const auto drawEnd = [&](int narrowLeft, int columnsLeft) {
            painter.save();
            painter.setClipRect(QRect(columnsLeft, r.top(), kEndColumns, r.height()),
                                Qt::IntersectClip);
            end.rect = QRect(narrowLeft, r.top(), kNarrowWidth, r.height());
            QProxyStyle::drawPrimitive(element, &end, &painter, widget);
            painter.restore();
        };
        drawEnd(r.left(), r.left());
        drawEnd(r.right() + 1 - kNarrowWidth, r.right() + 1 - kEndColumns);
        for (const Band& band : straight)
            painter.fillRect(QRect(r.left() + kEndColumns, r.top() + band.top,
                                   r.width() - 2 * kEndColumns, band.height),
                             QColor::fromRgb(band.colour));
        return true;
    }

    // What the drawing of a frame or panel can depend on but its width.
    struct Key {
        int element;
        int height;
        int state;
        int direction;
        qint64 palette;
        std::array<int, 4> kind;
        bool operator==(const Key&) const = default;
    };
    friend size_t qHash(const Key& key, size_t seed)
    {
        return qHashMulti(seed, key.element, key.height, key.state, key.direction, key.palette,
                          key.kind[0], key.kind[1], key.kind[2], key.kind[3]);
    }
    static std::array<int, 4> KindOf(const QStyleOptionFrame& frame)
    {
        return {frame.lineWidth, frame.midLineWidth, int(frame.features), int(frame.frameShape)};
    }
    static std::array<int, 4> KindOf(const QStyleOptionButton& button)
    {
        return {int(button.features), 0, 0, 0};
    }

    template <typename Option>
    const StraightPart& straightPart(PrimitiveElement element, const Option& option,
                                     const QWidget* widget) const
    {
        const Key key{int(element),          option.rect.height(),      int(option.state),
                      int(option.direction), option.palette.cacheKey(), KindOf(option)};
        auto found = straightParts_.constFind(key);
        if (found == straightParts_.constEnd())
            found =
                straightParts_.insert(key, StraightPartOf(*baseStyle(), element, option, widget));
        return *found;
    }

    // Few: one for each kind, height, state and palette that the form's controls take.
    mutable QHash<Key, StraightPart> straightParts_;
};

} // namespace

// One style for the whole program, made with the first control that takes it: a style of its own
// for each part of the form would be polished and would fill its caches again.
QStyle& FormStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        style = new TheFormStyle;
        style->setParent(QCoreApplication::instance());
    }
    return *style;
}

} // namespace form

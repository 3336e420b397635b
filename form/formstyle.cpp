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

// How many columns at each end of a field's frame or a button's panel the style draws
// itself: their rounded corners, focus rings and the ends of inner shadows lie well within them.
constexpr int kEndColumns = 8;
// The narrowest shape that has a straight part: both ends and one column between them.
constexpr int kNarrowWidth = 2 * kEndColumns + 1;
// Room around a narrow shape, where the style must draw nothing: what it draws outside its
// rectangle would be cut off from the ends.
constexpr int kMargin = 4;

// `option`'s shape drawn by `draw` at another width, inside a margin, on one colour.
template <typename Option, typename Draw>
QImage Drawn(const Draw& draw, const Option& option, int width, QRgb background)
{
    QImage image(width + 2 * kMargin, option.rect.height() + 2 * kMargin,
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    Option narrow = option;
    narrow.rect = QRect(kMargin, kMargin, width, option.rect.height());
    QPainter painter(&image);
    draw(narrow, painter);
    return image;
}

QRgb At(const QImage& image, int x, int y)
{
    return reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];
}

// Whether a column of one shape's rectangle is the same as a column of another's.
bool SameColumns(const QImage& a, int columnA, const QImage& b, int columnB)
{
    for (int y = kMargin; y < a.height() - kMargin; ++y) {
        if (At(a, kMargin + columnA, y) != At(b, kMargin + columnB, y))
            return false;
    }
    return true;
}

bool MarginUntouched(const QImage& image, QRgb background)
{
    for (int y = 0; y < image.height(); ++y) {
        const bool inside = y >= kMargin && y < image.height() - kMargin;
        const int step = inside ? image.width() - 2 * kMargin + 1 : 1;
        for (int x = 0; x < image.width(); x += x == kMargin - 1 ? step : 1) {
            if (At(image, x, y) != background)
                return false;
        }
    }
    return true;
}

// A run of rows in which the straight part of a shape has one colour.
struct Band {
    int top;
    int height;
    QRgb colour;
};

// The straight part of a shape, from top to bottom, where the style draws the shape so: every
// column between the ends the same whatever the width, each of its pixels either opaque, so that
// it covers what lies beneath as the style's own drawing does, or left as it was; and nothing
// drawn outside the shape's rectangle.
struct StraightPart {
    bool drawnInParts = false;
    QList<Band> bands;
};

constexpr QRgb kBlack = 0xff000000;
constexpr QRgb kWhite = 0xffffffff;

template <typename Option, typename Draw>
StraightPart StraightPartOf(const Draw& draw, const Option& option)
{
    const QImage onBlack = Drawn(draw, option, kNarrowWidth, kBlack);
    const QImage onWhite = Drawn(draw, option, kNarrowWidth, kWhite);
    constexpr int kWider = kNarrowWidth + 3;
    const QImage wider = Drawn(draw, option, kWider, kBlack);
    if (!MarginUntouched(onBlack, kBlack) || !MarginUntouched(onWhite, kWhite) ||
        !MarginUntouched(wider, kBlack))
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
    StraightPart part{true, {}};
    for (int y = 0; y < option.rect.height(); ++y) {
        const QRgb black = At(onBlack, kMargin + kEndColumns, kMargin + y);
        const QRgb white = At(onWhite, kMargin + kEndColumns, kMargin + y);
        if (black == kBlack && white == kWhite)
            continue;
        if (black != white)
            return {};
        Band* last = part.bands.isEmpty() ? nullptr : &part.bands.back();
        if (last && last->top + last->height == y && last->colour == black)
            ++last->height;
        else
            part.bands.append({y, 1, black});
    }
    return part;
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
        const auto draw = [&](const auto& shape, QPainter& on) {
            baseStyle()->drawPrimitive(element, &shape, &on, widget);
        };
        if (element == PE_PanelLineEdit) {
            const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
            if (frame && drawInParts(element, *frame, *painter, draw))
                return;
        } else if (element == PE_PanelButtonCommand) {
            const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
            if (button && drawInParts(element, *button, *painter, draw))
                return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

private:
    static constexpr int kMarkToText = 4;

    // Draws a shape as its two ends, each drawn by the style in a narrow shape of its own and cut
    // to its columns, and the straight part between them filled in its colours; false where it
    // cannot be drawn so, pixel for pixel as the style draws it whole.
    template <typename Option, typename Draw>
    bool drawInParts(int element, const Option& option, QPainter& painter, const Draw& draw) const
    {
        const QRect r = option.rect;
        if (r.width() < 2 * kNarrowWidth || r.height() <= 0 ||
            painter.deviceTransform().type() > QTransform::TxTranslate ||
            painter.device()->devicePixelRatio() != 1 || painter.opacity() != 1.0 ||
            painter.compositionMode() != QPainter::CompositionMode_SourceOver)
            return false;
        const StraightPart& straight = straightPart(element, option, draw);
        if (!straight.drawnInParts)
            return false;

        Option end = option;
        const auto drawEnd = [&](int narrowLeft, int columnsLeft) {
            painter.save();
            painter.setClipRect(QRect(columnsLeft, r.top(), kEndColumns, r.height()),
                                Qt::IntersectClip);
            end.rect = QRect(narrowLeft, r.top(), kNarrowWidth, r.height());
            draw(end, painter);
            painter.restore();
        };
        drawEnd(r.left(), r.left());
        drawEnd(r.right() + 1 - kNarrowWidth, r.right() + 1 - kEndColumns);
        for (const Band& band : straight.bands)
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

    template <typename Option, typename Draw>
    const StraightPart& straightPart(int element, const Option& option, const Draw& draw) const
    {
        const Key key{element,
                      option.rect.height(),
                      int(option.state),
                      int(option.direction),
                      option.palette.cacheKey(),
                      KindOf(option)};
        auto found = straightParts_.constFind(key);
        if (found == straightParts_.constEnd())
            found = straightParts_.insert(key, StraightPartOf(draw, option));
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

#include "shell/windowfont.h"

#include "fontwarmup.h"

#include <QFontDatabase>
#include <array>

namespace shell {

QString ChooseWindowFamily(const QStringList& cyrillicFamilies, const QString& systemFamily)
{
    // PT Sans first; then faces of a similar width and height, so that the labels still fit.
    static constexpr std::array kPreferred = {
        "PT Sans", "Liberation Sans", "Arial", "DejaVu Sans", "Noto Sans", "FreeSans",
    };
    for (const char* family : kPreferred) {
        if (cyrillicFamilies.contains(QLatin1String(family), Qt::CaseInsensitive))
            return QLatin1String(family);
    }
    return systemFamily;
}

namespace {

const QString& WindowFamily()
{
    static const QString family = [] {
        FontWarmUp::Await();
        QStringList cyrillic = QFontDatabase::families(QFontDatabase::Cyrillic);
        return ChooseWindowFamily(cyrillic,
                                  QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    }();
    return family;
}

} // namespace

QFont WindowFont(int pixelSize, bool bold)
{
    QFont font(WindowFamily());
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace shell

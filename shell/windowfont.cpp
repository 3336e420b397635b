#include "shell/windowfont.h"

#include "fontwarmup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <array>

namespace shell {

namespace {

// The sizes the layout names, by character height, and the cell height of the bitmap strike that
// has it: the line height of its labels.
struct Strike {
    int characterHeight;
    int cellHeight;
};

constexpr std::array kStrikes = {Strike{11, 13}, Strike{13, 16}};

int CellHeight(int characterHeight)
{
    for (const Strike& strike : kStrikes) {
        if (strike.characterHeight == characterHeight)
            return strike.cellHeight;
    }
    return 0;
}

QFont BitmapFont(int cellHeight, bool bold)
{
    QFont font(kBitmapFamily.toString());
    font.setPixelSize(cellHeight);
    font.setBold(bold);
    return font;
}

// Where the program keeps the bitmap face's files, relative to the program itself: so in the
// build tree as well as once installed.
QString BitmapFolder()
{
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath())
                               .absoluteFilePath(QStringLiteral(PASSPORT_FONTS_FROM_BIN)));
}

// Loads the bitmap face's files, and says what keeps it from serving: empty when Qt now draws
// every size and weight that the window asks for from its own strike.
QString LoadBitmapFace()
{
    const QDir folder(BitmapFolder());
    const QStringList files =
        folder.entryList({QStringLiteral("*.ttf")}, QDir::Files | QDir::Readable, QDir::Name);
    if (files.isEmpty())
        return QStringLiteral("no font files in %1").arg(folder.path());
    for (const QString& file : files) {
        if (QFontDatabase::addApplicationFont(folder.filePath(file)) < 0)
            return QStringLiteral("%1 cannot be loaded").arg(folder.filePath(file));
    }
    for (const Strike& strike : kStrikes) {
        for (const bool bold : {false, true}) {
            const QFontInfo info(BitmapFont(strike.cellHeight, bold));
            if (info.family() != kBitmapFamily || info.pixelSize() != strike.cellHeight ||
                info.bold() != bold)
                return QStringLiteral("%1 holds no %2 %3 px strike of %4")
                    .arg(folder.path(), bold ? QStringLiteral("bold") : QStringLiteral("regular"))
                    .arg(strike.cellHeight)
                    .arg(kBitmapFamily);
        }
    }
    return {};
}

bool BitmapFaceLoaded()
{
    static const bool loaded = [] {
        FontWarmUp::Await();
        const QString problem = LoadBitmapFace();
        if (!problem.isEmpty())
            qWarning("The window's text is drawn in an outline face: %s", qPrintable(problem));
        return problem.isEmpty();
    }();
    return loaded;
}

const QString& OutlineFamily()
{
    static const QString family = [] {
        FontWarmUp::Await();
        return ChooseOutlineFamily(QFontDatabase::families(QFontDatabase::Cyrillic),
                                   QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    }();
    return family;
}

} // namespace

WindowFace WindowFaceFor(qreal devicePixelRatio)
{
    return devicePixelRatio == 1.0 && BitmapFaceLoaded() ? WindowFace::Bitmap : WindowFace::Outline;
}

QFont WindowFont(WindowFace face, int characterHeight, bool bold)
{
    const int cellHeight = CellHeight(characterHeight);
    if (face == WindowFace::Bitmap && cellHeight > 0 && BitmapFaceLoaded())
        return BitmapFont(cellHeight, bold);
    QFont font(OutlineFamily());
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(characterHeight);
    font.setBold(bold);
    return font;
}

QString ChooseOutlineFamily(const QStringList& cyrillicFamilies, const QString& systemFamily)
{
    // Liberation Sans first, the nearest to the bitmap face in width, and the faces of its
    // metrics; then narrower faces, in which nothing runs out of its place, before wider ones.
    static constexpr std::array kPreferred = {
        "Liberation Sans", "Arimo", "Arial", "PT Sans", "FreeSans", "Noto Sans", "DejaVu Sans",
    };
    for (const char* family : kPreferred) {
        if (cyrillicFamilies.contains(QLatin1String(family), Qt::CaseInsensitive))
            return QLatin1String(family);
    }
    return systemFamily;
}

} // namespace shell

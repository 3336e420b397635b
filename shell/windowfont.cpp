#include "shell/windowfont.h"

#include "fontwarmup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <array>
#include <vector>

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

// Loads the bitmap face's files, and says what keeps them from loading: empty when every one did.
QString LoadBitmapFiles()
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
    return {};
}

// Says what keeps Qt from drawing the bitmap face at `cellHeight` and in that weight from its own
// strike: empty when it does. Asking loads the font for drawing, which costs as much as drawing
// the first text in it: each strike is asked once, when it is first wanted, and a strike that
// the window does not show is never loaded.
QString StrikeProblem(int cellHeight, bool bold)
{
    const QFontInfo info(BitmapFont(cellHeight, bold));
    if (info.family() == kBitmapFamily && info.pixelSize() == cellHeight && info.bold() == bold)
        return {};
    return QStringLiteral("%1 holds no %2 %3 px strike of %4")
        .arg(BitmapFolder(), bold ? QStringLiteral("bold") : QStringLiteral("regular"))
        .arg(cellHeight)
        .arg(kBitmapFamily);
}

// Whether the strike serves, asked once; where it does not, once said so.
bool StrikeServes(int cellHeight, bool bold)
{
    struct Answer {
        int cellHeight;
        bool bold;
        bool serves;
    };
    // Only the GUI thread asks, as it alone draws the window.
    static std::vector<Answer> answers;
    for (const Answer& answer : answers) {
        if (answer.cellHeight == cellHeight && answer.bold == bold)
            return answer.serves;
    }
    const QString problem = StrikeProblem(cellHeight, bold);
    if (!problem.isEmpty())
        qWarning("The window's text is drawn in an outline face: %s", qPrintable(problem));
    answers.push_back({cellHeight, bold, problem.isEmpty()});
    return problem.isEmpty();
}

// The window's own font, regular at the smaller strike: the bitmap face serves when its files
// loaded and that strike is drawn from them. The other strikes are asked when first wanted.
bool BitmapFaceLoaded()
{
    static const bool loaded = [] {
        FontWarmUp::Await();
        const QString problem = LoadBitmapFiles();
        if (!problem.isEmpty()) {
            qWarning("The window's text is drawn in an outline face: %s", qPrintable(problem));
            return false;
        }
        return StrikeServes(kStrikes.front().cellHeight, false);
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
    if (face == WindowFace::Bitmap && cellHeight > 0 && BitmapFaceLoaded() &&
        StrikeServes(cellHeight, bold))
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

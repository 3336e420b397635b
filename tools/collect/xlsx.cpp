/*
 * Writes a table as an Excel workbook of one sheet, piece by piece into a byte sink. Most parts of
 * the package are constants; only the sheet, the workbook's filter range and the times are put
 * together at run time. The caller gets widths from ColumnWidths and heights from RowHeight, turns
 * each record into XML with AppendXlsxRow and hands it to the book. XlsxBook needs its calls in
 * order: begin once, add for the rows, finish once. Sheet bytes pass through sheet_, then toZip_,
 * into zip_, and cell texts stand inline in the sheet, so the package has no table of shared
 * strings.
 */
#include "tools/collect/xlsx.h"

#include "passport/cp1251.h"
#include "tools/collect/output.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace passport::collect {

namespace {

// Widths are in characters and include the two that ColumnWidths adds, so the widest column shows
// lines of 58.
constexpr double kMinWidth = 8;
constexpr double kMaxWidth = 60;
constexpr std::size_t kHeaderWidth = 24;  // longer titles wrap
constexpr double kLineHeight = 15;        // points, a line of the default 11-point font
// Reached from 28 lines on: 27 lines take 405 points, 28 would take 420.
constexpr double kMaxRowHeight = 409;     // the most that a spreadsheet row may be
constexpr std::size_t kMaxRows = 1048576; // of a sheet, the header among them
constexpr std::size_t kMaxColumns = 16384;

// The parts of the book that do not depend on the table, and those around what does.
constexpr std::string_view kContentTypes =
    R"xml(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/docProps/app.xml" ContentType="application/vnd.openxmlformats-officedocument.extended-properties+xml"/><Override PartName="/docProps/core.xml" ContentType="application/vnd.openxmlformats-package.core-properties+xml"/><Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/><Override PartName="/xl/theme/theme1.xml" ContentType="application/vnd.openxmlformats-officedocument.theme+xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/></Types>)xml";

// The targets here must match the entry names that begin and finish give to zip_.
constexpr std::string_view kPackageRelationships =
    R"xml(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" Target="docProps/core.xml"/><Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties" Target="docProps/app.xml"/></Relationships>)xml";

// rId1 is the id by which the sheet element in kWorkbookHead finds its worksheet, so the two
// change together.
constexpr std::string_view kWorkbookRelationships =
    R"xml(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme" Target="theme/theme1.xml"/><Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/></Relationships>)xml";

constexpr std::string_view kTheme = R"xml(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<a:theme xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" name="Office Theme"><a:themeElements><a:clrScheme name="Office"><a:dk1><a:sysClr val="windowText" lastClr="000000"/></a:dk1><a:lt1><a:sysClr val="window" lastClr="FFFFFF"/></a:lt1><a:dk2><a:srgbClr val="1F497D"/></a:dk2><a:lt2><a:srgbClr val="EEECE1"/></a:lt2><a:accent1><a:srgbClr val="4F81BD"/></a:accent1><a:accent2><a:srgbClr val="C0504D"/></a:accent2><a:accent3><a:srgbClr val="9BBB59"/></a:accent3><a:accent4><a:srgbClr val="8064A2"/></a:accent4><a:accent5><a:srgbClr val="4BACC6"/></a:accent5><a:accent6><a:srgbClr val="F79646"/></a:accent6><a:hlink><a:srgbClr val="0000FF"/></a:hlink><a:folHlink><a:srgbClr val="800080"/></a:folHlink></a:clrScheme><a:fontScheme name="Office"><a:majorFont><a:latin typeface="Cambria"/><a:ea typeface=""/><a:cs typeface=""/><a:font script="Jpan" typeface="ＭＳ Ｐゴシック"/><a:font script="Hang" typeface="맑은 고딕"/><a:font script="Hans" typeface="宋体"/><a:font script="Hant" typeface="新細明體"/><a:font script="Arab" typeface="Times New Roman"/><a:font script="Hebr" typeface="Times New Roman"/><a:font script="Thai" typeface="Tahoma"/><a:font script="Ethi" typeface="Nyala"/><a:font script="Beng" typeface="Vrinda"/><a:font script="Gujr" typeface="Shruti"/><a:font script="Khmr" typeface="MoolBoran"/><a:font script="Knda" typeface="Tunga"/><a:font script="Guru" typeface="Raavi"/><a:font script="Cans" typeface="Euphemia"/><a:font script="Cher" typeface="Plantagenet Cherokee"/><a:font script="Yiii" typeface="Microsoft Yi Baiti"/><a:font script="Tibt" typeface="Microsoft Himalaya"/><a:font script="Thaa" typeface="MV Boli"/><a:font script="Deva" typeface="Mangal"/><a:font script="Telu" typeface="Gautami"/><a:font script="Taml" typeface="Latha"/><a:font script="Syrc" typeface="Estrangelo Edessa"/><a:font script="Orya" typeface="Kalinga"/><a:font script="Mlym" typeface="Kartika"/><a:font script="Laoo" typeface="DokChampa"/><a:font script="Sinh" typeface="Iskoola Pota"/><a:font script="Mong" typeface="Mongolian Baiti"/><a:font script="Viet" typeface="Times New Roman"/><a:font script="Uigh" typeface="Microsoft Uighur"/></a:majorFont><a:minorFont><a:latin typeface="Calibri"/><a:ea typeface=""/><a:cs typeface=""/><a:font script="Jpan" typeface="ＭＳ Ｐゴシック"/><a:font script="Hang" typeface="맑은 고딕"/><a:font script="Hans" typeface="宋体"/><a:font script="Hant" typeface="新細明體"/><a:font script="Arab" typeface="Arial"/><a:font script="Hebr" typeface="Arial"/><a:font script="Thai" typeface="Tahoma"/><a:font script="Ethi" typeface="Nyala"/><a:font script="Beng" typeface="Vrinda"/><a:font script="Gujr" typeface="Shruti"/><a:font script="Khmr" typeface="DaunPenh"/><a:font script="Knda" typeface="Tunga"/><a:font script="Guru" typeface="Raavi"/><a:font script="Cans" typeface="Euphemia"/><a:font script="Cher" typeface="Plantagenet Cherokee"/><a:font script="Yiii" typeface="Microsoft Yi Baiti"/><a:font script="Tibt" typeface="Microsoft Himalaya"/><a:font script="Thaa" typeface="MV Boli"/><a:font script="Deva" typeface="Mangal"/><a:font script="Telu" typeface="Gautami"/><a:font script="Taml" typeface="Latha"/><a:font script="Syrc" typeface="Estrangelo Edessa"/><a:font script="Orya" typeface="Kalinga"/><a:font script="Mlym" typeface="Kartika"/><a:font script="Laoo" typeface="DokChampa"/><a:font script="Sinh" typeface="Iskoola Pota"/><a:font script="Mong" typeface="Mongolian Baiti"/><a:font script="Viet" typeface="Arial"/><a:font script="Uigh" typeface="Microsoft Uighur"/></a:minorFont></a:fontScheme><a:fmtScheme name="Office"><a:fillStyleLst><a:solidFill><a:schemeClr val="phClr"/></a:solidFill><a:gradFill rotWithShape="1"><a:gsLst><a:gs pos="0"><a:schemeClr val="phClr"><a:tint val="50000"/><a:satMod val="300000"/></a:schemeClr></a:gs><a:gs pos="35000"><a:schemeClr val="phClr"><a:tint val="37000"/><a:satMod val="300000"/></a:schemeClr></a:gs><a:gs pos="100000"><a:schemeClr val="phClr"><a:tint val="15000"/><a:satMod val="350000"/></a:schemeClr></a:gs></a:gsLst><a:lin ang="16200000" scaled="1"/></a:gradFill><a:gradFill rotWithShape="1"><a:gsLst><a:gs pos="0"><a:schemeClr val="phClr"><a:shade val="51000"/><a:satMod val="130000"/></a:schemeClr></a:gs><a:gs pos="80000"><a:schemeClr val="phClr"><a:shade val="93000"/><a:satMod val="130000"/></a:schemeClr></a:gs><a:gs pos="100000"><a:schemeClr val="phClr"><a:shade val="94000"/><a:satMod val="135000"/></a:schemeClr></a:gs></a:gsLst><a:lin ang="16200000" scaled="0"/></a:gradFill></a:fillStyleLst><a:lnStyleLst><a:ln w="9525" cap="flat" cmpd="sng" algn="ctr"><a:solidFill><a:schemeClr val="phClr"><a:shade val="95000"/><a:satMod val="105000"/></a:schemeClr></a:solidFill><a:prstDash val="solid"/></a:ln><a:ln w="25400" cap="flat" cmpd="sng" algn="ctr"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill><a:prstDash val="solid"/></a:ln><a:ln w="38100" cap="flat" cmpd="sng" algn="ctr"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill><a:prstDash val="solid"/></a:ln></a:lnStyleLst><a:effectStyleLst><a:effectStyle><a:effectLst><a:outerShdw blurRad="40000" dist="20000" dir="5400000" rotWithShape="0"><a:srgbClr val="000000"><a:alpha val="38000"/></a:srgbClr></a:outerShdw></a:effectLst></a:effectStyle><a:effectStyle><a:effectLst><a:outerShdw blurRad="40000" dist="23000" dir="5400000" rotWithShape="0"><a:srgbClr val="000000"><a:alpha val="35000"/></a:srgbClr></a:outerShdw></a:effectLst></a:effectStyle><a:effectStyle><a:effectLst><a:outerShdw blurRad="40000" dist="23000" dir="5400000" rotWithShape="0"><a:srgbClr val="000000"><a:alpha val="35000"/></a:srgbClr></a:outerShdw></a:effectLst><a:scene3d><a:camera prst="orthographicFront"><a:rot lat="0" lon="0" rev="0"/></a:camera><a:lightRig rig="threePt" dir="t"><a:rot lat="0" lon="0" rev="1200000"/></a:lightRig></a:scene3d><a:sp3d><a:bevelT w="63500" h="25400"/></a:sp3d></a:effectStyle></a:effectStyleLst><a:bgFillStyleLst><a:solidFill><a:schemeClr val="phClr"/></a:solidFill><a:gradFill rotWithShape="1"><a:gsLst><a:gs pos="0"><a:schemeClr val="phClr"><a:tint val="40000"/><a:satMod val="350000"/></a:schemeClr></a:gs><a:gs pos="40000"><a:schemeClr val="phClr"><a:tint val="45000"/><a:shade val="99000"/><a:satMod val="350000"/></a:schemeClr></a:gs><a:gs pos="100000"><a:schemeClr val="phClr"><a:shade val="20000"/><a:satMod val="255000"/></a:schemeClr></a:gs></a:gsLst><a:path path="circle"><a:fillToRect l="50000" t="-80000" r="50000" b="180000"/></a:path></a:gradFill><a:gradFill rotWithShape="1"><a:gsLst><a:gs pos="0"><a:schemeClr val="phClr"><a:tint val="80000"/><a:satMod val="300000"/></a:schemeClr></a:gs><a:gs pos="100000"><a:schemeClr val="phClr"><a:shade val="30000"/><a:satMod val="200000"/></a:schemeClr></a:gs></a:gsLst><a:path path="circle"><a:fillToRect l="50000" t="50000" r="50000" b="50000"/></a:path></a:gradFill></a:bgFillStyleLst></a:fmtScheme></a:themeElements><a:objectDefaults/><a:extraClrSchemeLst/></a:theme>
)xml";

// Cells refer to the entries of cellXfs by position, from 0: the default, then bold and wrapped,
// then top-aligned, then top-aligned and wrapped. A format put in between would shift the style
// constants below, and the count attributes have to follow the lists.
constexpr std::string_view kStyles = R"xml(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><fonts count="2"><font><sz val="11"/><color theme="1"/><name val="Calibri"/><family val="2"/><scheme val="minor"/></font><font><b/><sz val="11"/><color theme="1"/><name val="Calibri"/><family val="2"/><scheme val="minor"/></font></fonts><fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills><borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders><cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs><cellXfs count="4"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/><xf numFmtId="0" fontId="1" fillId="0" borderId="0" xfId="0" applyFont="1" applyAlignment="1"><alignment vertical="top" wrapText="1"/></xf><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0" applyAlignment="1"><alignment vertical="top"/></xf><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0" applyAlignment="1"><alignment vertical="top" wrapText="1"/></xf></cellXfs><cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles><dxfs count="0"/><tableStyles count="0" defaultTableStyle="TableStyleMedium9" defaultPivotStyle="PivotStyleLight16"/></styleSheet>)xml";

// The sheet's title stands here and twice in kWorkbookHead, as the sheet's name and in the filter
// range; all three must stay the same.
constexpr std::string_view kAppProperties =
    R"xml(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties" xmlns:vt="http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes"><Application>Microsoft Excel</Application><DocSecurity>0</DocSecurity><ScaleCrop>false</ScaleCrop><HeadingPairs><vt:vector size="2" baseType="variant"><vt:variant><vt:lpstr>Worksheets</vt:lpstr></vt:variant><vt:variant><vt:i4>1</vt:i4></vt:variant></vt:vector></HeadingPairs><TitlesOfParts><vt:vector size="1" baseType="lpstr"><vt:lpstr>Паспорта</vt:lpstr></vt:vector></TitlesOfParts><Company></Company><LinksUpToDate>false</LinksUpToDate><SharedDoc>false</SharedDoc><HyperlinksChanged>false</HyperlinksChanged><AppVersion>12.0000</AppVersion></Properties>)xml";

// Breaks off inside the filter's range, after "$A$1:". finish adds the last cell in absolute form
// and then kWorkbookTail.
constexpr std::string_view kWorkbookHead =
    R"xml(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><fileVersion appName="xl" lastEdited="4" lowestEdited="4" rupBuild="4505"/><workbookPr defaultThemeVersion="124226"/><bookViews><workbookView xWindow="240" yWindow="15" windowWidth="16095" windowHeight="9660"/></bookViews><sheets><sheet name="Паспорта" sheetId="1" r:id="rId1"/></sheets><definedNames><definedName name="_xlnm._FilterDatabase" localSheetId="0" hidden="1">'Паспорта'!$A$1:)xml";

constexpr std::string_view kWorkbookTail =
    R"xml(</definedName></definedNames><calcPr calcId="124519" fullCalcOnLoad="1"/></workbook>)xml";

// Ends where the creation time belongs; finish writes the same time there and after kCoreMiddle.
constexpr std::string_view kCoreHead = R"xml(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:dcterms="http://purl.org/dc/terms/" xmlns:dcmitype="http://purl.org/dc/dcmitype/" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"><dc:creator></dc:creator><cp:lastModifiedBy></cp:lastModifiedBy><dcterms:created xsi:type="dcterms:W3CDTF">)xml";

constexpr std::string_view kCoreMiddle =
    R"xml(</dcterms:created><dcterms:modified xsi:type="dcterms:W3CDTF">)xml";

constexpr std::string_view kCoreTail = R"xml(</dcterms:modified></cp:coreProperties>)xml";

// The sheet before its columns' widths, with the room for its last cell, and after its rows.
constexpr std::string_view kSheetHead =
    R"xml(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><dimension ref="A1:)xml";
// Begins with the quote that closes the dimension's range. The pane keeps row 1, the titles, in
// view while the rows from A2 on scroll. The cols element stays open for begin to fill.
constexpr std::string_view kSheetView =
    R"xml("/><sheetViews><sheetView tabSelected="1" workbookViewId="0"><pane ySplit="1" topLeftCell="A2" activePane="bottomLeft" state="frozen"/><selection pane="bottomLeft"/></sheetView></sheetViews><sheetFormatPr defaultRowHeight="15"/><cols>)xml";
constexpr std::string_view kSheetRows = "</cols><sheetData>";
// Closes the rows and opens the filter's range, which runs from A1 and so takes the titles as its
// header. The order of these elements is fixed by the format: columns, rows, filter, margins.
constexpr std::string_view kSheetFilter = R"xml(</sheetData><autoFilter ref="A1:)xml";
constexpr std::string_view kSheetTail =
    R"xml("/><pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/></worksheet>)xml";

// The cell formats of styles.xml, by their places in it.
constexpr std::string_view kHeaderStyle = "1";
constexpr std::string_view kPlainStyle = "2";
constexpr std::string_view kWrappedStyle = "3";

// The lines that `text` takes in a cell `width` characters wide.
std::size_t LineCount(std::string_view text, double width, bool wrapped)
{
    // A line as long as the column is wide fits, as ColumnWidth made it so. A longer one wraps
    // at blanks, which leaves each line shorter than the column: count a little more for it.
    const auto fits = static_cast<std::size_t>(std::max(1.0, width - 2));
    // At a width of 60, `fits` is 58 and this is 49, so a line of 120 characters counts as (120 +
    // 48) / 49 = 3 lines. The lower bound of 1 keeps the division below from dividing by zero.
    const auto perLine = static_cast<std::size_t>(std::max(1.0, std::floor((width - 2) * 0.85)));
    std::size_t lines = 0;
    // With <= an empty text still counts as one line, and so does the empty line after a final
    // newline: "a\n" gives 2.
    for (std::size_t pos = 0; pos <= text.size();) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::size_t characters = Utf8Length(text.substr(pos, end - pos));
        // Without wrapping each line of the text takes one line of the cell, however long it is.
        lines += !wrapped || characters <= fits ? 1 : (characters + perLine - 1) / perLine;
        pos = end + 1;
    }
    return lines;
}

// A number as the XML of a workbook writes it: the shortest that reads back the same, for the
// widths and heights here.
std::string Number(double value)
{
    char text[32];
    // %G drops trailing zeros, so 30 is written as "30". StoredWidth gives whole 256ths, which
    // need at most eight decimals, so sixteen digits hold them exactly: 8.7109375 stays as it is.
    std::snprintf(text, sizeof text, "%.16G", value);
    return text;
}

// "A" to "Z", "AA" and on.
std::string ColumnName(std::size_t column)
{
    std::string name;
    // These are digits from 1 to 26 with no zero, hence the n - 1 in both places. Column 25 gives
    // "Z", column 26 gives "AA", and column 27 starts with n = 28, which yields "B", then n = 1,
    // which yields "A": "AB".
    for (std::size_t n = column + 1; n > 0; n = (n - 1) / 26)
        name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
    return name;
}

// Gives at least `count` names, built once for the full table on the first call, so that rows do
// not compute them again. The reference stays valid until the program ends.
const std::vector<std::string>& ColumnNames(std::size_t count)
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (std::size_t c = 0; c < TableColumns().size(); ++c)
            all.push_back(ColumnName(c));
        return all;
    }();
    // AppendXlsxRow indexes the names by cell without a check of its own, so a row wider than the
    // table has to stop here.
    if (count > names.size())
        throw SourceFailure{"столбцов больше, чем у таблицы"};
    return names;
}

// Whether `text` holds _xHHHH_ at `at`, which spreadsheet programs read as the character HHHH.
bool IsCharacterEscape(std::string_view text, std::size_t at)
{
    // The size is tested first, since the indexes reach at + 6. `at` must not lie beyond the end,
    // or the unsigned subtraction would wrap.
    if (text.size() - at < 7 || text[at] != '_' || text[at + 1] != 'x' || text[at + 6] != '_')
        return false;
    for (std::size_t i = at + 2; i < at + 6; ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    return true;
}

// The text of a cell as the sheet holds it: control characters that XML cannot carry as
// _xHHHH_, the way spreadsheet programs read them, and markup escaped. Text that reads like
// such an escape already has its underscore escaped in turn, so that it shows as written.
void AppendCellText(std::string& out, std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    // Start of the run not copied yet. Text that needs no escape is appended in whole runs, and
    // `plain` moves past each character that is replaced.
    std::size_t plain = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '_' && IsCharacterEscape(text, i)) {
            out.append(text, plain, i - plain);
            plain = i + 1;
            // 5F is the code of the underscore. Only that character is replaced and the rest
            // follows as plain text, so "_x0041_" becomes "_x005F_x0041_" and is shown as
            // "_x0041_", not as "A".
            out += "_x005F_";
            continue;
        }
        // Bytes above '>' include all those of multi-byte UTF-8 characters, which therefore pass
        // whole. Quotes need no escape in element text. A carriage return is not let through,
        // because an XML reader would turn it into a newline.
        if (c > '>' || (c >= 0x20 && c != '&' && c != '<' && c != '>') || c == '\t' || c == '\n')
            continue;
        out.append(text, plain, i - plain);
        plain = i + 1;
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else {
            // Only bytes below 0x20 get here, so the first two digits are 00: a carriage return
            // becomes "_x000D_".
            out += "_x00";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
            out += '_';
        }
    }
    // The run after the last replacement, or the whole text if nothing was replaced.
    out.append(text, plain, std::string_view::npos);
}

// Just the blanks that AppendCellText writes unchanged; a carriage return is not among them, as it
// is escaped.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

// The time in UTC, in the form that the W3CDTF type of the core properties asks for. If gmtime_r
// cannot convert the value, the result is empty.
std::string CreatedTime(std::time_t created)
{
    std::tm utc{};
    char text[32] = "";
    if (gmtime_r(&created, &utc) != nullptr)
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// The width of a column as the sheet stores it, for a width of at least one character: in
// characters of the default font's digits with the cell's padding, in 256ths.
double StoredWidth(double characters)
{
    constexpr double kDigit = 7;   // pixels of a digit of 11-point Calibri
    constexpr double kPadding = 5; // pixels
    // A width of 8 gives 56 + 5 = 61 pixels; 61 / 7 * 256 is 2230.86, cut to 2230, and 2230 / 256
    // = 8.7109375 is stored.
    const double pixels = std::floor(characters * kDigit + 0.5) + kPadding;
    return std::floor(pixels / kDigit * 256) / 256;
}

const std::string kTooLongCell =
    "книгу Excel не удалось собрать: не удалось записать ячейку: текст длиннее, чем ячейка Excel "
    "может вместить";

} // namespace

// `longest` holds the length of the longest line of each column's cells, in the order of
// `columns`, and must be at least as long.
std::vector<double> ColumnWidths(const std::vector<Column>& columns,
                                 const std::vector<std::size_t>& longest)
{
    static_assert(kMaxWidth <= kMeasuredLength + 2, "a wider column needs longer lines measured");
    std::vector<double> widths;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        // A title widens its column only up to kHeaderWidth, while cells count in full. A title of
        // 40 over cells of 10 gives 24, and 26 with the margin; cells of 100 give 102, which the
        // clamp cuts to 60.
        const std::size_t width =
            std::max(std::min(LongestLine(columns[c].title), kHeaderWidth), longest[c]);
        // LineCount takes off the same 2, so a line that set the width is counted as fitting.
        // Change them together.
        widths.push_back(std::clamp(static_cast<double>(width) + 2, kMinWidth, kMaxWidth));
    }
    return widths;
}

// The height in points for the tallest cell, or 0 for a row of one line, which AppendXlsxRow then
// writes without a height so that the sheet's default applies. Three lines give 45. `columns` and
// `widths` need an entry for each cell.
double RowHeight(const std::vector<std::string>& cells, const std::vector<Column>& columns,
                 const std::vector<double>& widths)
{
    std::size_t lines = 1;
    for (std::size_t c = 0; c < cells.size(); ++c)
        lines = std::max(lines, LineCount(cells[c], widths[c], columns[c].multiline));
    return lines == 1 ? 0 : std::min(static_cast<double>(lines) * kLineHeight, kMaxRowHeight);
}

std::optional<std::string> XlsxSizeFailure(std::size_t columns, std::size_t rows)
{
    // `rows` leaves out the header, which takes one row of the sheet, so equality is already too
    // many: 1048575 is the most that fits.
    if (rows >= kMaxRows)
        return "файлов больше, чем строк в листе Excel (" + std::to_string(kMaxRows - 1) + ")";
    if (columns > kMaxColumns)
        return std::string("столбцов больше, чем в листе Excel");
    return std::nullopt;
}

// Appends one row to `out`. `row` counts from 0, which is the header, while the sheet counts from
// 1, so the first record is row 1 here and row 2 in the file. If it throws, `out` keeps the part
// already written and must not be used as a row.
void AppendXlsxRow(std::string& out, std::size_t row, const std::vector<std::string>& cells,
                   const std::vector<Column>& columns, double height)
{
    const std::vector<std::string>& names = ColumnNames(cells.size());
    const std::string number = std::to_string(row + 1);
    out += "<row r=\"";
    out += number;
    if (height > 0) {
        // Each piece first closes the quote left open before it, so a height of 45 on the first
        // row gives <row r="1" ht="45" customHeight="1">. Without a height only the closing piece
        // below follows the number.
        out += "\" ht=\"";
        out += Number(height);
        out += "\" customHeight=\"1";
    }
    out += "\">";
    for (std::size_t c = 0; c < cells.size(); ++c) {
        const std::string& text = cells[c];
        // An empty cell may be left out because the others carry their own reference, such as
        // "C5", and keep their columns.
        if (text.empty())
            continue;
        // A text has no more characters than bytes, so the characters need counting only when the
        // bytes exceed the limit.
        if (text.size() > kXlsxCellLimit && Utf8Length(text) > kXlsxCellLimit)
            throw SourceFailure{kTooLongCell};
        out += "<c r=\"";
        out += names[c];
        out += number;
        out += "\" s=\"";
        // Row 0 takes the header's format whatever its column's kind; begin relies on this when it
        // passes the columns unchanged.
        out += row == 0 ? kHeaderStyle : columns[c].multiline ? kWrappedStyle : kPlainStyle;
        // The text stands in the cell itself, so a row is complete on its own and can be written
        // out at once.
        out += "\" t=\"inlineStr\"><is><t";
        // Blanks at either end stay only when the cell says so. A control character there
        // becomes _xHHHH_, which is none.
        if (IsBlank(text.front()) || IsBlank(text.back()))
            out += " xml:space=\"preserve\"";
        out += '>';
        AppendCellText(out, text);
        out += "</t></is></c>";
    }
    out += "</row>";
}

// toZip_ keeps `this`, so the book must stay at its address while sheet_ can still write through
// it. The limit goes to zip_ and is also kept for add, which applies it to the sheet before it
// gets there.
XlsxBook::XlsxBook(const ByteSink& write, unsigned threads, std::time_t created,
                   std::size_t segment, std::uint64_t limit)
    : zip_(write, limit), toZip_([this](std::string_view bytes) { zip_.write(bytes); }),
      sheet_(toZip_, threads, segment), limit_(limit), created_(created)
{}

// Writes the fixed parts and the sheet up to its header row. `rows` is the number of records
// without the header. It has to be known in advance, because the sheet names its last cell ahead
// of its rows.
void XlsxBook::begin(const std::vector<Column>& columns, const std::vector<double>& widths,
                     std::size_t rows)
{
    // Three columns and ten records give "C11". There must be at least one column, or the
    // subtraction wraps.
    lastCell_ = ColumnName(columns.size() - 1) + std::to_string(rows + 1);
    zip_.add("[Content_Types].xml", kContentTypes);
    zip_.add("_rels/.rels", kPackageRelationships);
    zip_.add("xl/_rels/workbook.xml.rels", kWorkbookRelationships);
    // Opens the sheet's entry, which stays open until finish ends it; the other parts are
    // therefore added before this or after that.
    zip_.begin("xl/worksheets/sheet1.xml");

    std::string head(kSheetHead);
    head += lastCell_;
    head += kSheetView;
    // Each column gets its own element, numbered from 1. Its style covers the empty cells that
    // AppendXlsxRow leaves out.
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const std::string number = std::to_string(c + 1);
        head += "<col min=\"" + number + "\" max=\"" + number + "\" width=\"" +
                Number(StoredWidth(widths[c])) + "\" style=\"";
        head += columns[c].multiline ? kWrappedStyle : kPlainStyle;
        head += "\" customWidth=\"1\"/>";
    }
    head += kSheetRows;
    std::vector<std::string> titles;
    // A copy in which every column wraps, used only to measure the header: a title of 30
    // characters in a column 26 wide counts 20 to a line, so two lines and 30 points. With the
    // real kinds, titles of unwrapped columns would count as one line and be cut off.
    std::vector<Column> headerKinds = columns;
    for (Column& kind : headerKinds) {
        titles.push_back(kind.title);
        kind.multiline = true; // titles wrap
    }
    AppendXlsxRow(head, 0, titles, columns, RowHeight(titles, headerKinds, widths));
    add(head);
}

// Takes the next piece of the sheet's XML, in sheet order: the head from begin, rows made by
// AppendXlsxRow, then the tail from finish.
void XlsxBook::add(std::string_view rows)
{
    // Refused as soon as the sheet is too large, not after all of it.
    written_ += rows.size();
    // written_ counts the bytes as given to sheet_, the sheet's head and tail among them, not
    // those that sheet_ passes on.
    if (written_ > limit_)
        throw SourceFailure{kZipTooLarge};
    sheet_.write(rows);
}

// Closes the sheet, then writes the parts that were held back while its entry was open. No rows
// can follow.
void XlsxBook::finish()
{
    std::string tail(kSheetFilter);
    tail += lastCell_;
    tail += kSheetTail;
    add(tail);
    // sheet_ has to finish before its checksum and size are read, since both must cover the tail
    // just added. Only then can the entry be ended and the next one begin.
    sheet_.finish();
    zip_.end(sheet_.crc(), sheet_.size());

    std::string workbook(kWorkbookHead);
    // Splits the last cell into letters and number for the absolute form: "C11" becomes "$C$11".
    // This range has to be the same as that of the sheet's autoFilter, which is why both come from
    // lastCell_.
    const std::size_t digits = lastCell_.find_first_of("0123456789");
    workbook += "$" + lastCell_.substr(0, digits) + "$" + lastCell_.substr(digits);
    workbook += kWorkbookTail;
    zip_.add("xl/workbook.xml", workbook);
    zip_.add("xl/theme/theme1.xml", kTheme);
    zip_.add("xl/styles.xml", kStyles);
    const std::string created = CreatedTime(created_);
    std::string core(kCoreHead);
    core += created;
    core += kCoreMiddle;
    core += created;
    core += kCoreTail;
    zip_.add("docProps/core.xml", core);
    zip_.add("docProps/app.xml", kAppProperties);
    // Comes last, as a zip archive ends with the directory of all its entries.
    zip_.finish();
}

} // namespace passport::collect

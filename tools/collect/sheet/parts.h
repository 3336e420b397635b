// The parts of a workbook that do not depend on the table, and the templates of those that do,
// from the files in parts/, embedded when the library is built. A template holds @NAME@ where a
// value goes.
#pragma once

#include <string_view>

namespace sheet::parts {

extern const std::string_view kContentTypes;          // [Content_Types].xml
extern const std::string_view kPackageRelationships;  // _rels/.rels
extern const std::string_view kWorkbookRelationships; // xl/_rels/workbook.xml.rels
extern const std::string_view kTheme;                 // xl/theme/theme1.xml
extern const std::string_view kStyles;                // xl/styles.xml
extern const std::string_view kAppProperties;         // docProps/app.xml: @SHEET@
extern const std::string_view kCoreProperties;        // docProps/core.xml: @CREATED@
extern const std::string_view kWorkbook;              // xl/workbook.xml: @SHEET@, @FILTER@
extern const std::string_view kSheet; // xl/worksheets/sheet1.xml: @LAST@, @COLUMNS@, @ROWS@

} // namespace sheet::parts

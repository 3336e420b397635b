// Ctrl+Tab and Ctrl+Shift+Tab on the page control.
#pragma once

class QTabWidget;

namespace form {

// While the focus is on the tab strip or on a control of a page, Ctrl+Tab shows the next page and
// Ctrl+Shift+Tab the previous one, wrapping around. Focus on a control of the page left moves to
// the first stop of the new page; focus on the strip stays there.
void InstallPageSwitch(QTabWidget& pages);

// The same switch by `step` pages (+1 or -1), as the shortcuts run it.
void ShowNeighbourPage(QTabWidget& pages, int step);

} // namespace form

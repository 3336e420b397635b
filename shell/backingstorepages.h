// The memory of a window's backing store made ready before the window's first paint.
#pragma once

#include "besidethread.h"

class QWidget;

namespace shell {

// A window's first paint is the first to write into its backing store: every page of that memory
// is made by the system then, one fault at a time, while the paint waits. Made beforehand on a
// thread of their own, the pages are ready, or mostly so, when the paint comes; their contents are
// not touched. Where no thread can be started or the system cannot make pages ahead, the paint
// makes them as before.
class BackingStorePages {
public:
    // Sizes the backing store of the top-level `window` for the window's present size and starts
    // making its pages. For a window about to be shown at its final size.
    // Destroyed, it waits for the pages to be made.
    explicit BackingStorePages(QWidget& window);

private:
    BesideThread thread_;
};

} // namespace shell

#include "backingstorepages.h"

#include <QBackingStore>
#include <QImage>
#include <QWidget>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace shell {

BackingStorePages::BackingStorePages(QWidget& window)
{
#ifdef MADV_POPULATE_WRITE
    QBackingStore* store = window.backingStore();
    if (!store || window.size().isEmpty())
        return;
    // The size the first paint would give it, so that the paint keeps this memory.
    store->resize(window.size());
    const QPaintDevice* device = store->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return;
    const auto* image = static_cast<const QImage*>(device);
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto first = reinterpret_cast<std::uintptr_t>(image->constBits()) / page * page;
    const auto end = reinterpret_cast<std::uintptr_t>(image->constBits()) +
                     static_cast<std::uintptr_t>(image->sizeInBytes());
    // Made writable as a write would make them, without writing: the paint may already be
    // drawing into the pages made first.
    thread_ = BesideThread([first, end] {
        madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
    });
#else
    static_cast<void>(window);
#endif
}

} // namespace shell

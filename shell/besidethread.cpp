#include "besidethread.h"

#include <system_error>

namespace shell {

BesideThread::BesideThread(const std::function<void()>& job)
{
    try {
        thread_ = std::thread(job);
    } catch (const std::system_error&) {
        // No thread: the work is done when first needed instead.
    }
}

} // namespace shell

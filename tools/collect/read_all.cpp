#include "tools/collect/read_all.h"

#include "tools/collect/progress.h"
#include "tools/collect/read_input.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

namespace passport::collect {

namespace {

// Files are small, so a few threads already keep the disk and the parser busy.
constexpr unsigned kMaxThreads = 8;

} // namespace

std::vector<CollectedFile> ReadAll(const std::vector<InputFile>& inputs)
{
    std::vector<CollectedFile> files(inputs.size());
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::exception_ptr failure;
    std::mutex failureMutex;

    // Each file goes to exactly one thread, which alone writes its slot.
    const auto work = [&](Progress* progress) {
        try {
            for (std::size_t i; (i = next++) < inputs.size();) {
                files[i] = ReadInput(inputs[i], kMaxListedProblems);
                ++done;
                if (progress)
                    progress->update(done);
            }
        } catch (...) {
            const std::lock_guard lock(failureMutex);
            failure = std::current_exception();
            next = inputs.size();
        }
    };

    Progress progress(inputs.size());
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads);
    {
        std::vector<std::jthread> helpers;
        for (unsigned k = 1; k < threads && k < inputs.size(); ++k)
            helpers.emplace_back(work, nullptr);
        work(&progress); // only this thread draws the progress
    }
    if (failure)
        std::rethrow_exception(failure);
    progress.update(done);
    return files;
}

} // namespace passport::collect

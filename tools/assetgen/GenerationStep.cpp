/*
 * Runs the work of the asset build in two ways: steps one after another, stopping at the first
 * failure, and independent jobs spread over a small pool of threads. Both turn exceptions into a
 * report that carries the name of the failing piece.
 */
#include "assetgen/GenerationStep.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace assetgen {

bool runGenerationSteps(const std::vector<GenerationStep>& steps, const GenerationContext& context) {
    for (const GenerationStep& step : steps) {
        try {
            step.run(context);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "assetgen: step \"%s\" failed: %s\n", step.name.c_str(), e.what());
            return false;
        }
    }
    return true;
}

void runInParallel(std::vector<std::pair<std::string, std::function<void()>>> jobs) {
    // The build machine is shared with other compiles; a handful of threads is enough.
    unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    threads = std::min<unsigned>(threads, static_cast<unsigned>(std::max<std::size_t>(jobs.size(), 1)));
    std::atomic<std::size_t> next{0};
    std::mutex failureLock;
    std::string failure;
    auto worker = [&] {
        // The atomic counter hands each job to exactly one worker. A failure does not stop the
        // others: the remaining jobs still run.
        for (std::size_t i = next++; i < jobs.size(); i = next++) {
            try {
                // A job must throw only types derived from std::exception, since anything else
                // would leave the thread and end the program.
                jobs[i].second();
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> lock(failureLock);
                if (failure.empty()) failure = jobs[i].first + ": " + e.what();
            }
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);
    for (std::thread& t : pool) t.join();
    if (!failure.empty()) throw std::runtime_error(failure);
}

}  // namespace assetgen

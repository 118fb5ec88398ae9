#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace assetgen {

struct GenerationContext {
    std::filesystem::path dataDir;  // authored inputs (data/)
    std::filesystem::path outDir;   // the asset directory being written
};

// One named piece of the asset build. A step reports failure by throwing std::runtime_error
// with a message that says what is wrong and where; the tool then stops with a non-zero exit.
struct GenerationStep {
    std::string name;
    std::function<void(const GenerationContext&)> run;
};

// Runs the steps in order; prints one line per failure and returns false after the first.
bool runGenerationSteps(const std::vector<GenerationStep>& steps, const GenerationContext& context);

// Runs independent jobs on a few threads and rethrows the first failure, named after its job.
void runInParallel(std::vector<std::pair<std::string, std::function<void()>>> jobs);

}  // namespace assetgen

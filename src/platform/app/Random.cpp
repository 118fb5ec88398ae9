#include "platform/app/Random.h"

#include <random>

namespace platform {

namespace {

std::function<double()>& overrideSource() {
    static std::function<double()> source;
    return source;
}

std::mt19937_64& engine() {
    static std::mt19937_64 e{std::random_device{}()};
    return e;
}

}  // namespace

double randomNumber() {
    if (auto& source = overrideSource()) return source();
    return std::uniform_real_distribution<double>(0.0, 1.0)(engine());
}

void setRandomSource(std::function<double()> source) {
    overrideSource() = std::move(source);
}

}  // namespace platform

#pragma once

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

// The items of a comma-separated option value ("1,2,8"), empty items dropped.
inline std::vector<std::string> splitList(const std::string& list) {
    std::vector<std::string> out;
    std::stringstream in(list);
    for (std::string item; std::getline(in, item, ',');)
        if (!item.empty()) out.push_back(item);
    return out;
}

// The middle of the samples (the upper middle of an even count); 0 for none.
inline double median(std::vector<double> samples) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

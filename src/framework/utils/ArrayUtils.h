#pragma once

#include <vector>

class ArrayUtils {
public:
    // A new list with the same elements in the same order (shared pointers stay
    // the same objects).
    template <class T, class Alloc>
    static std::vector<T> convertVectorToArray(const std::vector<T, Alloc>& vect) {
        return std::vector<T>(vect.begin(), vect.end());
    }
};

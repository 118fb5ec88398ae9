/*
 * Writes the line that a failed ancestor search leaves on standard error.
 */
#include "framework/utils/TouchUtils.h"

#include <iostream>

void TouchUtils::logNotFound() {
    std::cerr << "[TouchUtils] Error: Can not find class reference in target\n";
}

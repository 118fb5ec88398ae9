/*
 * Prints the gathered text on destruction; an empty report still gives a blank line.
 */
#include "platform/app/RunReport.h"

#include <iostream>

namespace platform {

RunReport::~RunReport() {
    std::cout << line_.str() << std::endl;
}

}  // namespace platform

#pragma once

#include <sstream>

namespace platform {

// One line of what a run reports on stdout to whoever drives it: the scripted
// runs and the proofs read these lines (what a level's results were, where its
// music ended, what the store traded), so their text is the caller's, byte for
// byte. The line is built whole and written with its newline when the report
// goes, at the end of the statement, and flushed at once: a run killed right
// after still leaves it.
//
//     platform::RunReport() << "Results: level " << level << " accuracy " << accuracy;
class RunReport {
public:
    RunReport() = default;
    ~RunReport();
    RunReport(const RunReport&) = delete;
    RunReport& operator=(const RunReport&) = delete;

    template <class T>
    RunReport& operator<<(const T& value) {
        line_ << value;
        return *this;
    }

private:
    std::ostringstream line_;
};

}  // namespace platform

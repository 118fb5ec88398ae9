#pragma once

#include <iostream>
#include <streambuf>

// The code under test logs every refusal on std::cerr; a fuzzer runs it
// millions of times, so those lines go nowhere (scripts/fuzz.sh also closes the
// targets' stderr with -close_fd_mask=2, which libFuzzer and the sanitizers
// write around).
inline void silenceLogs() {
    struct Discard : std::streambuf {
        int overflow(int c) override { return traits_type::not_eof(c); }
        std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
    };
    static Discard discard;
    std::cerr.rdbuf(&discard);
}

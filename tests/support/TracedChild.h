#pragma once

// A child process that a test stops at each of its system calls and kills at
// a chosen one, for the tests that prove a killed writer never damages the
// player's record. Counting system calls, not microseconds, puts each kill at
// the same point of the child's work on a loaded machine, a fast one and under
// the sanitizers alike; a kill between two system calls is every state a crash
// can leave on disk, since only system calls change the files.
//
// The child tells the parent how far it got through a pipe (say()), and marks
// with pause() where the stepping starts: up to there it runs at full speed.

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/storage/StoreFileWriter.h"

namespace testsupport {

class TracedChild {
public:
    // Forks a child that runs `body` (given its end of the report pipe, which
    // survives an exec) and then exits. The child waits for the parent before
    // it starts.
    explicit TracedChild(const std::function<void(int reportFd)>& body) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ < 0) {
            ::close(fds[0]);
            ::close(fds[1]);
            return;
        }
        if (pid_ == 0) {
            ::close(fds[0]);
            if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(120);
            ::raise(SIGSTOP);
            body(fds[1]);
            ::_exit(0);
        }
        ::close(fds[1]);
        reports_ = fds[0];
        ::fcntl(reports_, F_SETFD, FD_CLOEXEC);
        ::fcntl(reports_, F_SETFL, O_NONBLOCK);
        int status = 0;
        if (::waitpid(pid_, &status, 0) != pid_ || !WIFSTOPPED(status)) {
            reap(status);
            return;
        }
        // The child dies with the test, and an exec stops as an event rather than a stray trap.
        ::ptrace(PTRACE_SETOPTIONS, pid_, nullptr,
                 PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL | PTRACE_O_TRACEEXEC);
        running_ = true;
    }
    ~TracedChild() {
        kill();
        if (reports_ >= 0) ::close(reports_);
    }
    TracedChild(const TracedChild&) = delete;
    TracedChild& operator=(const TracedChild&) = delete;

    // In the child: lets the parent take over from here, one system call at a time.
    static void pause() { ::raise(SIGSTOP); }
    // In the child: one report, written whole.
    static void say(int reportFd, const std::string& text) {
        if (::write(reportFd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) ::_exit(121);
    }

    bool running() const { return running_; }
    // How the child ended (waitpid's status), once it has.
    std::optional<int> status() const { return status_; }
    bool killedBySignal() const { return status_ && WIFSIGNALED(*status_); }
    // System-call stops (entries and exits) stepped through since the last pause.
    long stops() const { return stops_; }

    // Everything the child has reported so far. While it is stopped this is
    // all it has written.
    const std::string& said() {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(reports_, buffer, sizeof buffer);
            if (n <= 0) break;
            said_.append(buffer, static_cast<std::size_t>(n));
        }
        return said_;
    }

    // Runs the child freely to its next pause(); false when it ended first.
    bool runToPause() { return resume(PTRACE_CONT, true); }
    // Lets the child run to its next system-call stop; false when it ended first.
    bool step() { return resume(PTRACE_SYSCALL, false); }
    // Steps until `reached` holds for what the child said; false when it
    // ended first or `maxStops` more stops went by without it.
    bool stepUntil(const std::function<bool(const std::string&)>& reached, long maxStops = 1000000) {
        for (long n = 0; !reached(said()); ++n)
            if (n == maxStops || !step()) return false;
        return true;
    }
    bool stepUntilSaid(const std::string& text, long maxStops = 1000000) {
        return stepUntil([&](const std::string& s) { return s.find(text) != std::string::npos; }, maxStops);
    }

    // Kills the child where it stands and waits for it.
    void kill() {
        if (!running_) return;
        ::kill(pid_, SIGKILL);
        int status = 0;
        reap(status);
    }

private:
    bool resume(__ptrace_request request, bool untilPause) {
        if (!running_) return false;
        int signal = 0;
        for (;;) {
            if (::ptrace(request, pid_, nullptr, reinterpret_cast<void*>(static_cast<long>(signal))) != 0) {
                kill();
                return false;
            }
            signal = 0;
            int status = 0;
            if (::waitpid(pid_, &status, 0) != pid_) {
                kill();
                return false;
            }
            if (WIFEXITED(status) || WIFSIGNALED(status)) {
                running_ = false;
                status_ = status;
                return false;
            }
            const int stop = WSTOPSIG(status);
            if (stop == (SIGTRAP | 0x80)) {
                if (untilPause) continue;  // cannot happen under PTRACE_CONT
                ++stops_;
                return true;
            }
            if (status >> 16 != 0) continue;  // an exec: nothing to deliver
            if (stop == SIGSTOP) {
                // The child's pause(): swallowed, so it stops only here.
                stops_ = 0;
                if (untilPause) return true;
                continue;
            }
            signal = stop;  // anything else is the child's own business
        }
    }
    void reap(int& status) {
        while (::waitpid(pid_, &status, 0) == pid_) {
            if (WIFEXITED(status) || WIFSIGNALED(status)) {
                status_ = status;
                break;
            }
            ::ptrace(PTRACE_CONT, pid_, nullptr, nullptr);
        }
        running_ = false;
    }

    pid_t pid_ = -1;
    int reports_ = -1;
    bool running_ = false;
    long stops_ = 0;
    std::optional<int> status_;
    std::string said_;
};

// The record's writer as the game has it, telling the parent through the
// child's report pipe when each write starts and ends, so that the parent
// knows which of the child's system calls belong to the write.
class ReportingFileWriter : public platform::StoreFileWriter {
public:
    static constexpr const char* kStarts = "write\n";
    static constexpr const char* kEnds = "written\n";

    explicit ReportingFileWriter(int reportFd) : reportFd_(reportFd) {}
    std::optional<std::string> write(const std::filesystem::path& target, const std::string& bytes) override {
        TracedChild::say(reportFd_, kStarts);
        auto failure = writer_.write(target, bytes);
        TracedChild::say(reportFd_, kEnds);
        return failure;
    }

private:
    int reportFd_;
    platform::AtomicFileWriter writer_;
};

}  // namespace testsupport

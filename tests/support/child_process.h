// Child processes in tests, each waited for with a deadline: a child that misses it is killed
// (SIGKILL) and reaped, and the test fails, so that a fault that makes a child hang fails one
// test instead of hanging the suite.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace child_process {

using Clock = std::chrono::steady_clock;

// Far more than any child here needs on a slow, busy machine.
constexpr std::chrono::milliseconds kDeadline{120'000};

// What Wait returns for a child that missed its deadline.
constexpr int kMissedDeadline = -1000;

// The exit status, or -signal when a signal ended the process.
inline int StatusOf(int waitStatus) {
  if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
  if (WIFSIGNALED(waitStatus)) return -WTERMSIG(waitStatus);
  return kMissedDeadline - 1;
}

// Waits until `child` ends, for at most `deadline`, and returns StatusOf its end. A child still
// running then is killed and reaped, the test fails and the result is kMissedDeadline. When
// given, `peakResidentKb` receives the child's own peak resident memory.
inline int Wait(pid_t child, std::chrono::milliseconds deadline = kDeadline,
                long* peakResidentKb = nullptr) {
  const Clock::time_point end = Clock::now() + deadline;
  for (;;) {
    int status = 0;
    rusage usage{};
    const pid_t ended = ::wait4(child, &status, WNOHANG, &usage);
    if (ended == child) {
      if (peakResidentKb) *peakResidentKb = usage.ru_maxrss;
      return StatusOf(status);
    }
    if (ended < 0 && errno != EINTR) {
      ADD_FAILURE() << "waitpid(" << child << ") failed: errno " << errno;
      return kMissedDeadline;
    }
    if (Clock::now() >= end) {
      ADD_FAILURE() << "child " << child << " missed its deadline of " << deadline.count()
                    << " ms and was killed";
      ::kill(child, SIGKILL);
      while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
      return kMissedDeadline;
    }
    const timespec pause{0, 2'000'000};
    ::nanosleep(&pause, nullptr);
  }
}

// Waits until `fd` can be read (or its writers are gone), for at most `deadline`; false, with
// the test failed, when the deadline passes first.
inline bool AwaitReadable(int fd, std::chrono::milliseconds deadline = kDeadline) {
  const Clock::time_point end = Clock::now() + deadline;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    pollfd waiting{fd, POLLIN, 0};
    const int ready =
        ::poll(&waiting, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
    if (ready > 0) return true;
    if (ready < 0 && errno == EINTR) continue;
    ADD_FAILURE() << "no word from the child within " << deadline.count() << " ms";
    return false;
  }
}

// One byte announced by a child on `fd` (a pipe), within the deadline; false when the child
// closed the pipe without it or the deadline passed (the test then fails).
inline bool AwaitByte(int fd, std::chrono::milliseconds deadline = kDeadline) {
  if (!AwaitReadable(fd, deadline)) return false;
  char byte;
  ssize_t n;
  while ((n = ::read(fd, &byte, 1)) < 0 && errno == EINTR) {
  }
  return n == 1;
}

// Everything written to `fd` until its writers have closed it, read within the deadline.
inline std::string ReadToEnd(int fd, std::chrono::milliseconds deadline = kDeadline) {
  const Clock::time_point end = Clock::now() + deadline;
  std::string text;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    if (!AwaitReadable(fd, std::max(left, std::chrono::milliseconds(0)))) return text;
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return text;
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

// The whole content of a memory file written by a child.
inline std::string ContentOf(int fd) {
  std::string text;
  char buffer[4096];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return text;
    text.append(buffer, static_cast<std::size_t>(n));
    at += n;
  }
}

// A program to run: its arguments are bytes, passed as they are.
struct Program {
  std::vector<std::string> argv;  // argv[0] is the program's path
  std::vector<std::pair<std::string, std::optional<std::string>>> environment;  // set or unset
  std::string workingDirectory;  // empty: the test's own
  std::string standardOutput;    // a file to write to; empty: captured into Finished::out
  // Runs in the child just before the program starts: plain system calls only (limits, signal
  // dispositions, identity), since the test process may have threads.
  std::function<void()> prepare;
};

struct Finished {
  int status = kMissedDeadline;  // as Wait returns it
  std::string out, err;
  long peakResidentKb = 0;  // the child's own peak resident memory
};

// Runs `program` to its end, within `deadline`. `started`, when given, runs in the test as soon
// as the child exists (to talk to it, or signal it); the deadline counts after it.
inline Finished Run(const Program& program, const std::function<void(pid_t)>& started = {},
                    std::chrono::milliseconds deadline = kDeadline) {
  // Everything the child needs is made here: after fork only system calls are safe.
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable = *entry;
    const std::string name = variable.substr(0, variable.find('='));
    bool replaced = false;
    for (const auto& change : program.environment)
      replaced = replaced || change.first == name;
    if (!replaced) environment.push_back(variable);
  }
  for (const auto& [name, value] : program.environment)
    if (value) environment.push_back(name + "=" + *value);
  std::vector<char*> envp, argv;
  for (std::string& variable : environment)
    envp.push_back(variable.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = program.argv;
  for (std::string& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);

  const int out = program.standardOutput.empty()
                      ? ::memfd_create("child-stdout", MFD_CLOEXEC)
                      : ::open(program.standardOutput.c_str(), O_WRONLY | O_CLOEXEC);
  const int err = ::memfd_create("child-stderr", MFD_CLOEXEC);
  Finished finished;
  if (out < 0 || err < 0) {
    ADD_FAILURE() << "cannot make the child's output files";
    return finished;
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    if (!program.workingDirectory.empty() && ::chdir(program.workingDirectory.c_str()) != 0)
      ::_exit(126);
    if (program.prepare) program.prepare();
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  if (child < 0) {
    ADD_FAILURE() << "fork failed";
  } else {
    if (started) started(child);
    finished.status = Wait(child, deadline, &finished.peakResidentKb);
    if (program.standardOutput.empty()) finished.out = ContentOf(out);
    finished.err = ContentOf(err);
  }
  ::close(out);
  ::close(err);
  return finished;
}

// Runs `body` in a forked child (no program started) and returns the text it returns, within the
// deadline. A child that does not end normally fails the test, and its text says so.
inline std::string RunInChild(const std::function<std::string()>& body,
                              std::chrono::milliseconds deadline = kDeadline) {
  int channel[2];
  if (::pipe2(channel, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe failed";
    return {};
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    const std::string text = body();
    for (std::size_t done = 0; done < text.size();) {
      const ssize_t n = ::write(channel[1], text.data() + done, text.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(channel[1]);
  std::string text;
  if (child < 0) {
    ADD_FAILURE() << "fork failed";
  } else {
    const Clock::time_point start = Clock::now();
    text = ReadToEnd(channel[0], deadline);
    const auto used = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    const int status = Wait(child, std::max(deadline - used, std::chrono::milliseconds(1000)));
    if (status != 0) {
      ADD_FAILURE() << "the child ended with status " << status;
      text = "the child ended with status " + std::to_string(status);
    }
  }
  ::close(channel[0]);
  return text;
}

}  // namespace child_process

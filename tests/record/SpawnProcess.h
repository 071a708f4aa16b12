#pragma once
// Runs helper programs (midicsv, jack_midi_dump) for tests: started with an argument list through
// posix_spawnp, never through a shell; their standard output is read through a pipe.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace tztest {

class ChildProcess {
 public:
  ChildProcess() = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess() {
    Kill(SIGKILL);
    if (fd_ >= 0) ::close(fd_);
  }

  // False when the program could not be started.
  bool Start(const std::vector<std::string>& args) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int rc = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    fd_ = pipeFds[0];
    if (rc != 0) pid_ = -1;
    return rc == 0;
  }

  // Reads what the child wrote until `until` is found in the collected output, the pipe closes
  // or the time runs out (sleeping in poll, never spinning).
  const std::string& ReadUntil(const std::string& until, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (fd_ >= 0 && (until.empty() || output_.find(until) == std::string::npos)) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) {
        ::close(fd_);
        fd_ = -1;
        break;
      }
      output_.append(buffer, static_cast<size_t>(n));
    }
    return output_;
  }

  // Waits for the child to end; its exit status, or -1.
  int Wait() {
    if (pid_ < 0) return -1;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  void Kill(int signal) {
    if (pid_ < 0) return;
    ::kill(pid_, signal);
    Wait();
  }

  const std::string& Output() const { return output_; }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  std::string output_;
};

// Runs a program to its end and returns its standard output; `status` gets its exit status.
inline std::string RunProgram(const std::vector<std::string>& args, int& status, int timeoutMs = 20000) {
  ChildProcess child;
  if (!child.Start(args)) {
    status = -1;
    return {};
  }
  std::string out = child.ReadUntil({}, timeoutMs);
  status = child.Wait();
  return out;
}

}  // namespace tztest

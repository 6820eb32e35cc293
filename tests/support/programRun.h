// The built program (QR_PROGRAM_PATH) started as a user starts it, with the
// arguments and the environment a test gives and its error stream into a
// file, and its exit awaited for a limited time: a hang fails the test
// instead of stopping the suite.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// The program started with AArgs and exactly the environment AEnv, its error
// stream into AErrors; its process id, or -1.
inline pid_t StartProgram(const std::vector<std::string>& AArgs,
                          const std::vector<std::string>& AEnv,
                          const std::filesystem::path& AErrors) {
  std::string program = QR_PROGRAM_PATH;
  std::vector<std::string> args = AArgs;
  std::vector<std::string> env = AEnv;
  std::vector<char*> argv{program.data()};
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_addopen(&actions, 2, AErrors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
  pid_t pid = -1;
  const int spawned =
      ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  ::posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : -1;
}

// APid's exit status once it has ended within ALimit; -1 when it did not end
// normally or in time (it is killed then).
inline int FinishProgram(pid_t APid, std::chrono::milliseconds ALimit) {
  if (APid <= 0) return -1;
  const auto deadline = std::chrono::steady_clock::now() + ALimit;
  int status = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    const pid_t done = ::waitpid(APid, &status, WNOHANG);
    if (done == APid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (done < 0) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(APid, SIGKILL);
  (void)::waitpid(APid, &status, 0);
  return -1;
}

// The program run to its end: its exit status, -1 when it could not start,
// did not end normally or was still running after ALimit.
inline int RunProgram(const std::vector<std::string>& AArgs, const std::vector<std::string>& AEnv,
                      const std::filesystem::path& AErrors, std::chrono::milliseconds ALimit) {
  return FinishProgram(StartProgram(AArgs, AEnv, AErrors), ALimit);
}

}  // namespace testsupport

// The single-instance lock between processes on Windows: while one process holds the named
// mutex, another that creates it gets ERROR_ALREADY_EXISTS; once the holder has ended, by
// itself or killed, the name is free again.
#ifdef _WIN32
#include "platform/folders/ProgramFolder.h"
#include "platform/lock/SingleInstanceLock.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A mutex name of this test run alone: names are shared by every process of the session.
std::string LockName() { return "VEKINNER-test-" + std::to_string(GetCurrentProcessId()); }

class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE Value) : value_(Value) {}
  ~Handle() { Close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  HANDLE* Out() { return &value_; }
  HANDLE Get() const { return value_; }
  void Close() {
    if (value_) CloseHandle(value_);
    value_ = nullptr;
  }

 private:
  HANDLE value_ = nullptr;
};

// lock_holder.exe, started beside this test program with pipes on its input and output.
class LockHolder {
 public:
  explicit LockHolder(const std::string& Name) {
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    Handle childInput, childOutput;
    if (!CreatePipe(childInput.Out(), input_.Out(), &inheritable, 0) ||
        !CreatePipe(output_.Out(), childOutput.Out(), &inheritable, 0)) {
      return;
    }
    // Only the child's ends go to the child, so that its input closes when ours does.
    SetHandleInformation(input_.Get(), HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(output_.Get(), HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = childInput.Get();
    startup.hStdOutput = childOutput.Get();
    std::string command = "\"" + ProgramFolder() + "\\lock_holder.exe\" " + Name;
    PROCESS_INFORMATION started{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &started)) {
      return;
    }
    CloseHandle(started.hThread);
    *process_.Out() = started.hProcess;
  }
  ~LockHolder() {
    if (process_.Get()) Kill();
  }

  bool Started() const { return process_.Get() != nullptr; }

  // Its one line: "held" or "exists"; empty when it ended without one.
  std::string Report() {
    std::string line;
    char byte = 0;
    DWORD read = 0;
    while (ReadFile(output_.Get(), &byte, 1, &read, nullptr) && read > 0 && byte != '\n') {
      line += byte;
    }
    return line;
  }

  // Closes its input, on which it ends by itself.
  bool End() {
    input_.Close();
    return Wait();
  }
  bool Kill() {
    TerminateProcess(process_.Get(), 9);
    return Wait();
  }

 private:
  bool Wait() {
    // A bound only against a hung child, not a measure of anything.
    const bool ended = WaitForSingleObject(process_.Get(), 60000) == WAIT_OBJECT_0;
    process_.Close();
    return ended;
  }

  Handle input_, output_, process_;
};

}  // namespace

TEST(WindowsLockTest, TheLockOfAnotherProcessIsSeenUntilThatProcessEnds) {
  struct Case {
    std::string Name;
    std::function<bool(LockHolder&)> End;
  };
  const std::vector<Case> cases = {
      {"ended by itself", [](LockHolder& holder) { return holder.End(); }},
      {"killed with TerminateProcess", [](LockHolder& holder) { return holder.Kill(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    LockHolder holder(LockName());
    ASSERT_TRUE(holder.Started()) << GetLastError();
    ASSERT_EQ(holder.Report(), "held");
    {
      SingleInstanceLock second(LockName());
      EXPECT_TRUE(second.AlreadyExists());
      // The same mutex by the system's own call: it is there, held by the other process.
      Handle raw(CreateMutexA(nullptr, FALSE, LockName().c_str()));
      EXPECT_EQ(GetLastError(), 183u);
      EXPECT_EQ(WaitForSingleObject(raw.Get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
      // A third process sees it too.
      LockHolder third(LockName());
      EXPECT_EQ(third.Report(), "exists");
      EXPECT_TRUE(third.End());
      // Another name is another lock.
      SingleInstanceLock other(LockName() + "-other");
      EXPECT_FALSE(other.AlreadyExists());
    }
    ASSERT_TRUE(c.End(holder));
    SingleInstanceLock afterwards(LockName());
    EXPECT_FALSE(afterwards.AlreadyExists());
  }
}
#endif

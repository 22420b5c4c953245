// The single-instance lock and the runtime folder it lives in. Each test has a runtime
// folder of its own, so parallel tests never meet each other's lock.
#include "platform/folders/RuntimeFolder.h"
#include "platform/lock/SingleInstanceLock.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

class SingleInstanceLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    if (old) saved_ = old;
    setenv("XDG_RUNTIME_DIR", runtime_.Path().c_str(), 1);
  }
  void TearDown() override {
    if (saved_) {
      setenv("XDG_RUNTIME_DIR", saved_->c_str(), 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
  }

  TemporaryFolder runtime_;
  std::optional<std::string> saved_;
};

// A child process that takes the lock, says so through a pipe and waits to be killed.
pid_t HoldLockInChild() {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(ready[0]);
    SingleInstanceLock lock("VEKINNER");
    const char held = lock.AlreadyExists() ? 'n' : 'y';
    if (write(ready[1], &held, 1) != 1) _exit(1);
    for (;;) pause();
  }
  close(ready[1]);
  char held = 0;
  const bool ok = read(ready[0], &held, 1) == 1 && held == 'y';
  close(ready[0]);
  return ok ? child : -1;
}

}  // namespace

TEST_F(SingleInstanceLockTest, SecondLockSeesTheFirstUntilItIsReleased) {
  {
    SingleInstanceLock first("VEKINNER");
    EXPECT_FALSE(first.AlreadyExists());
    SingleInstanceLock second("VEKINNER");
    EXPECT_TRUE(second.AlreadyExists());
    // Another name is another lock.
    SingleInstanceLock other("OTHER");
    EXPECT_FALSE(other.AlreadyExists());
  }
  SingleInstanceLock again("VEKINNER");
  EXPECT_FALSE(again.AlreadyExists());
  EXPECT_TRUE(std::filesystem::exists(runtime_.Path() / "VEKINNER"));
}

TEST_F(SingleInstanceLockTest, ProcessKilledWithSigkillLeavesNoLockBehind) {
  const pid_t child = HoldLockInChild();
  ASSERT_GT(child, 0);
  {
    SingleInstanceLock whileHeld("VEKINNER");
    EXPECT_TRUE(whileHeld.AlreadyExists());
  }
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  SingleInstanceLock afterKill("VEKINNER");
  EXPECT_FALSE(afterKill.AlreadyExists());
}

TEST_F(SingleInstanceLockTest, UnusableRuntimeFolderDoesNotStopTheProgram) {
  // A link where the lock file should be is not followed, and the start goes on.
  std::filesystem::create_symlink("/etc/hostname", runtime_.Path() / "VEKINNER");
  SingleInstanceLock lock("VEKINNER");
  EXPECT_FALSE(lock.AlreadyExists());
}

TEST(RuntimeFolderTest, PrivateFolderIsMadeOrRefused) {
  TemporaryFolder base;
  const std::string made = (base.Path() / "made").string();
  EnsurePrivateFolder(made);
  struct stat status {};
  ASSERT_EQ(stat(made.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  EXPECT_NO_THROW(EnsurePrivateFolder(made));  // as it is, the second time

  const std::string open = (base.Path() / "open").string();
  std::filesystem::create_directory(open);
  chmod(open.c_str(), 0755);
  EXPECT_THROW(EnsurePrivateFolder(open), std::runtime_error);

  const std::string link = (base.Path() / "link").string();
  std::filesystem::create_directory_symlink(made, link);
  EXPECT_THROW(EnsurePrivateFolder(link), std::runtime_error);
}

TEST(RuntimeFolderTest, FallsBackToAPrivateFolderOfTheUser) {
  const char* old = std::getenv("XDG_RUNTIME_DIR");
  const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  unsetenv("XDG_RUNTIME_DIR");
  const std::string folder = UserRuntimeFolder();
  if (saved) setenv("XDG_RUNTIME_DIR", saved->c_str(), 1);
  EXPECT_EQ(folder, "/tmp/vekinner-" + std::to_string(getuid()));
  struct stat status {};
  ASSERT_EQ(lstat(folder.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);
}

#include "platform/time/LocalFormats.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <cstdlib>
#include <optional>
#include <string>

namespace {

// The user's locale for one test, put back afterwards.
class UserLocale {
 public:
  explicit UserLocale(const char* Name) {
    if (const char* old = std::getenv("LC_ALL")) old_ = old;
    setenv("LC_ALL", Name, 1);
  }
  ~UserLocale() {
    if (old_) setenv("LC_ALL", old_->c_str(), 1);
    else unsetenv("LC_ALL");
  }
  UserLocale(const UserLocale&) = delete;
  UserLocale& operator=(const UserLocale&) = delete;

 private:
  std::optional<std::string> old_;
};

}  // namespace

TEST(LocalFormats, FollowTheUsersLocaleNotTheProgramsGlobalOne) {
  UserLocale user("C");
  EXPECT_EQ(FormatShortDate({2026, 12, 31, 23, 59, 59, 500}), "12/31/26");
  EXPECT_EQ(FormatLongTime({2026, 12, 31, 23, 59, 59, 500}), "23:59:59");
  EXPECT_EQ(FormatLongTime({2027, 1, 1, 0, 0, 0, 0}), "00:00:00");
}

TEST(LocalFormats, AUsersLocaleThatIsNotInstalledFallsBackToTheCLocale) {
  UserLocale user("xx_NOWHERE.UTF-8");
  EXPECT_EQ(FormatShortDate({2026, 3, 5, 8, 7, 6, 0}), "03/05/26");
  EXPECT_EQ(FormatLongTime({2026, 3, 5, 8, 7, 6, 0}), "08:07:06");
}
#endif

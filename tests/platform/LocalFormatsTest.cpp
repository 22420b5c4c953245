/*
 * Checks that dates and times are written in the user's regional formats, with separate tests for
 * Windows and for other systems. Outside Windows the user's choice comes from environment
 * variables, and a Brazilian locale is compiled on the spot to have a format unlike the C one. On
 * Windows the user's stored settings are changed for a moment. In both cases the scoped objects
 * must be alive while the formatting functions run.
 */
#include "platform/time/LocalFormats.h"
#include "tests/support/EnvironmentVariable.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>


namespace {

// The Brazilian time formats (day first) compiled into a private folder that LOCPATH
// names, so the test needs no locale installed on the machine.
class BrazilianLocale {
 public:
  BrazilianLocale() {
    std::ofstream(folder_ / "source") << "LC_CTYPE\ncopy \"POSIX\"\nEND LC_CTYPE\n"
                                         "LC_TIME\ncopy \"pt_BR\"\nEND LC_TIME\n";
    // -c: the categories left out only give warnings.
    const std::string command = "localedef -c -f UTF-8 -i '" + (folder_ / "source").string() +
                                "' '" + (folder_ / "pt_BR.UTF-8").string() + "' >/dev/null 2>&1";
    // localedef may report failure for mere warnings, so its exit status is not judged; what
    // counts is that the command could be launched and that the LC_TIME data exists.
    built_ = std::system(command.c_str()) != -1 &&
             std::filesystem::exists(folder_ / "pt_BR.UTF-8" / "LC_TIME");
  }

  bool Built() const { return built_; }
  std::string Folder() const { return folder_.string(); }

 private:
  // Must stay declared before folder_, which is initialised from it; members are initialised in
  // order of declaration.
  TemporaryFolder temporary_;
  const std::filesystem::path& folder_ = temporary_.Path();
  bool built_ = false;
};

}  // namespace

TEST(LocalFormats, FollowTheUsersLocaleNotTheProgramsGlobalOne) {
  {
    ScopedVariable user("LC_ALL", "C");
    // Half a second past 23:59:59 is dropped, not rounded up, or the time would move into the next
    // day.
    EXPECT_EQ(FormatShortDate({2026, 12, 31, 23, 59, 59, 500}), "12/31/26");
    EXPECT_EQ(FormatLongTime({2026, 12, 31, 23, 59, 59, 500}), "23:59:59");
    EXPECT_EQ(FormatLongTime({2027, 1, 1, 0, 0, 0, 0}), "00:00:00");
  }
  BrazilianLocale brazilian;
  if (!brazilian.Built()) GTEST_SKIP() << "localedef could not build pt_BR";
  // A null second argument only asks for the current locale. Were the formats taken from this one,
  // the date below would come out as 03/05/26 instead of 05/03/2026.
  ASSERT_STREQ(std::setlocale(LC_ALL, nullptr), "C");  // the program's global locale
  ScopedVariable path("LOCPATH", brazilian.Folder());
  ScopedVariable user("LC_ALL", "pt_BR.UTF-8");
  EXPECT_EQ(FormatShortDate({2026, 3, 5, 8, 7, 6, 0}), "05/03/2026");
  EXPECT_EQ(FormatLongTime({2026, 3, 5, 8, 7, 6, 0}), "08:07:06");
}

TEST(LocalFormats, AUsersLocaleThatIsNotInstalledFallsBackToTheCLocale) {
  ScopedVariable user("LC_ALL", "xx_NOWHERE.UTF-8");
  EXPECT_EQ(FormatShortDate({2026, 3, 5, 8, 7, 6, 0}), "03/05/26");
  EXPECT_EQ(FormatLongTime({2026, 3, 5, 8, 7, 6, 0}), "08:07:06");
}
#else
#include <windows.h>

#include <string>

namespace {

// One of the user's regional formats changed for one test, as the control panel would,
// and put back afterwards.
class ScopedUserFormat {
 public:
  ScopedUserFormat(LCTYPE Type, const char* Picture) : type_(Type) {
    char old[128] = {};
    GetLocaleInfoA(LOCALE_USER_DEFAULT, Type, old, sizeof old);
    old_ = old;
    // The outcome is kept because the destructor writes the old format back only after a
    // successful change.
    changed_ = SetLocaleInfoA(LOCALE_USER_DEFAULT, Type, Picture) != 0;
  }
  ~ScopedUserFormat() {
    if (changed_) SetLocaleInfoA(LOCALE_USER_DEFAULT, type_, old_.c_str());
  }
  // A copy would write the old format back a second time, perhaps over a later change.
  ScopedUserFormat(const ScopedUserFormat&) = delete;
  ScopedUserFormat& operator=(const ScopedUserFormat&) = delete;

  bool Changed() const { return changed_; }

 private:
  LCTYPE type_;
  std::string old_;
  bool changed_ = false;
};

}  // namespace

TEST(LocalFormats, FollowTheUsersRegionalSettings) {
  const struct {
    const char* ShortDate;
    const char* LongTime;
    const char* Date;
    const char* Time;
  } cases[] = {
      {"dd/MM/yyyy", "HH:mm:ss", "05/03/2026", "08:07:06"},
      {"yyyy-MM-dd", "h:mm:ss tt", "2026-03-05", "8:07:06 AM"},
      {"d.M.yy", "HH'h'mm", "5.3.26", "08h07"},
  };
  // The pictures differ in order, padding, 12-hour clock and quoted literal text; the last one has
  // no seconds, so 08:07:06 becomes 08h07. Both guards end with each round, which puts the user's
  // formats back before the next row.
  for (const auto& c : cases) {
    const ScopedUserFormat date(LOCALE_SSHORTDATE, c.ShortDate);
    const ScopedUserFormat time(LOCALE_STIMEFORMAT, c.LongTime);
    ASSERT_TRUE(date.Changed() && time.Changed()) << c.ShortDate;
    EXPECT_EQ(FormatShortDate({2026, 3, 5, 8, 7, 6, 0}), c.Date);
    EXPECT_EQ(FormatLongTime({2026, 3, 5, 8, 7, 6, 0}), c.Time);
  }
}
#endif

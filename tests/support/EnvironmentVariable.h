// Setting and removing environment variables in tests, on POSIX and on Windows (where the
// C library has _putenv_s and no setenv).
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

inline void SetEnvironmentValue(const char* Name, const std::string& Value) {
#ifdef _WIN32
  _putenv_s(Name, Value.c_str());
#else
  setenv(Name, Value.c_str(), 1);
#endif
}

inline void RemoveEnvironmentValue(const char* Name) {
#ifdef _WIN32
  _putenv_s(Name, "");  // an empty value removes the variable
#else
  unsetenv(Name);
#endif
}

// An environment variable for one test, put back afterwards.
class ScopedVariable {
 public:
  ScopedVariable(const char* Name, const std::string& Value) : name_(Name) {
    if (const char* old = std::getenv(Name)) old_ = old;
    SetEnvironmentValue(Name, Value);
  }
  ~ScopedVariable() {
    if (old_) SetEnvironmentValue(name_, *old_);
    else RemoveEnvironmentValue(name_);
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

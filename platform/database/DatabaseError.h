// A database error as the callers see it: the backend's message in Windows-1252, and
// whether the connection was lost with it.
#pragma once

#include <stdexcept>
#include <string>

class DatabaseError : public std::runtime_error {
 public:
  explicit DatabaseError(const std::string& Message, bool ConnectionLost = false)
      : std::runtime_error(Message), connectionLost_(ConnectionLost) {}

  bool ConnectionLost() const { return connectionLost_; }

 private:
  bool connectionLost_;
};

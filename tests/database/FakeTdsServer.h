// A SQL Server stand-in on a loopback address that reads what a TDS client sends to log in:
// it answers the pre-login, takes the TDS 7 login packet and closes the connection, so the
// login fails on the client's side. With an instance name it also answers the SQL Server
// Browser's question on UDP port 1434 with the port of that instance.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <thread>

struct TdsLogin {
  std::u16string User;
  std::u16string Password;
  std::u16string Database;
};

class FakeTdsServer {
 public:
  // Port 0: an ephemeral port. Throws std::runtime_error when the address cannot be bound.
  FakeTdsServer(const std::string& Address, int Port, const std::string& Instance = "");
  ~FakeTdsServer();
  FakeTdsServer(const FakeTdsServer&) = delete;
  FakeTdsServer& operator=(const FakeTdsServer&) = delete;

  int Port() const { return port_; }
  // The first login received; waits for the server's thread to end.
  std::optional<TdsLogin> Login();

 private:
  void Serve();
  void AnswerBrowser();

  int listener_ = -1;
  int browser_ = -1;
  int port_ = 0;
  std::string instance_;
  std::atomic<bool> stop_{false};
  std::optional<TdsLogin> login_;
  std::thread thread_;
  std::thread browserThread_;
};

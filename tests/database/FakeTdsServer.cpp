/*
 * Speaks just enough of the TDS protocol to bring a client to the point of sending its login, then
 * decodes that packet. The constructor binds the sockets on the caller's thread, so the port is
 * known and a bind failure is thrown before a thread starts. One thread then waits for the login,
 * and a second answers the instance lookup if there is an instance name. The login is handed over
 * without a lock: the serving thread writes it, and Login reads it only after joining that thread.
 */
#include "tests/database/FakeTdsServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace {
// The limit for each single wait. A thread blocked in poll does not see stop_ until poll returns,
// so a join can take this long when no client comes.
constexpr int kWaitMs = 20000;

// The caller owns the returned descriptor; on a failed bind it is closed here before the throw.
// Port 0 lets the system choose a free port.
int BoundSocket(int Type, const std::string& Address, int Port) {
  const int fd = ::socket(AF_INET, Type, 0);
  // Lets a new server take the same port while connections of an earlier one are still in
  // TIME_WAIT.
  const int yes = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(Port));
  ::inet_pton(AF_INET, Address.c_str(), &address.sin_addr);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    throw std::runtime_error("cannot bind " + Address + ":" + std::to_string(Port));
  }
  return fd;
}

bool Readable(int Fd) {
  pollfd waiting{Fd, POLLIN, 0};
  // poll gives 0 on a timeout and -1 on an error, and both count as not readable. A closed peer
  // counts as readable, and recv then returns 0.
  return ::poll(&waiting, 1, kWaitMs) == 1;
}

bool ReadAll(int Fd, uint8_t* Out, std::size_t Size) {
  while (Size > 0) {
    if (!Readable(Fd)) return false;
    // TCP may deliver a packet in pieces, so the loop goes on until Size bytes are in, with a
    // fresh wait for each piece.
    const ssize_t got = ::recv(Fd, Out, Size, 0);
    if (got <= 0) return false;
    Out += got;
    Size -= static_cast<std::size_t>(got);
  }
  return true;
}

// One TDS packet (an 8-byte header, then its data): the packet type and the data.
bool ReadPacket(int Fd, uint8_t& Type, std::vector<uint8_t>& Data) {
  uint8_t header[8];
  if (!ReadAll(Fd, header, sizeof header)) return false;
  Type = header[0];
  // The length is big-endian and includes the header: the bytes 00 1A mean 26, which leaves 18
  // bytes of data. Below 8 the subtraction would wrap round to a huge size.
  const std::size_t length = (header[2] << 8) | header[3];
  if (length < 8) return false;
  Data.resize(length - 8);
  return ReadAll(Fd, Data.data(), Data.size());
}

// Version 15.0, no encryption.
void AnswerPreLogin(int Fd) {
  // The fourth byte is the packet's full length, 8 of header and 18 of data, and must change with
  // the array. MSG_NOSIGNAL keeps a client that has already gone from ending the test process with
  // SIGPIPE.
  const uint8_t answer[] = {0x04, 0x01, 0x00, 8 + 18, 0, 0, 1, 0,
                            0x00, 0, 11, 0, 6, 0x01, 0, 17, 0, 1, 0xFF,
                            15, 0, 0x07, 0xD0, 0, 0, 0x02};
  ::send(Fd, answer, sizeof answer, MSG_NOSIGNAL);
}

// Numbers inside the login are little-endian, unlike the length in the packet header.
uint16_t Word(const std::vector<uint8_t>& Data, std::size_t At) {
  return static_cast<uint16_t>(Data.at(At) | (Data.at(At + 1) << 8));
}

// Field Index of the login's offset-length table (0 host, 1 user, 2 password, ... 8 database).
std::u16string LoginField(const std::vector<uint8_t>& Data, int Index, bool Password) {
  // The table starts at byte 36 with four bytes a field: an offset, then a count in characters,
  // each two bytes long. Field 8 is at 68 and ends at 72, the smallest size Serve accepts.
  const std::size_t at = 36 + 4 * static_cast<std::size_t>(Index);
  const std::size_t offset = Word(Data, at);
  const std::size_t characters = Word(Data, at + 2);
  std::u16string text;
  for (std::size_t i = 0; i < characters; ++i) {
    uint8_t bytes[2] = {Data.at(offset + 2 * i), Data.at(offset + 2 * i + 1)};
    // Undone in reverse order, XOR first and then the swap: 'a' is 0x61, sent as 0xB3; 0xB3 ^ 0xA5
    // is 0x16, which swaps back to 0x61.
    for (uint8_t& byte : bytes) {
      // The client swaps the nibbles of each byte and XORs it with 0xA5.
      if (Password) byte = static_cast<uint8_t>(((byte ^ 0xA5) << 4) | ((byte ^ 0xA5) >> 4));
    }
    text += static_cast<char16_t>(bytes[0] | (bytes[1] << 8));
  }
  return text;
}
}  // namespace

FakeTdsServer::FakeTdsServer(const std::string& Address, int Port, const std::string& Instance)
    : instance_(Instance) {
  listener_ = BoundSocket(SOCK_STREAM, Address, Port);
  ::listen(listener_, 4);
  sockaddr_in bound{};
  socklen_t size = sizeof bound;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&bound), &size);
  // Read back from the socket because with Port 0 only the system knows the number.
  port_ = ntohs(bound.sin_port);
  if (!instance_.empty()) {
    // The destructor does not run when a constructor throws, so the listener has to be closed by
    // hand if the browser port is taken.
    try {
      browser_ = BoundSocket(SOCK_DGRAM, Address, 1434);
    } catch (...) {
      ::close(listener_);
      throw;
    }
    // Started only once instance_ and port_ are set, since the thread builds its answer from both.
    browserThread_ = std::thread([this] { AnswerBrowser(); });
  }
  thread_ = std::thread([this] { Serve(); });
}

FakeTdsServer::~FakeTdsServer() {
  // Set before the joins so that Serve takes no further connection; the sockets are closed after
  // them because the threads still use them until then.
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (browserThread_.joinable()) browserThread_.join();
  ::close(listener_);
  if (browser_ >= 0) ::close(browser_);
}

std::optional<TdsLogin> FakeTdsServer::Login() {
  // A later call finds nothing to join and returns the same login.
  if (thread_.joinable()) thread_.join();
  return login_;
}

// Takes connections until the first login came or the wait ran out.
void FakeTdsServer::Serve() {
  while (!stop_ && !login_ && Readable(listener_)) {
    const int client = ::accept(listener_, nullptr, nullptr);
    if (client < 0) return;
    uint8_t type = 0;
    std::vector<uint8_t> data;
    if (ReadPacket(client, type, data) && type == 0x12) {
      AnswerPreLogin(client);
      // ReadPacket sets the type before it reads the data, so a login cut short could leave 0x10
      // here with incomplete data; 0 keeps it from being decoded.
      if (!ReadPacket(client, type, data)) type = 0;
    }
    if (type == 0x10 && data.size() >= 72)
      login_ = TdsLogin{LoginField(data, 1, false), LoginField(data, 2, true),
                        LoginField(data, 8, false)};
    ::close(client);
  }
}

// The browser's question is 0x04 and the instance name; the answer names the instance's port.
void FakeTdsServer::AnswerBrowser() {
  if (!Readable(browser_)) return;
  uint8_t question[256];
  sockaddr_in from{};
  socklen_t size = sizeof from;
  const ssize_t got = ::recvfrom(browser_, question, sizeof question, 0,
                                 reinterpret_cast<sockaddr*>(&from), &size);
  if (got < 1 || question[0] != 0x04) return;
  const std::string text = "ServerName;FAKE;InstanceName;" + instance_ +
                           ";IsClustered;No;Version;15.0.2000.5;tcp;" + std::to_string(port_) +
                           ";;";
  // The length of the text follows the 0x05 as two bytes, low byte first: 300 would be 2C 01.
  std::string answer = {0x05, static_cast<char>(text.size() & 0xFF),
                        static_cast<char>(text.size() >> 8)};
  answer += text;
  ::sendto(browser_, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&from), size);
}

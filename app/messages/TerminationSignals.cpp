/*
 * Carries termination signals from the handler to the event loop. OnSignal sets a flag and writes
 * a byte, which wakes the notifier and so runs Drain. The flag and the sockets are process-wide,
 * so one object at a time may exist.
 */
#include "app/messages/TerminationSignals.h"

#include <QSocketNotifier>

#include <csignal>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace {

// Not cleared again, so Received stays true for the rest of the process.
volatile std::sig_atomic_t signalReceived = 0;
int signalSockets[2] = {-1, -1};

#ifndef _WIN32
void OnSignal(int) {
  // write may change errno under the code that the signal interrupted.
  const int savedErrno = errno;
  signalReceived = 1;
  const char byte = 1;
  // Non-blocking: a full pair already holds a wake-up, and a lost byte changes nothing.
  [[maybe_unused]] const ssize_t written = write(signalSockets[1], &byte, 1);
  errno = savedErrno;
}

void Install(void (*Handler)(int)) {
  struct sigaction action {};
  action.sa_handler = Handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}
#endif

}  // namespace

TerminationSignals::TerminationSignals(QObject* Parent) : QObject(Parent) {
#ifndef _WIN32
  // Without the pair no handler is installed, and the signals keep their previous effect.
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalSockets) != 0) return;
  fcntl(signalSockets[0], F_SETFL, O_NONBLOCK);
  fcntl(signalSockets[1], F_SETFL, O_NONBLOCK);
  notifier_ = new QSocketNotifier(signalSockets[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::Drain);
  Install(OnSignal);
#endif
}

TerminationSignals::~TerminationSignals() {
#ifndef _WIN32
  if (!notifier_) return;
  // The handler goes first, so that a late signal cannot write to a closed descriptor.
  Install(SIG_DFL);
  delete notifier_;
  close(signalSockets[0]);
  close(signalSockets[1]);
  signalSockets[0] = signalSockets[1] = -1;
#endif
}

bool TerminationSignals::Received() { return signalReceived != 0; }

void TerminationSignals::Drain() {
#ifndef _WIN32
  char bytes[16];
  // Bytes left unread would fire the notifier again.
  while (read(signalSockets[0], bytes, sizeof bytes) > 0) {
  }
#endif
  emit TerminationRequested();
}

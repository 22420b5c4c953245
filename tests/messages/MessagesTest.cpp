// The WM_USER+2 stand-in, the signals brought into the Qt loop, and the clock that stops
// waiting once the program is ending.
#include "app/messages/RestoreMessageServer.h"
#include "app/messages/TerminationAwareClock.h"
#include "app/messages/TerminationSignals.h"

#include "tests/support/OffscreenApplication.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QLocalSocket>

#include <csignal>
#include <functional>

namespace {

// Runs the Qt loop until Done or about five seconds have passed.
bool ProcessEventsUntil(const std::function<bool()>& Done) {
  QDeadlineTimer deadline(5000);
  while (!Done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return Done();
}

// Sends the lines and counts the requests: until Expected have come, then a little longer
// for any that should not.
int SendLines(const QString& Path, const QByteArray& Lines, RestoreMessageServer& Server,
              int Expected) {
  int requests = 0;
  QObject::connect(&Server, &RestoreMessageServer::RestoreRequested, [&] { ++requests; });
  QLocalSocket peer;
  peer.connectToServer(Path);
  EXPECT_TRUE(peer.waitForConnected(5000));
  peer.write(Lines);
  peer.flush();
  ProcessEventsUntil([&] { return requests >= Expected; });
  QDeadlineTimer more(200);
  while (!more.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return requests;
}

}  // namespace

class RestoreMessageServerTest : public ::testing::Test {
 protected:
  void SetUp() override { OffscreenApplication(); }
};

TEST_F(RestoreMessageServerTest, OnlyTheLineWmUser2AsksForTheIcon) {
  RestoreMessageServer server;
  ASSERT_TRUE(server.Listen("VEKTEST1")) << server.Error().toStdString();
  const QString path = RestoreMessageServer::SocketPath("VEKTEST1");
  EXPECT_TRUE(path.endsWith("/VEKTEST1.socket"));
  EXPECT_EQ(SendLines(path, "hello\nWM_USER+1\nWM_USER+2\nWM_USER+2\r\nWM_USER+22\n", server, 2),
            2);
}

TEST_F(RestoreMessageServerTest, SocketLeftByAKilledInstanceIsTakenOver) {
  const QString path = RestoreMessageServer::SocketPath("VEKTEST2");
  QFile stale(path);
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.close();
  RestoreMessageServer server;
  ASSERT_TRUE(server.Listen("VEKTEST2")) << server.Error().toStdString();
  EXPECT_EQ(SendLines(path, "WM_USER+2\n", server, 1), 1);
}

TEST_F(RestoreMessageServerTest, LongLineWithoutEndIsDropped) {
  RestoreMessageServer server;
  ASSERT_TRUE(server.Listen("VEKTEST3"));
  int requests = 0;
  QObject::connect(&server, &RestoreMessageServer::RestoreRequested, [&] { ++requests; });
  QLocalSocket peer;
  peer.connectToServer(RestoreMessageServer::SocketPath("VEKTEST3"));
  ASSERT_TRUE(peer.waitForConnected(5000));
  peer.write(QByteArray(1000, 'x'));
  peer.flush();
  EXPECT_TRUE(ProcessEventsUntil([&] { return peer.state() == QLocalSocket::UnconnectedState; }));
  EXPECT_EQ(requests, 0);
}

TEST(TerminationSignalsTest, SigtermReachesTheLoopAndTheClockStopsWaiting) {
  OffscreenApplication();
  TerminationSignals termination;
  bool requested = false;
  QObject::connect(&termination, &TerminationSignals::TerminationRequested, [&] { requested = true; });

  TerminationAwareClock clock(&TerminationSignals::Received);
  const uint32_t before = clock.TickCount();
  EXPECT_FALSE(TerminationSignals::Received());

  std::raise(SIGTERM);
  EXPECT_TRUE(TerminationSignals::Received());  // at once, before the loop ran
  EXPECT_TRUE(ProcessEventsUntil([&] { return requested; }));

  // An hour's pause ends at once (the test would time out otherwise), and a timed window
  // that began before the signal is over.
  clock.Sleep(3600000);
  EXPECT_GE(clock.TickCount() - before, 3000u);
}

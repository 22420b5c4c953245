/*
 * Turns lines arriving on a local socket into the RestoreRequested signal. Listen binds the
 * socket, Accept takes the waiting connections and drops those of a foreign user, and Read parses
 * what a peer has sent. Listen deletes what lies at the path before binding, so the caller must
 * hold the instance lock first.
 */
#include "app/messages/RestoreMessageServer.h"

#include "platform/folders/RuntimeFolder.h"

#include <QLocalSocket>

#include <stdexcept>

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace {

constexpr const char* kRestoreLine = "WM_USER+2";
// Nobody sends long lines here: a peer that does is dropped rather than buffered.
constexpr qint64 kLongestLine = 64;

bool PeerIsThisUser(QLocalSocket& Peer) {
#if defined(SO_PEERCRED)
  struct ucred credentials {};
  socklen_t size = sizeof credentials;
  // A failed query counts as a foreign user.
  if (getsockopt(static_cast<int>(Peer.socketDescriptor()), SOL_SOCKET, SO_PEERCRED,
                 &credentials, &size) != 0)
    return false;
  return credentials.uid == geteuid();
#else
  (void)Peer;
  return true;  // the socket lies in a folder that only this user can enter
#endif
}

}  // namespace

RestoreMessageServer::RestoreMessageServer(QObject* Parent) : QObject(Parent) {
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&server_, &QLocalServer::newConnection, this, &RestoreMessageServer::Accept);
}

QString RestoreMessageServer::SocketPath(const QString& LockName) {
  try {
    return QString::fromStdString(UserRuntimeFolder()) + "/" + LockName + ".socket";
  } catch (const std::runtime_error&) {
    return {};
  }
}

bool RestoreMessageServer::Listen(const QString& LockName) {
  const QString path = SocketPath(LockName);
  if (path.isEmpty()) return false;
  QLocalServer::removeServer(path);  // we hold the lock: a socket there is a dead one's
  return server_.listen(path);
}

void RestoreMessageServer::Accept() {
  while (QLocalSocket* peer = server_.nextPendingConnection()) {
    // The socket frees itself on disconnect; otherwise it would stay until the server is
    // destroyed.
    connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
    if (!PeerIsThisUser(*peer)) {
      peer->abort();
      peer->deleteLater();
      continue;
    }
    connect(peer, &QLocalSocket::readyRead, this, [this, peer] { Read(peer); });
    // Bytes that came before the connect above may raise no further readyRead, so they are read
    // here.
    Read(peer);
  }
}

void RestoreMessageServer::Read(QLocalSocket* Peer) {
  while (Peer->canReadLine()) {
    const QByteArray line = Peer->readLine(kLongestLine + 2).trimmed();
    if (line == kRestoreLine) emit RestoreRequested();
  }
  // What is left has no line end yet: 64 bytes may wait for the rest, 65 end the connection.
  if (Peer->bytesAvailable() > kLongestLine) Peer->abort();
}

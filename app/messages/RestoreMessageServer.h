// The stand-in for WM_USER+2 outside Windows: a local socket named after the lock, in the
// user's private runtime folder, where a line "WM_USER+2" asks for the second tray icon.
// Only the instance that holds the lock listens, so a socket file left by a killed
// instance is taken over. A peer of another user is dropped unheard.
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

class QLocalSocket;

class RestoreMessageServer : public QObject {
  Q_OBJECT

 public:
  explicit RestoreMessageServer(QObject* Parent = nullptr);

  // Listens on SocketPath(LockName); false (with the reason in Error()) when it cannot.
  bool Listen(const QString& LockName);
  QString Error() const { return server_.errorString(); }

  // "<runtime folder>/<LockName>.socket"; empty when there is no runtime folder.
  static QString SocketPath(const QString& LockName);

 signals:
  void RestoreRequested();

 private:
  void Accept();
  void Read(QLocalSocket* Peer);

  QLocalServer server_;
};

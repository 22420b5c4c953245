// SIGTERM and SIGINT brought into the Qt loop. The handler only notes the signal and
// writes one byte into a socket pair; the notifier on the other end emits
// TerminationRequested from the loop, so that no work is done inside the handler. While
// the controller's loop runs, its between-passes hook lets the notifier fire.
#pragma once

#include <QObject>

class QSocketNotifier;

class TerminationSignals : public QObject {
  Q_OBJECT

 public:
  explicit TerminationSignals(QObject* Parent = nullptr);
  ~TerminationSignals() override;

  // True from the moment a signal arrived, before the loop has seen it: for the clock of
  // the controller, so that a step that waits ends at once.
  static bool Received();

 signals:
  void TerminationRequested();

 private:
  void Drain();

  QSocketNotifier* notifier_ = nullptr;
};

#include "janela_teste.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace pa::production::test {

void JanelaTeste::postarStatus(const QString& texto) {
  std::lock_guard lock(mutex_);
  status_ << texto;
}

void JanelaTeste::postarMonitoragem(const QString& texto) {
  std::lock_guard lock(mutex_);
  log_ << texto;
}

void JanelaTeste::postarFalha(const QString& texto) {
  std::lock_guard lock(mutex_);
  falhas_ << texto;
}

QStringList JanelaTeste::falhas() const {
  std::lock_guard lock(mutex_);
  return falhas_;
}

QStringList JanelaTeste::status() const {
  std::lock_guard lock(mutex_);
  return status_;
}

QStringList JanelaTeste::log() const {
  std::lock_guard lock(mutex_);
  return log_;
}

int JanelaTeste::contaStatus(const QString& texto) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(status_.count(texto));
}

bool esperar(const std::function<bool()>& cond, int ms) {
  QDeadlineTimer prazo(ms);
  while (!cond()) {
    if (prazo.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(2);
  }
  return true;
}

}  // namespace pa::production::test

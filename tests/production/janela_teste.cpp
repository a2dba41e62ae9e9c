/*
 * Records what a worker posts so that a test can read it or wait for it. Each post here changes
 * its list or flag and raises one shared counter under the mutex, then wakes the waiter; the list
 * readers take the same mutex and return copies. One wait sleeps on that counter, the other polls
 * its condition while turning the Qt event loop.
 */
#include "janela_teste.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace pa::production::test {

void JanelaTeste::postarStatus(const QString& texto) {
  {
    std::lock_guard lock(mutex_);
    status_ << texto;
    ++postagens_;
  }
  // Notified after the lock is released, so a woken waiter does not block at once on a mutex still
  // held here.
  postou_.notify_all();
}

void JanelaTeste::postarMonitoragem(const QString& texto) {
  {
    std::lock_guard lock(mutex_);
    log_ << texto;
    ++postagens_;
  }
  postou_.notify_all();
}

void JanelaTeste::postarAtualizar() {
  {
    std::lock_guard lock(mutex_);
    ++atualizacoes;
    ++postagens_;
  }
  postou_.notify_all();
}

std::unique_ptr<TThreadLeitura> JanelaTeste::criarWorker(db::Connection& conexao) {
  Preparo preparo;
  std::unique_ptr<TThreadLeitura> worker = TThreadLeitura::Create(*this, conexao, preparo);
  registrar(preparo);
  return worker;
}

void JanelaTeste::concluirPreparo(TThreadLeitura& worker) { registrar(worker.ConcluirPreparo()); }

// `avisos` is written without the mutex, so a set-up must be recorded on the thread that reads it.
void JanelaTeste::registrar(const Preparo& preparo) {
  for (const Aviso& aviso : preparo.avisos) avisos << aviso.texto;
  if (preparo.pararProcesso) ++paradas;
}

void JanelaTeste::postarPreparoConcluido(TThreadLeitura*) {
  {
    std::lock_guard lock(mutex_);
    preparoConcluido = true;
    ++postagens_;
  }
  postou_.notify_all();
}

void JanelaTeste::postarFalha(const QString& texto) {
  {
    std::lock_guard lock(mutex_);
    falhas_ << texto;
    ++postagens_;
  }
  postou_.notify_all();
}

void JanelaTeste::postarSaude(Equipamento equipamento, const SinalSaude& sinal) {
  {
    std::lock_guard lock(mutex_);
    saude_.append({equipamento, sinal});
    ++postagens_;
  }
  postou_.notify_all();
}

QList<std::pair<Equipamento, SinalSaude>> JanelaTeste::saude() const {
  std::lock_guard lock(mutex_);
  return QList<std::pair<Equipamento, SinalSaude>>(saude_.cbegin(), saude_.cend());
}

bool JanelaTeste::esperarPostagem(const std::function<bool()>& cond, std::chrono::milliseconds limite) {
  const auto prazo = std::chrono::steady_clock::now() + limite;
  for (;;) {
    std::uint64_t visto;
    {
      std::lock_guard lock(mutex_);
      // Taken before `cond` runs: if a post raises the count from 4 to 5 during the check, the
      // wait below finds 5 != 4 and returns at once instead of sleeping through it.
      visto = postagens_;
    }
    // Outside the lock: `cond` may read the lists, which take it.
    if (cond()) return true;
    std::unique_lock lock(mutex_);
    // One `prazo` covers all rounds; when it passes with no new post, the answer is false without
    // another look at `cond`.
    if (!postou_.wait_until(lock, prazo, [&] { return postagens_ != visto; })) return false;
  }
}

QStringList JanelaTeste::falhas() const {
  std::lock_guard lock(mutex_);
  return QStringList(falhas_.cbegin(), falhas_.cend());
}

// A copy of the list's own array, not a shared one: a shared copy released on the test's thread
// would let the worker grow the list in place while the test still reads it.
QStringList JanelaTeste::status() const {
  std::lock_guard lock(mutex_);
  return QStringList(status_.cbegin(), status_.cend());
}

QStringList JanelaTeste::log() const {
  std::lock_guard lock(mutex_);
  return QStringList(log_.cbegin(), log_.cend());
}

int JanelaTeste::contaStatus(const QString& texto) const {
  std::lock_guard lock(mutex_);
  // Counts entries equal to the whole text, not those containing it.
  return static_cast<int>(status_.count(texto));
}

bool esperar(const std::function<bool()>& cond, int ms) {
  QDeadlineTimer prazo(ms);
  while (!cond()) {
    // Tested after `cond`, so even with `ms` 0 the condition is checked once.
    if (prazo.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(2);
  }
  return true;
}

}  // namespace pa::production::test

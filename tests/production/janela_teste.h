#pragma once

#include "io/own_thread.h"
#include "peripherals/receive_slots.h"
#include "production/worker/janela_leitura.h"
#include "production/worker/tthread_leitura.h"

#include <QObject>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace pa::production::test {

// The monitor window as the worker sees it, without widgets: it records what the worker posts.
class JanelaTeste : public QObject, public JanelaLeitura {
public:
  // A loaded test machine must not make a box miss its answer: no test races the controller's
  // time-out unless it sets the deadline (and the clock) itself.
  JanelaTeste() { ctx.link.answerDeadlineMs = 600000; }

  ContextoLinha ctx;
  peripherals::ReceiveSlots recepcao;
  std::atomic<bool> erroThread{false};
  std::atomic<bool> reinicia{false};
  std::atomic<bool> reiniciaCheck{false};
  std::atomic<int> atualizacoes{0};
  std::atomic<bool> fim{false};
  std::atomic<bool> preparoConcluido{false};  // the worker's set-up that went on posted its end
  std::atomic<int> paradas{0};  // the window's stopped state asked for (ControlaProcesso with 0)
  QStringList avisos;           // the set-up's warnings the window would show

  // What the window does with a set-up's outcome: its warnings are recorded, its stop counted.
  std::unique_ptr<TThreadLeitura> criarWorker(db::Connection& conexao);
  void concluirPreparo(TThreadLeitura& worker);

  ContextoLinha contexto() const override { return ctx; }
  void limparLog() override {}
  QObject* donoComponentes() override { return this; }
  peripherals::ReceiveSlots& canais() override { return recepcao; }
  bool reiniciaMarcado() const override { return reiniciaCheck; }
  void marcarErroThread(bool erro, bool r) override { erroThread = erro; reinicia = r; }
  void postarStatus(const QString& texto) override;
  void postarMonitoragem(const QString& texto) override;
  void postarAtualizar() override;
  void postarFalha(const QString& texto) override;
  void postarFim(TThreadLeitura*) override { fim = true; }
  void postarPreparoConcluido(TThreadLeitura*) override;
  void postarPasso(std::function<void()> passo) override { io::postToThread(this, std::move(passo)); }
  void postarSaude(Equipamento equipamento, const SinalSaude& sinal) override;

  QStringList status() const;
  QStringList log() const;
  QStringList falhas() const;
  // What the worker and its source said of the equipment, in order.
  QList<std::pair<Equipamento, SinalSaude>> saude() const;
  int contaStatus(const QString& texto) const;
  // Blocks this thread, its event loop standing still, until `cond` holds after one of the
  // worker's posts, or the time runs out; false then.
  bool esperarPostagem(const std::function<bool()>& cond, std::chrono::milliseconds limite);

private:
  void registrar(const Preparo& preparo);

  mutable std::mutex mutex_;
  std::condition_variable postou_;
  std::uint64_t postagens_ = 0;  // every post counts, under mutex_
  QStringList status_, log_, falhas_;
  QList<std::pair<Equipamento, SinalSaude>> saude_;
};

// Turns the event loop until cond holds or the time runs out.
bool esperar(const std::function<bool()>& cond, int ms = 5000);

}  // namespace pa::production::test

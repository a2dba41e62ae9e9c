#pragma once

#include "production/sources/leitura.h"
#include "production/worker/janela_leitura.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

namespace pa::db {
class Connection;
class Query;
}  // namespace pa::db

namespace pa::production {

// A message for the operator, with its caption.
struct Aviso {
  QString titulo;
  QString texto;
};
using Avisos = QList<Aviso>;

// What a source's set-up leaves for the window to do: it never shows anything itself, since a
// modal message runs an event loop under the set-up still on the stack.
struct Preparo {
  Avisos avisos;          // in the order the set-up met them
  bool podeRodar = true;  // false: the line cannot run, and no worker is kept
  // The set-up goes on on a helper thread (a peer that may take seconds): the line starts only when
  // the worker posts postarPreparoConcluido. Meanwhile the status line shows this text.
  std::optional<QString> emAndamento;
  bool pararProcesso = false;  // the window shows its stopped state after the warnings
  // The equipment the line uses, shown beside the status (filled by the worker's creation), and
  // what the set-up already learnt of it, in order.
  QList<Equipamento> equipamentos;
  QList<std::pair<Equipamento, SinalSaude>> saude;
};

// What a source gets from the worker that runs it. Everything here outlives the source.
struct AmbienteFonte {
  JanelaLeitura& janela;
  db::Connection& conexao;
  const ContextoLinha& contexto;
  // The worker's row of the box's line (Q_LinhaProducao): the later steps of the box read the
  // line a source opened for its checks.
  db::Query& linhaProducao;
  std::function<bool()> parado;            // the run was told to stop (any thread)
  std::function<void()> preparoConcluido;  // posts the end of a set-up that went on (Preparo::emAndamento)
};

// Where a line's readings come from: one implementation per kind of equipment, chosen once by
// the factory. The worker's loop and the window know only this.
class FonteLeitura {
public:
  virtual ~FonteLeitura() = default;  // user-interface thread, after the run; lets the equipment go
  FonteLeitura(const FonteLeitura&) = delete;
  FonteLeitura& operator=(const FonteLeitura&) = delete;

  // -- user-interface thread
  // Opens the equipment. Blocking waits here run no event loop, so nothing else starts meanwhile.
  virtual Preparo preparar() = 0;
  // A set-up that went on (Preparo::emAndamento) is over: what it leaves for the window. Throws
  // what the set-up threw beyond its own error handling.
  virtual Preparo concluirPreparo() { return {}; }
  // Stop asked by the operator: the equipment closes under a wait or a read under way.
  virtual void desconectar() {}
  // Before the stop's teardown: tells the equipment the line takes no more boxes.
  virtual void baixarProntidao() {}

  // -- any thread
  virtual PerfilFonte perfil() const { return {}; }
  virtual bool preparando() const { return false; }      // the set-up is still going on
  virtual bool reinicioPeriodico() const { return false; }  // the running line is replaced now and then
  virtual quint16 portaServidor() const { return 0; }    // the port controllers connect to, 0 when none
  // What the source reads from, once set up: the conveyor link, the scale, the PLC.
  virtual QList<Equipamento> equipamentos() const { return {}; }
  virtual void acordar() {}                              // a wait re-tests the stop at once
  // Messages taken off the equipment and not yet read as a box; for diagnostics and tests.
  virtual std::size_t mensagensNaFila() const { return 0; }

  // -- worker thread
  // Why the run cannot take a single reading (equipment never opened); empty when it can.
  virtual QString falhaAbertura() const { return {}; }
  // Blocks until the next reading, or returns an empty one at once on a stop. Throws when the
  // equipment is gone for good (the run ends through its fault path).
  virtual Leitura proximaLeitura() = 0;
  // The current reading's one answer, where the equipment takes answers. True when it went out to
  // a controller still waiting for it; false when it was dropped (late, already answered, no
  // connection) or the equipment takes no answers.
  virtual bool responder(const QString&) { return false; }
  virtual void Aguardando() = 0;   // ready for the next box
  virtual void Sincronizar() = 0;  // a reading was taken
  // The current reading expired unanswered: sent again, it is a new box, not a repeat.
  virtual void esquecerLeitura() {}
  virtual void encerrar() {}  // the run's end: the equipment closes

protected:
  FonteLeitura() = default;
};

}  // namespace pa::production

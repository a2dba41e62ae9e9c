#pragma once

#include "db/registro.h"
#include "io/conveyor_link.h"
#include "production/saude_equipamentos.h"

#include <QString>
#include <functional>
#include <optional>

class QObject;

namespace pa::peripherals {
class ReceiveSlots;
}

namespace pa::production {

class TThreadLeitura;

// The window's current rows as the worker reads them. The window does not move or reopen these
// queries while a worker runs (line and date are disabled), so a copy taken at creation is the
// same data the worker would read live.
struct ContextoLinha {
  db::Registro linha;                // Q_Empresa: the selected line (id 0 / "TODAS" for every line)
  db::Registro parametros;           // Q_Parametros: the company's production parameters
  db::Registro parametrosProducao;   // Q_ParametrosProducao: the station's peripheral parameters
  db::Registro processo;             // Q_Processo: current (first) process of the line
  db::Registro primeiraAplipack;     // Q_ValidaTodasLinhasAplipack current row, empty when none
  db::Registro primeiraTorfresma;    // Q_ValidaTodasLinhasTorfresma current row, empty when none
  QString nomeEstacao;               // as shown in edtestacao
  io::LinkSettings link;             // framing and queue of the conveyor link (module settings)
  int intervaloDtrMs = 20;           // "Asuan": how often the PLC's ready flag is looked at
  int retornoZeroPercentual = 5;     // serial station: how near zero the scale comes back between boxes
};

// The monitor window as the reading worker sees it: what it reads at creation, the shared flags,
// and the updates it posts. Posted calls run later on the user-interface thread, in the order
// posted; the worker never waits for them. The window outlives every worker that can call it.
class JanelaLeitura {
public:
  virtual ~JanelaLeitura() = default;

  // -- user-interface thread, during the worker's creation
  virtual ContextoLinha contexto() const = 0;
  virtual void limparLog() = 0;
  // Parent of the serial station's port and socket objects, so that they live on the
  // user-interface thread; the worker's source deletes them. A controller's link lives on its
  // source's own I/O thread instead.
  virtual QObject* donoComponentes() = 0;

  // -- any thread
  virtual peripherals::ReceiveSlots& canais() = 0;
  virtual bool reiniciaMarcado() const = 0;                 // cbReiniciaThread checked
  virtual void marcarErroThread(bool erro, bool reinicia) = 0;  // vErroThread, vReiniciaThread

  // -- posted to the user-interface thread
  virtual void postarStatus(const QString& texto) = 0;
  virtual void postarMonitoragem(const QString& texto) = 0;  // logged only while "Monitorar" is checked
  virtual void postarAtualizar() = 0;                        // grid refresh (ExecutaBotaoAtualizar)
  virtual void postarFalha(const QString& texto) = 0;         // why the run ends through its fault path
  virtual void postarFim(TThreadLeitura* worker) = 0;        // end handler (ExecutarDepoisThread)
  // A set-up that went on after the worker's creation (a slow PLC) is over; the window calls
  // worker->ConcluirPreparo() and starts the run (or lets a worker stopped meanwhile go).
  virtual void postarPreparoConcluido(TThreadLeitura* worker) = 0;
  // A step of the worker's own (the PLC handshake) that runs on the user-interface thread, in
  // order with the updates above. It must not touch the worker, which may be gone by then.
  virtual void postarPasso(std::function<void()> passo) = 0;
  // What a unit of the line learnt of one piece of equipment, for the health row beside the
  // status. Posted when it changes, and an answer at most once per box: never from an idle wait.
  virtual void postarSaude(Equipamento equipamento, const SinalSaude& sinal) = 0;
};

}  // namespace pa::production

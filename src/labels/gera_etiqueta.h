#pragma once

#include "labels/etiqueta.h"
#include "labels/fabrica_saida.h"
#include "labels/mensagens.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace pa::db {
class Connection;
}

namespace pa::labels {

// The process-wide print lock: label jobs that print to a port hold it for their whole run, so the
// port output of several requesters never interleaves. Never destroyed before the process ends.
std::mutex& travaImpressao();

// The label job: prints the copies of one label request on a thread of its own, showing its
// problems to the operator, and signals when it has ended. Its statements run on the requester's
// session (`conexao`, which must outlive the job); its outputs come from `fabrica` (the real ones
// unless given).
//
// Threads:
//  -- any thread: FprocessoTerminado, aguardarTermino, and, once ended, the results.
//  -- the job's thread: everything else (tests may drive a print step directly on a job that was
//     not started).
class TGeraEtiquetaTesteira {
public:
  // Copies the request (the caller may reuse its record at once) and starts the run. The caller
  // owns the job; destroying it waits for the run to end.
  static std::unique_ptr<TGeraEtiquetaTesteira> CriarEtq(db::Connection& conexao, const TEtiqueta& etq,
                                                         std::shared_ptr<MensagensOperador> mensagens = {}, FabricaSaida fabrica = {});

  // A job that has not started (for running single steps on the caller's thread).
  TGeraEtiquetaTesteira(db::Connection& conexao, const TEtiqueta& etq, std::shared_ptr<MensagensOperador> mensagens = {},
                        FabricaSaida fabrica = {});
  ~TGeraEtiquetaTesteira();
  TGeraEtiquetaTesteira(const TGeraEtiquetaTesteira&) = delete;
  TGeraEtiquetaTesteira& operator=(const TGeraEtiquetaTesteira&) = delete;

  // -- any thread
  // True once the run has ended, in any way (the print lock, if taken, is already released).
  bool FprocessoTerminado() const;
  // Blocks until the run has ended; wakes at once when it does.
  void aguardarTermino() const;
  // Same, giving up after `limite`; true when it ended.
  bool aguardarTermino(std::chrono::milliseconds limite) const;
  // After the end: every requested copy was sent to the printer whole.
  bool todasImpressas() const;
  int copiasImpressas() const;
  // After the end: the job's copy of the request (the box number of the last copy, the factory code).
  TEtiqueta etiquetaFinal() const;
  // Why the printer (its port, the network printer, the spooler) last refused a label of this job,
  // as the operator was told; empty when it took every label it was sent. A label that could not
  // be made (layout, data) is no printer failure.
  QString falhaImpressora() const;
  // After the end: what the job found wrong with its layouts without refusing them (a ^CI that
  // contradicts the bytes the label goes out in), each once; already in the module's log.
  QStringList avisosLayout() const;

  // -- job's thread
  // Prints one copy with the request's layout; true when the label reached the printer whole.
  bool ImprimirEtiqueta();
  // Sends a label file to a port; true when a problem occurred (already shown to the operator).
  bool ImprimirArquivoPorta(const QString& arquivo, const QString& porta);
  // Sends a label file through the spooler byte for byte; 0 when the job was accepted and
  // scheduled, else the error number (already shown).
  int ImprimirArquivoSpool(const QString& arquivo);
  // Shows mensagemSincronizada with its font size and sound, and waits until it was taken.
  void MostrarMensagem();

  bool etiquetaImpressa = false;  // the last copy's print step succeeded
  bool Impressaodll = false;      // Unicode mode of the current record-layout print
  QString mensagemSincronizada;
  int tamanhoFonteMsg = 20;
  bool disparaSomErro = false;
  TEtiqueta etiqueta;

private:
  void iniciar();
  void executar();
  void mostrar(const QString& texto, int fonte);
  void impressoraFalhou(const QString& texto);  // the printer refused; the operator is told too
  void avisarLayout(const QString& aviso);      // empty: nothing to say
  bool imprimirModelo(double idLayout, const QString& sqlDados);
  bool imprimirRegistro(double idLayout, const QString& textoIdColuna, const QString& descricao, const QString& sqlDados, double ativo);
  QString mensagemSemLinhas(double idLayout, const QStringList& nomes, const std::function<QString(const QString&)>& valor) const;

  db::Connection& conexao_;
  std::shared_ptr<MensagensOperador> mensagens_;
  FabricaSaida fabrica_;
  std::thread thread_;
  bool abortar_ = false;
  int impressas_ = 0;

  mutable std::mutex estado_;
  mutable std::condition_variable terminou_;
  bool terminado_ = false;
  bool todas_ = false;
  TEtiqueta final_;
  QString falhaImpressora_;
  QStringList avisosLayout_;
};

}  // namespace pa::labels

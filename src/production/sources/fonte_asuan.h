#pragma once

#include "production/sources/fonte_leitura.h"

#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace pa::peripherals {
class ConexaoPLC;
}

namespace pa::production {

// An "Asuan" line: a PLC reached through the tag client library. The PLC raises its ready flag
// (DTR) over a reading in 32 character tags; the line acknowledges by lowering DSR and DTR and
// raises DSR again once the box has its outcome. Set-up and teardown in perifericos_asuan.cpp,
// acquisition in aquisicao_asuan.cpp.
class FonteAsuan final : public FonteLeitura {
public:
  explicit FonteAsuan(AmbienteFonte ambiente);
  ~FonteAsuan() override;  // a set-up still talking to the PLC stops after its library call

  // The set-up's talk with the PLC (connect, tag registration: seconds when the PLC is slow) goes
  // on on a helper thread, so that the window keeps turning; at its end it posts
  // preparoConcluido, and the window calls concluirPreparo() before it starts the run. A stop
  // meanwhile (acordar, desconectar) returns at once; the helper then releases the link.
  Preparo preparar() override { return VerificarPLC(); }
  Preparo concluirPreparo() override { return ConcluirPLC(); }
  // The acknowledgement steps still queued run first, then "0" goes to the PLC's DSR tag (row 98)
  // and is logged; a link that is gone is only logged.
  void baixarProntidao() override { BaixarDSR(); }
  void desconectar() override;  // a read under way ends with an error the worker ignores

  // Only the PLC counts pieces; the order item it fills is closed elsewhere.
  PerfilFonte perfil() const override { return {true, false}; }
  bool preparando() const override { return preparandoPLC_.load(); }
  bool reinicioPeriodico() const override { return true; }
  QList<Equipamento> equipamentos() const override { return {Equipamento::CLP}; }
  void acordar() override;

  Leitura proximaLeitura() override;
  void Aguardando() override;
  void Sincronizar() override;
  void esquecerLeitura() override { FStringAnterior.clear(); }
  void encerrar() override { encerrarPLC(); }

private:
  // set-up and teardown (perifericos_asuan.cpp)
  Preparo VerificarPLC();
  void CarregarBibliotecaOPC();
  void BuscarTagsPLC();
  void prepararPLC();  // helper thread
  void ConectarServidorOPC(const QString& servidor);
  void AdicionarItemOPC(const QString& tag, int linha);
  void erroSetupPLC(const QString& codigo, const QString& motivo);
  void registrarErroSetup(const QString& codigo);  // one row of the selected line, no reading
  Preparo ConcluirPLC();
  void BaixarDSR();
  void encerrarPLC();
  void passoHandshake(std::function<void()> passo);

  // acquisition (aquisicao_asuan.cpp)
  Leitura GetValueAsuan();
  QString lerTagAsuan(int linha);
  Leitura falhaLeituraPLC(const QString& codigo, const QString& motivo, bool enlacePerdido, const QString& parcial = {});
  void esperarHandshake();
  bool pausar(std::chrono::milliseconds tempo);  // false when told to stop meanwhile
  void Monitoragem(const QString& texto) { amb_.janela.postarMonitoragem(texto); }

  AmbienteFonte amb_;
  // Tag names, and the link shared with the handshake steps the window runs.
  QString TagServer, TagIdent, TagRead, TagWrite;
  int QtdeTagLeitura = 31;
  std::shared_ptr<peripherals::ConexaoPLC> plc_;
  std::thread preparoPLC_;              // the set-up's talk with the PLC
  std::atomic<bool> preparandoPLC_{false};
  bool avisoServidorPLC_ = false;       // the server was not found: the operator is to be told
  std::exception_ptr falhaPreparoPLC_;  // what the set-up threw, for ConcluirPLC() to throw
  QString motivoSemPLC_;           // why the set-up left the line without a usable PLC link
  bool registroFalhaTag_ = false;  // a tag registration failure has its row already
  QString falhaPLCAtiva_;          // the PLC failure already logged (code|partial reading), until a good read
  QString FStringAnterior;         // the last reading taken (the repeat check)
  std::optional<std::chrono::steady_clock::time_point> repetidaDesde_;  // the PLC shows the last reading again
  std::chrono::milliseconds intervaloDtr_{20};
  // The handshake writes posted but not yet done (the ready flag is not looked at before they are).
  struct Espera {
    std::mutex lock;
    std::condition_variable cv;
    std::deque<std::function<void()>> passos;  // handshake steps posted, not yet run
    bool executando = false;                   // a step is running (user-interface thread)
    // Runs the oldest pending step, if any; false when there was none. User-interface thread.
    bool executarProximo();
  };
  std::shared_ptr<Espera> espera_ = std::make_shared<Espera>();
};

}  // namespace pa::production

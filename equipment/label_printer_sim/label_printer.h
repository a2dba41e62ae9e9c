#pragma once

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

namespace pa::equipment {

// How the virtual printer behaves, to exercise the module against printers that misbehave.
enum class ComportamentoImpressora {
  Normal,       // reads the job to its end, stores it, closes
  NuncaLe,      // accepts and never reads (small receive buffer), keeps the connection open
  CaiNoMeio,    // reads some bytes, then drops the connection
};

struct OpcoesImpressora {
  quint16 porta = 0;  // 0: any free port
  QString pasta;      // where the labels are stored; empty: kept in memory only
  ComportamentoImpressora comportamento = ComportamentoImpressora::Normal;
  int bytesAntesDeCair = 16;
};

// A raw network label printer (the port 9100 kind): every connection is one label, stored when the
// sender ends its data, one file each ("etiqueta-000001.prn", ...). Runs on threads of its own.
class ImpressoraVirtual {
public:
  explicit ImpressoraVirtual(OpcoesImpressora opcoes);
  ~ImpressoraVirtual();
  ImpressoraVirtual(const ImpressoraVirtual&) = delete;
  ImpressoraVirtual& operator=(const ImpressoraVirtual&) = delete;

  // Listens on 127.0.0.1 (or any address with `todas`); false with the reason.
  bool iniciar(QString* erro, bool todas = false);
  void parar();
  quint16 porta() const { return porta_; }

  // Called on the printer's thread for every stored label: number, bytes, file ("" in memory).
  void aoReceber(std::function<void(int, const QByteArray&, const QString&)> f) { aoReceber_ = std::move(f); }

  std::vector<QByteArray> etiquetas() const;
  // Blocks until at least `n` labels arrived or the time is up; true when they did.
  bool aguardarEtiquetas(std::size_t n, int limiteMs) const;
  int conexoes() const;
  // Connection threads not joined yet: those still serving and those ended since the last accept.
  std::size_t atendentes() const;

private:
  // One connection's thread; `terminou` (under mutex_) once it has nothing left to do.
  struct Atendente {
    std::thread fio;
    bool terminou = false;
  };

  void aceitar();
  void atender(int fd);
  // Joins the connections' threads that ended: a printer takes labels for a whole shift, and a
  // thread never joined keeps its stack mapped until the process runs out of mappings.
  void colherTerminados();

  OpcoesImpressora opcoes_;
  int escuta_ = -1;
  int parada_[2] = {-1, -1};
  quint16 porta_ = 0;
  std::thread aceitador_;
  std::list<Atendente> atendentes_;
  std::vector<int> abertos_;
  std::function<void(int, const QByteArray&, const QString&)> aoReceber_;

  mutable std::mutex mutex_;
  mutable std::condition_variable chegou_;
  std::vector<QByteArray> etiquetas_;
  int conexoes_ = 0;
};

}  // namespace pa::equipment

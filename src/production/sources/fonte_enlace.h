#pragma once

#include "io/conveyor_link.h"
#include "io/io_thread.h"
#include "production/sources/fonte_leitura.h"

#include <QPointer>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace pa::production {

// A source whose readings come over a conveyor link (a controller's TCP link, a barcode reader's
// serial port). A controller's link lives on the source's own I/O thread (adotarNoFioProprio),
// which never waits on the database or the window, so each message is read, stamped with its
// arrival and answered on time whatever they are doing. The barcode reader's link still lives on
// the user-interface thread, a child of the window's component holder only for its thread. The
// source deletes the link.
class FonteEnlace : public FonteLeitura {
public:
  ~FonteEnlace() override;

  void desconectar() override;
  void acordar() override;
  std::size_t mensagensNaFila() const override { return link_ ? link_->waiting() : 0; }
  QString falhaAbertura() const override { return falhaAbertura_; }
  QList<Equipamento> equipamentos() const override { return {Equipamento::Esteira}; }
  void encerrar() override;

protected:
  explicit FonteEnlace(AmbienteFonte ambiente) : amb_(std::move(ambiente)) {}

  // One message taken off the link.
  struct Mensagem {
    QString texto;  // blanks and control characters around it trimmed
    quint64 conexao = 0;
    bool cortada = false;  // longer than any reading: cut at the link's limit
    bool incompleta = false;  // taken when the line went quiet, not ended by the protocol
    std::chrono::steady_clock::time_point chegada;
    // A newer message came on the same connection since (any thread).
    std::function<bool()> superada;
  };
  // Blocks until the link hands over a message that is not only blanks; nothing when stopped. A
  // link that dropped ends the run (fault path).
  std::optional<Mensagem> esperarMensagem();
  // Runs on the user-interface thread, whatever the worker is doing: the operator sees a drop at
  // once, even while a box is still being processed.
  io::ConveyorLink::Observer observadorLink();
  void Monitoragem(const QString& texto) { amb_.janela.postarMonitoragem(texto); }
  // The link handed over a box's message (at most once per box, never for a repeat).
  void esteiraRespondeu() { amb_.janela.postarSaude(Equipamento::Esteira, SinalSaude::respondeu()); }
  // Opens the worker's line row on `idLinha` for the box's checks.
  db::Query& abreLinhaProducao(qint64 idLinha);

  // Makes `link` (made without a parent) the source's link, on the source's own I/O thread.
  template <typename Link>
  Link* adotarNoFioProprio(Link* link) {
    if (!io_) io_ = std::make_unique<io::IoThread>();
    link_ = io_->adopt(link);
    return link;
  }
  // Runs `f` on the link's thread and returns its result (the link's own-thread members).
  template <typename F>
  auto noFioDoLink(F&& f) const {
    return io_ ? io_->call(std::forward<F>(f)) : f();
  }

  AmbienteFonte amb_;
  std::unique_ptr<io::IoThread> io_;  // made with the first link adopted; ends after the link
  QPointer<io::ConveyorLink> link_;
  QString falhaAbertura_;  // why the link could not be opened; the run ends on it at once
};

}  // namespace pa::production

#pragma once

#include "io/conveyor_link.h"
#include "production/sources/fonte_leitura.h"

#include <QPointer>
#include <QString>
#include <chrono>
#include <optional>

namespace pa::production {

// A source whose readings come over a conveyor link (a controller's TCP link, a barcode reader's
// serial port). The link object lives on the user-interface thread, a child of the window's
// component holder only for its thread; the source deletes it.
class FonteEnlace : public FonteLeitura {
public:
  ~FonteEnlace() override;

  void desconectar() override;
  void acordar() override;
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
    std::chrono::steady_clock::time_point chegada;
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

  AmbienteFonte amb_;
  QPointer<io::ConveyorLink> link_;
  QString falhaAbertura_;  // why the link could not be opened; the run ends on it at once
};

}  // namespace pa::production

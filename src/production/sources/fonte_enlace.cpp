// The link every conveyor source waits on (worker thread), and its end (user-interface thread).
// The wait blocks on the link's message queue and wakes at once on a new message, a dropped link
// or a stop.
#include "production/sources/fonte_enlace.h"

#include "db/query.h"
#include "peripherals/codepage.h"
#include "peripherals/conveyor_messages.h"
#include "production/textos_tela.h"

#include <QCoreApplication>
#include <stdexcept>

namespace pa::production {

FonteEnlace::~FonteEnlace() {
  if (!link_) return;
  // The run's last answer and the link's close may still be queued to the link's thread: they go
  // out before the link does, or a controller waiting for its box's answer would never get it.
  noFioDoLink([this] {
    QCoreApplication::sendPostedEvents(link_.data(), QEvent::MetaCall);
    delete link_.data();
  });
  io_.reset();
}

void FonteEnlace::desconectar() {
  if (link_) link_->close();
}

void FonteEnlace::acordar() {
  if (link_) link_->wake();
}

void FonteEnlace::encerrar() {
  // The link closes on its own thread, after any answer already queued there.
  if (link_) link_->close();
}

std::optional<FonteEnlace::Mensagem> FonteEnlace::esperarMensagem() {
  for (;;) {
    std::optional<io::Received> r = link_ ? link_->next(amb_.parado) : std::nullopt;
    if (!r) return std::nullopt;  // stopped while waiting
    if (r->kind == io::Received::Kind::LinkLost)
      throw std::runtime_error(textos::texto(textos::kEquipamentoPerdido).arg(r->reason).toStdString());
    QString texto = peripherals::trimBlanksAndControls(peripherals::deCodigoSistema(r->bytes));
    if (texto.isEmpty()) continue;
    return Mensagem{std::move(texto), r->connection, r->truncated, r->atSilence, r->arrival,
                    [lugar = r->place] { return lugar.superseded(); }};
  }
}

io::ConveyorLink::Observer FonteEnlace::observadorLink() {
  JanelaLeitura& janela = amb_.janela;
  return {[&janela](const QString& texto) { janela.postarMonitoragem(texto); },
          [&janela](const QString& motivo) {
            const QString texto = textos::texto(textos::kEquipamentoPerdido).arg(motivo);
            janela.postarStatus(texto);
            janela.postarMonitoragem(texto);
            janela.postarSaude(Equipamento::Esteira, SinalSaude::falhou(texto));
          }};
}

db::Query& FonteEnlace::abreLinhaProducao(qint64 idLinha) {
  amb_.linhaProducao.setParam(QStringLiteral("id_linha_producao"), QVariant(qlonglong(idLinha)));
  amb_.linhaProducao.open();
  return amb_.linhaProducao;
}

}  // namespace pa::production

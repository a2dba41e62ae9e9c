// An Aplipack line: the connection to its controller (set-up, user-interface thread) and each
// box's message, decoded and checked against its pre-label and line (worker thread).
#include "production/sources/fonte_aplipack.h"

#include "core/formato.h"
#include "db/query.h"
#include "io/tcp_client_link.h"
#include "peripherals/conveyor_messages.h"
#include "peripherals/frame_rules.h"
#include "peripherals/mensagens_porta.h"
#include "production/erros_producao.h"
#include "production/sources/sql_pre_etiqueta.h"
#include "production/textos_tela.h"

#include <stdexcept>

namespace pa::production {

FonteAplipack::FonteAplipack(AmbienteFonte ambiente, QString host, quint16 porta)
    : FonteEnlace(std::move(ambiente)), host_(std::move(host)), porta_(porta),
      Q_Aux(std::make_unique<db::Query>(amb_.conexao)) {}

FonteAplipack::~FonteAplipack() = default;

Preparo FonteAplipack::preparar() {
  auto* cliente = adotarNoFioProprio(
      new io::TcpClientLink(peripherals::aplipackFrameEnd, amb_.contexto.link, observadorLink()));
  Preparo p;
  if (porta_ == 0 || host_.isEmpty()) {
    falhaAbertura_ =
        peripherals::mensagemFalhaAbrirPorta(host_ + QLatin1Char(':') + QString::number(porta_),
                                             textos::texto(textos::kHostPortaNaoParametrizados));
    p.avisos.append({peripherals::kTituloAdvertencia, falhaAbertura_});
    return p;
  }
  // Blocks for at most 600 ms without running the event loop. A connection that failed reaches
  // the worker as a dropped link and ends its run.
  if (!noFioDoLink([&] {
        cliente->open(host_, porta_);
        return cliente->waitConnected(600);
      }))
    p.avisos.append({peripherals::kTituloAdvertencia,
                     peripherals::mensagemPortaInexistente(host_ + QLatin1Char(':') + QString::number(porta_))});
  return p;
}

std::optional<FonteEnlace::Mensagem> FonteAplipack::esperarMensagemNova() {
  for (;;) {
    std::optional<Mensagem> m = esperarMensagem();
    // A box whose label failed is fed again to get it: that is no repeat.
    if (!m || m->texto != vControleValor || rotuloFalhou_) return m;
    Monitoragem(QStringLiteral("Mensagem repetida ignorada: ") + m->texto);
  }
}

Leitura FonteAplipack::GetValueAplipack() {
  Leitura leitura;
  const std::optional<Mensagem> m = esperarMensagemNova();
  if (!m) return leitura;  // stopped while waiting
  esteiraRespondeu();
  const QString& mensagem = m->texto;
  Monitoragem(QStringLiteral("Retorno PLC: ") + mensagem);
  vControleValor = mensagem;
  rotuloFalhou_ = false;
  if (m->cortada) {
    // A run of noise longer than the link's cap: one unreadable box for all of it.
    Monitoragem(QStringLiteral("Mensagem ilegível cortada em %1 caracteres").arg(mensagem.size()));
    leitura.erro = erros::ERROR_0001;
    leitura.texto = mensagem;
    return leitura;
  }
  if (peripherals::aplipackNaoLido(mensagem)) {
    leitura.erro = erros::ERROR_0023;
    return leitura;
  }

  // A message whose fields do not decode is an unreadable box, stored as it came: noise on the
  // line must not stop it.
  peripherals::MensagemAplipack a;
  try {
    a = peripherals::decomporAplipack(mensagem);
  } catch (const std::invalid_argument&) {
    leitura.erro = erros::ERROR_0001;
    leitura.texto = mensagem;
    leitura.textoBruto = true;
    return leitura;
  }
  if (a.idAlfa.isEmpty() || a.idAlfa == QString(a.idAlfa.size(), QLatin1Char('0')) ||
      !pa::numeroDoTextoOpcional(a.codigoProduto)) {
    leitura.erro = erros::ERROR_0001;
    leitura.texto = mensagem;
    leitura.textoBruto = true;
    return leitura;
  }
  if (a.gramas.isEmpty() || pa::numeroDoTexto(a.gramas) <= 0) leitura.erro = erros::ERROR_0002;

  QString idPreEtiqueta;
  if (leitura.erro.isEmpty()) {
    Q_Aux->setSql(sql::sqlPreEtiquetaPorIdAlfa());
    Q_Aux->setParam(QStringLiteral("vIdAlfanumerico"), a.idAlfa);
    Q_Aux->open();
    if (Q_Aux->eof()) {
      leitura.erro = erros::ERROR_0004;
    } else {
      idPreEtiqueta = Q_Aux->field(QStringLiteral("id_pre_etiqueta")).asString();
      leitura.idLinhaProducao = Q_Aux->field(QStringLiteral("id_linha_producao")).asInteger();
    }
    Q_Aux->close();
  }
  if (leitura.erro.isEmpty()) {
    const db::Query& linha = abreLinhaProducao(leitura.idLinhaProducao);
    if (linha.eof()) leitura.erro = erros::ERROR_0014;
  }
  if (leitura.erro.isEmpty()) leitura.texto = peripherals::montarLeituraAplipack(a, idPreEtiqueta);
  return leitura;
}

bool FonteAplipack::responder(const QString& resposta) {
  rotuloFalhou_ = resposta.endsWith(erros::ERROR_9992);
  return false;  // the controller takes no answers
}

void FonteAplipack::Aguardando() {
  amb_.janela.postarStatus(textos::texto(textos::kAguardandoAplipack));
}

void FonteAplipack::Sincronizar() { amb_.janela.postarStatus(textos::texto(textos::kExecutandoProcesso)); }

}  // namespace pa::production

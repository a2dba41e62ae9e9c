// A Torfresma line: the listening port (set-up, user-interface thread), each box's reading and
// its answer (worker thread).
#include "production/sources/fonte_torfresma.h"

#include "io/tcp_server_link.h"
#include "peripherals/codepage.h"
#include "peripherals/conveyor_messages.h"
#include "peripherals/frame_rules.h"
#include "peripherals/mensagens_porta.h"
#include "production/erros_producao.h"
#include "production/textos_tela.h"

namespace pa::production {

Preparo FonteTorfresma::preparar() {
  auto* servidor = adotarNoFioProprio(
      new io::TcpServerLink(peripherals::torfresmaFrameEnd, amb_.contexto.link, observadorLink()));
  QString erro;
  if (porta_ == 0) erro = textos::texto(textos::kPortaNaoParametrizada);
  else if (noFioDoLink([&] { return servidor->open(porta_, &erro); })) return {};
  // The line runs all the same and ends at once through its fault path, saying why.
  falhaAbertura_ = peripherals::mensagemFalhaAbrirPorta(QString::number(porta_), erro);
  Preparo p;
  p.avisos.append({peripherals::kTituloAdvertencia, falhaAbertura_});
  return p;
}

quint16 FonteTorfresma::portaServidor() const {
  const auto* servidor = qobject_cast<const io::TcpServerLink*>(link_.data());
  return servidor ? noFioDoLink([servidor] { return servidor->port(); }) : quint16(0);
}

Leitura FonteTorfresma::GetValueTorfresma() {
  conexaoAtual_ = 0;
  prazo_ = {};
  respondida_ = false;
  Leitura leitura;
  // Every message off the link is a new arrival: a controller that lost an answer sends the same
  // reading again, and that repeat is recognised below by the reading, not dropped unseen.
  const std::optional<Mensagem> m = esperarMensagem();
  if (!m) return leitura;  // stopped while waiting
  esteiraRespondeu();
  conexaoAtual_ = m->conexao;
  prazo_ = {m->chegada + std::chrono::milliseconds(amb_.contexto.link.answerDeadlineMs),
            [&link = amb_.contexto.link] { return link.now(); }, m->superada};
  const QString& mensagem = m->texto;
  if (m->incompleta) {
    // Not a whole reading nor an error of the controller: whatever answer it got could be taken
    // for another box's. It is logged as it came, and left unanswered, so it has no deadline.
    leitura.erro = erros::ERROR_0001;
    leitura.incompleta = true;
    respondida_ = true;
    respostaAnterior_.clear();
  } else {
    leitura.prazo = prazo_;
    if (const int codigo = peripherals::codigoErroTorfresma(mensagem)) leitura.erro = mensagemDoCodigo(codigo);
    else if (m->cortada) leitura.erro = erros::ERROR_0001;  // garbled: longer than any reading
  }
  // Only a box told "200" is done with: the same reading again is its controller that lost the
  // answer, and it gets that answer again. A refused reading sent again is judged again, since what
  // refused it may no longer hold (a sample collected, an order opened, a label that failed).
  const bool repetida = !m->incompleta && mensagem == FStringAnterior && respostaAnterior_ == peripherals::paraCodigoSistema(kRespostaOk);
  Monitoragem(QStringLiteral("FStringAnterior   = ") + FStringAnterior);
  Monitoragem(QStringLiteral("String Lida Atual = ") + mensagem);
  if (repetida && leitura.erro.isEmpty()) {
    // Not a second box; but the controller is waiting, so it gets what the first one got.
    Monitoragem(QStringLiteral("Leitura repetida: reenviada a resposta da anterior"));
    enviarResposta(respostaAnterior_);
  }
  if (!repetida) leitura.texto = mensagem;
  // The reading taken, whatever its outcome, is the one a repeat is compared with.
  if (!leitura.vazia()) FStringAnterior = leitura.texto;
  return leitura;
}

bool FonteTorfresma::responderTorfresma(const QString& resposta) {
  if (respondida_) return false;
  const QByteArray bytes = peripherals::paraCodigoSistema(resposta);
  // Kept only when it went out: a "200" that never reached the controller leaves its box owing
  // the answer, and the reading sent again goes to the box cycle, which settles that debt.
  const bool enviada = enviarResposta(bytes);
  respostaAnterior_ = enviada ? bytes : QByteArray();
  return enviada;
}

bool FonteTorfresma::enviarResposta(const QByteArray& resposta) {
  // One answer per message, on the connection it came on; nothing for a box without a message.
  if (respondida_ || resposta.isEmpty() || conexaoAtual_ == 0 || !link_) return false;
  respondida_ = true;
  // An answer carries no box: late, it would be taken for the answer of the box now waiting.
  if (prazoVencido()) {
    Monitoragem(QStringLiteral("Resposta não enviada, prazo vencido: ") + peripherals::deCodigoSistema(resposta));
    return false;
  }
  link_->answer(conexaoAtual_, resposta);
  return true;
}

void FonteTorfresma::esquecerLeitura() {
  FStringAnterior.clear();
  respostaAnterior_.clear();
}

void FonteTorfresma::Aguardando() { amb_.janela.postarStatus(textos::texto(textos::kErpAguardando)); }

void FonteTorfresma::Sincronizar() { amb_.janela.postarStatus(textos::texto(textos::kLendoPeso)); }

}  // namespace pa::production

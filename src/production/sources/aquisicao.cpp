// Acquisition of one box's reading from the line's conveyor link (worker thread). The wait blocks
// on the link's message queue and wakes at once on a new message, a dropped link or a stop.
#include "core/formato.h"
#include "io/conveyor_link.h"
#include "peripherals/codepage.h"
#include "peripherals/conveyor_messages.h"
#include "production/erros_producao.h"
#include "production/sql_producao.h"
#include "production/worker/tthread_leitura.h"

#include <stdexcept>

namespace pa::production {

QString TThreadLeitura::GetValue() {
  vERRO.clear();
  Monitoragem(QStringLiteral("Inicio GetValue"));
  switch (vEsteira) {
    case peripherals::Esteira::Torfresma: return GetValueTorfresma();
    case peripherals::Esteira::Aplipack: return GetValueAplipack();
    case peripherals::Esteira::Serial: return GetValueSerial();
    case peripherals::Esteira::Asuan: return GetValueAsuan();
  }
  return {};
}

QString TThreadLeitura::esperarMensagemNova(const std::function<bool(const QString&)>& sempreNova) {
  for (;;) {
    std::optional<io::Received> r = link_ ? link_->next([this] { return Terminated(); }) : std::nullopt;
    if (!r) return {};  // stopped while waiting
    if (r->kind == io::Received::Kind::LinkLost)
      throw std::runtime_error(QStringLiteral("Conexão com o equipamento perdida: %1").arg(r->reason).toStdString());
    const QString mensagem = peripherals::trimBlanksAndControls(peripherals::deCodigoSistema(r->bytes));
    if (mensagem.isEmpty()) continue;
    if ((sempreNova && sempreNova(mensagem)) || mensagem != vControleValor) {
      conexaoAtual_ = r->connection;
      mensagemCortada_ = r->truncated;
      if (vEsteira == peripherals::Esteira::Torfresma)
        prazo_ = r->arrival + std::chrono::milliseconds(contexto_.link.answerDeadlineMs);
      return mensagem;
    }
    Monitoragem(QStringLiteral("Mensagem repetida ignorada: ") + mensagem);
  }
}

QString TThreadLeitura::GetValueTorfresma() {
  // Every message off the link is a new arrival: a controller that lost an answer sends the same
  // reading again, and that repeat is recognised below by the reading, not dropped unseen here.
  const QString mensagem = esperarMensagemNova([](const QString&) { return true; });
  if (mensagem.isEmpty()) return {};  // stopped while waiting
  if (const int codigo = peripherals::codigoErroTorfresma(mensagem)) vERRO = mensagemDoCodigo(codigo);
  else if (mensagemCortada_) vERRO = erros::ERROR_0001;  // garbled: longer than any reading
  // A box whose label failed was diverted and owes its label: the same reading again is that box
  // fed again, and it goes through to get the label instead of the failure once more.
  const bool repetida = mensagem == FStringAnterior &&
                        !respostaAnterior_.startsWith(peripherals::paraCodigoSistema(QStringLiteral("400: ") + erros::ERROR_9992));
  vControleValor = mensagem;
  Monitoragem(QStringLiteral("FStringAnterior   = ") + FStringAnterior);
  Monitoragem(QStringLiteral("String Lida Atual = ") + mensagem);
  if (repetida && vERRO.isEmpty()) {
    // Not a second box; but the controller is waiting, so it gets what the first one got.
    Monitoragem(QStringLiteral("Leitura repetida: reenviada a resposta da anterior"));
    enviarResposta(respostaAnterior_);
  }
  return repetida ? QString() : mensagem;
}

QString TThreadLeitura::GetValueAplipack() {
  const QString mensagem = esperarMensagemNova();
  if (mensagem.isEmpty()) return {};  // stopped while waiting
  Monitoragem(QStringLiteral("Retorno PLC: ") + mensagem);
  vControleValor = mensagem;
  if (peripherals::aplipackNaoLido(mensagem)) {
    vERRO = erros::ERROR_0023;
    return {};
  }

  // A message whose fields do not decode is an unreadable box, stored as it came: noise on the
  // line must not stop it.
  peripherals::MensagemAplipack m;
  try {
    m = peripherals::decomporAplipack(mensagem);
  } catch (const std::invalid_argument&) {
    vERRO = erros::ERROR_0001;
    return mensagem;
  }
  if (m.idAlfa.isEmpty() || m.idAlfa == QString(m.idAlfa.size(), QLatin1Char('0')) ||
      !pa::numeroDoTextoOpcional(m.codigoProduto)) {
    vERRO = erros::ERROR_0001;
    return mensagem;
  }
  if (m.gramas.isEmpty() || pa::numeroDoTexto(m.gramas) <= 0) vERRO = erros::ERROR_0002;

  QString idPreEtiqueta;
  if (vERRO.isEmpty()) {
    Q_Aux->setSql(sql::kPreEtiquetaPorIdAlfa);
    Q_Aux->setParam(QStringLiteral("vIdAlfanumerico"), m.idAlfa);
    Q_Aux->open();
    if (Q_Aux->eof()) {
      vERRO = erros::ERROR_0004;
    } else {
      idPreEtiqueta = Q_Aux->field(QStringLiteral("id_pre_etiqueta")).asString();
      vLinhaProducao = Q_Aux->field(QStringLiteral("id_linha_producao")).asInteger();
    }
    Q_Aux->close();
  }
  if (vERRO.isEmpty()) {
    abreLinhaProducao(vLinhaProducao);
    if (Q_LinhaProducao->eof()) vERRO = erros::ERROR_0014;
    else vImprimiEtiquetaErro = Q_LinhaProducao->field(QStringLiteral("imprime_etiqueta_erro")).asInteger();
  }
  if (!vERRO.isEmpty()) return {};
  return peripherals::montarLeituraAplipack(m, idPreEtiqueta);
}

void TThreadLeitura::abreLinhaProducao(qint64 idLinha) {
  Q_LinhaProducao->setParam(QStringLiteral("id_linha_producao"), QVariant(qlonglong(idLinha)));
  Q_LinhaProducao->open();
}

}  // namespace pa::production

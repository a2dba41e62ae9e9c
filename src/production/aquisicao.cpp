// Acquisition of one box's reading from the line's conveyor link (worker thread). The waits
// block on the window's receive slots and wake at once on new text or on a stop request.
#include "peripherals/conveyor_messages.h"
#include "peripherals/receive_slots.h"
#include "production/erros_producao.h"
#include "production/sql_producao.h"
#include "production/tthread_leitura.h"

namespace pa::production {

using peripherals::Slot;

QString TThreadLeitura::GetValue() {
  vERRO.clear();
  Monitoragem(QStringLiteral("Inicio GetValue"));
  if (vEsteira == QLatin1String("Torfresma")) return GetValueTorfresma();
  if (vEsteira == QLatin1String("Aplipack")) return GetValueAplipack();
  return {};
}

QString TThreadLeitura::esperarMensagemNova(peripherals::Slot slot, const std::function<void(QString&)>& aoOlhar) {
  QString& controle = janela_.controleValor();
  QString mensagem;
  janela_.canais().waitFor(
      slot, [this] { return Terminated(); },
      [&](QString& texto) {
        const QString t = texto.trimmed();  // before aoOlhar, which may clear the slot
        if (aoOlhar) aoOlhar(texto);
        if (!t.isEmpty() && t != controle) {
          mensagem = t;
          return true;
        }
        return false;
      });
  return mensagem;
}

QString TThreadLeitura::GetValueTorfresma() {
  QString& controle = janela_.controleValor();
  const QString mensagem = esperarMensagemNova(Slot::ServerAutomatizacao, [&](QString& slot) {
    if (const int codigo = peripherals::codigoErroTorfresma(slot.trimmed())) {
      vERRO = mensagemDoCodigo(codigo);
      // Taken once: the same error word must arrive again to count again. The text just seen
      // still ends this wait, as it now differs from the cleared control value.
      controle.clear();
      slot.clear();
    }
  });
  if (mensagem.isEmpty()) return {};  // stopped while waiting
  const QString resultado = mensagem == FStringAnterior ? QString() : mensagem;
  controle = mensagem;
  Monitoragem(QStringLiteral("FStringAnterior   = ") + FStringAnterior);
  Monitoragem(QStringLiteral("String Lida Atual = ") + mensagem);
  return resultado;
}

QString TThreadLeitura::GetValueAplipack() {
  QString& controle = janela_.controleValor();
  const QString mensagem = esperarMensagemNova(Slot::ClientAutomatizacao);
  if (mensagem.isEmpty()) return {};  // stopped while waiting
  Monitoragem(QStringLiteral("Retorno PLC: ") + mensagem);
  controle = mensagem;
  if (peripherals::aplipackNaoLido(mensagem)) {
    vERRO = erros::ERROR_0023;
    return {};
  }

  const peripherals::MensagemAplipack m = peripherals::decomporAplipack(mensagem);
  if (m.idAlfa.isEmpty() || m.idAlfa == QLatin1String("000000")) vERRO = erros::ERROR_0001;
  else if (m.gramas.isEmpty() || m.gramas == QLatin1String("00000") || m.gramas == QLatin1String("000000"))
    vERRO = erros::ERROR_0002;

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

// One box, from its reading to its outcome (worker thread).
#include "peripherals/codepage.h"
#include "peripherals/conveyor_messages.h"
#include "production/erros_producao.h"
#include "production/rules/leitura_caixa.h"
#include "production/registration/registro_falha.h"
#include "production/registration/registro_producao.h"
#include "production/sql_producao.h"
#include "production/worker/tthread_leitura.h"

#include <stdexcept>

namespace pa::production {

void TThreadLeitura::cicloCaixa() {
  LimpaVariaveis();
  FRetorno = GetValue();
  // Its controller has given up on this reading and moved on to the next box: whatever is done
  // with it now would be answered to another box.
  if ((!FRetorno.isEmpty() || !vERRO.isEmpty()) && prazoVencido()) vERRO = kLeituraExpirada;

  if (!FRetorno.isEmpty()) {
    Monitoragem(QStringLiteral("Valor Retorno GetValue(PLC) valido: ") + FRetorno);
    fonte_->Sincronizar();

    if (vERRO.isEmpty()) {
      // Letters where digits belong (a stray fragment, noise) make an unreadable box, not a fault:
      // the line goes on with the next one.
      try {
        FCodigoProduto = leitura::normalizaCodigoProduto(leitura::codigoProduto(FRetorno));
      } catch (const std::invalid_argument&) {
        FCodigoProduto.clear();
      }
      if (FCodigoProduto.isEmpty() || FCodigoProduto == QLatin1String("0")) vERRO = erros::ERROR_0001;
    }
    if (vERRO.isEmpty()) {
      FNumeroCaixa = leitura::numeroCaixa(FRetorno);
      if (!leitura::preEtiquetaLegivel(FNumeroCaixa)) vERRO = erros::ERROR_0001;
    }
    if (vERRO.isEmpty()) {
      Q_Aux->setSql(sql::kPreEtiquetaUtilizada);
      Q_Aux->setParam(QStringLiteral("id_pre_etiqueta"), peripherals::TextoParaNumero(FNumeroCaixa, 0));
      Q_Aux->open();
      const bool utilizada = !Q_Aux->eof();
      Q_Aux->close();
      // A box registered without its label gets it now instead of being refused, unless its
      // controller has given up on it: the label would come out with no box under it.
      if (utilizada && prazoVencido()) vERRO = kLeituraExpirada;
      else if (utilizada && !reimprimeEtiquetaPendente()) vERRO = erros::ERROR_0005;
    }
    // A reprinted box was registered before: its rules and registration are behind it.
    if (!etiquetaReimpressa_) {
      if (vERRO.isEmpty()) verificaPreEtiqueta();
      if (vERRO.isEmpty()) {
        FPeso = leitura::peso(FRetorno);
        const auto kg = leitura::pesoEmKg(FPeso);
        Peso_Gravar = kg.value_or(0.0);
        if (!kg || Peso_Gravar <= 0) vERRO = erros::ERROR_0002;
      }
      if (vERRO.isEmpty()) {
        FPecas = leitura::pecas(FRetorno);
        if (leitura::faltaQuantidadePecas(fonte_->perfil(), FPecas)) vERRO = erros::ERROR_0010;
      }
      if (vERRO.isEmpty()) ordemDaCaixa();
      // The lot rules write the pre-label into its lot; a box given up on must not get that far.
      if (vERRO.isEmpty() && prazoVencido()) vERRO = kLeituraExpirada;
      if (vERRO.isEmpty()) regrasDaCaixa();
      if (vERRO.isEmpty()) registroCaixa();
    }
    if (vERRO.isEmpty()) {
      // The answer goes once the box is committed and its label printed: a box whose label
      // failed gets only its error answer.
      fonte_->responder(QStringLiteral("200: Transação OK"));
      fonte_->Aguardando();
      janela_.postarAtualizar();
    }
  }

  if (!vERRO.isEmpty()) caminhoErro();
  if (!encerrarAposErro_.isEmpty()) {
    // The equipment link is gone for good; the line stops and says why, as after a fault.
    janela_.marcarErroThread(true, janela_.reiniciaMarcado());
    janela_.postarFalha(vERRO + QStringLiteral(" - ") + encerrarAposErro_);
    Terminate();
  }
}

void TThreadLeitura::verificaPreEtiqueta() {
  Q_Aux->setSql(sql::kPreEtiquetaComEmpresa);
  Q_Aux->setParam(QStringLiteral("id_pre_etiqueta"), peripherals::TextoParaNumero(FNumeroCaixa, 0));
  Q_Aux->open();
  if (Q_Aux->eof()) {
    vERRO = erros::ERROR_0004;
    Q_Aux->close();
    return;
  }
  vLinhaProducao = Q_Aux->field(QStringLiteral("id_linha_producao")).asInteger();
  codigoEmpresaPreEtiqueta = Q_Aux->value(QStringLiteral("codigo_empresa"));
  const bool amostraPendente = Q_Aux->field(QStringLiteral("amostra")).asString() == QLatin1String("S") &&
                               Q_Aux->field(QStringLiteral("data_coleta_amostra")).isNull();
  Q_Aux->close();

  abreLinhaProducao(vLinhaProducao);
  if (Q_LinhaProducao->eof()) vERRO = erros::ERROR_0014;
  else vImprimiEtiquetaErro = Q_LinhaProducao->field(QStringLiteral("imprime_etiqueta_erro")).asInteger();
  // A sample still owed outranks the line check: the box must go to the sampling table first.
  if (amostraPendente) vERRO = erros::ERROR_0018;
}

void TThreadLeitura::caminhoErro() {
  // Rejected or failed, a box that is not registered and whose controller has given up on it
  // gets the one row that says so; a registered box keeps its rows and only goes unanswered.
  if (vIdLoteEntrada <= 0 && prazoVencido()) vERRO = kLeituraExpirada;
  if (vERRO == kLeituraExpirada) {
    leituraExpirada();
    return;
  }
  const QString idErro = inserirRegistroErro(vERRO);
  // A PLC that cannot be read is not a box: no label for it.
  const bool falhaPLC = vERRO == erros::ERROR_9996 || vERRO == erros::ERROR_9997;
  if (vImprimiEtiquetaErro == 1 && !falhaPLC) ImpressaoErro(1, idioma_padrao, idErro);
  fonte_->responder(QStringLiteral("400: ") + vERRO);
  fonte_->Aguardando();
  janela_.postarAtualizar();
}

void TThreadLeitura::leituraExpirada() {
  // Sent again, the reading is a box still to be done, not a repeat to be answered.
  fonte_->esquecerLeitura();
  Monitoragem(kLeituraExpirada + QStringLiteral(": ") + FRetorno);
  inserirRegistroErro(vERRO);
  fonte_->Aguardando();
  janela_.postarAtualizar();
}

QString TThreadLeitura::inserirRegistroErro(const QString& mensagem) {
  RegistroProducao r;
  qint64 linha = vLinhaProducao;
  if (linha == 0) linha = contexto_.linha.field(QStringLiteral("id_linha_producao")).asInteger();
  r.idLinhaProducao = QVariant(qlonglong(linha));
  if (vERRO != erros::ERROR_0004) r.idPreEtiqueta = leitura::preEtiquetaParaRegistro(FRetorno);
  if (vIdLoteEntrada > 0) r.idLoteEntrada = vIdLoteEntrada;
  if (data_producao) r.dataProducao = QVariant::fromValue(*data_producao);
  r.stringPlc = FRetorno;
  r.mensagemErro = mensagem;
  if (!numero_op.isEmpty()) r.idTabelaPcp = numero_op;
  return QString::number(inserirProducaoAutomatica(*Q_Aux, *Q_InsereProducao_Automatica, r));
}

void TThreadLeitura::caminhoFalha(const QString& mensagem) {
  try {
    Monitoragem(QStringLiteral("ERRO: \"except on E : Exception do\"") + mensagem);
    janela_.marcarErroThread(true, janela_.reiniciaMarcado());
    // The controller is waiting for this box's answer: without one it would hold the box on the
    // line. It goes out before the link closes at the end of the run.
    fonte_->responder(QStringLiteral("400: ") + erros::ERROR_9999);
    const QString texto = textoFalha(mensagem);
    janela_.postarFalha(texto);
    RegistroProducao r;
    r.idLinhaProducao = QVariant(qlonglong(vLinhaProducao));
    r.idPreEtiqueta = leitura::preEtiquetaParaRegistro(FRetorno);
    if (vIdLoteEntrada > 0) r.idLoteEntrada = vIdLoteEntrada;
    if (data_producao) r.dataProducao = QVariant::fromValue(*data_producao);
    r.stringPlc = FRetorno;
    r.mensagemErro = texto;
    if (!numero_op.isEmpty()) r.idTabelaPcp = numero_op;
    if (!gravarRegistroFalha(conexao_, r)) Monitoragem(QStringLiteral("Registro da falha aguarda a sessão com o banco de dados"));
    janela_.postarAtualizar();
  } catch (const std::exception& e) {
    // A failure inside the fault path still ends the run; say what it was.
    Monitoragem(QStringLiteral("ERRO: ") + QString::fromUtf8(e.what()));
  }
}

QString TThreadLeitura::textoFalha(const QString& falha) const {
  // The box's own error when it had one, else the general error, and in both cases what went
  // wrong: the row and the status line must tell the plant why the line stopped.
  return (vERRO.isEmpty() ? erros::ERROR_9999 : vERRO) + QStringLiteral(" - ") + falha;
}

bool TThreadLeitura::prazoVencido() const { return prazo_ && contexto_.link.now() > *prazo_; }

}  // namespace pa::production

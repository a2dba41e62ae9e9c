// One box, from its reading to its outcome (worker thread).
#include "production/erros_producao.h"
#include "production/registration/completa_caixa.h"
#include "production/registration/registro_erro.h"
#include "production/registration/registro_falha.h"
#include "production/rules/decodifica_caixa.h"
#include "production/rules/pre_etiqueta.h"
#include "production/worker/passos_caixa.h"
#include "production/worker/tthread_leitura.h"

namespace pa::production {

bool TThreadLeitura::cicloCaixa() {
  Caixa c;
  try {
    Monitoragem(QStringLiteral("Inicio GetValue"));
    c = Caixa(fonte_->proximaLeitura(), fonte_->perfil());
    // The box counts on the line its source looked its pre-label up on, else (none found, or one
    // the station may not run) on the station's: its error label needs a line that names a layout.
    const db::Registro lida = c.vLinhaProducao != 0 ? db::Registro::daLinhaAtual(*Q_LinhaProducao) : db::Registro{};
    c.linha = lida.isEmpty() ? contexto_.linha : lida;
    c.vImprimiEtiquetaErro = c.linha.field(QStringLiteral("imprime_etiqueta_erro")).asInteger();
    // Its controller has given up on this reading and moved on to the next box: whatever is done
    // with it now would be answered to another box.
    if ((!c.FRetorno().isEmpty() || !c.aceita()) && c.leitura.prazo.vencido()) c.vERRO = kLeituraExpirada;

    if (!c.FRetorno().isEmpty()) {
      Monitoragem(QStringLiteral("Valor Retorno GetValue(PLC) valido: ") + c.FRetorno());
      fonte_->Sincronizar();

      if (c.aceita()) decodificaProduto(c);
      if (c.aceita()) decodificaPreEtiqueta(c);
      if (c.aceita()) preEtiquetaUtilizadaOuCompletada(c);
      // A completed box was registered before: its rules and registration are behind it.
      if (!c.registradaAntes()) {
        if (c.aceita()) verificaPreEtiqueta(c, *Q_Aux, *Q_LinhaProducao);
        if (c.aceita()) decodificaPeso(c);
        if (c.aceita()) decodificaPecas(c);
        if (c.aceita()) ordemDaCaixa(c);
        // The lot rules write the pre-label into its lot; a box given up on must not get that far.
        if (c.aceita() && c.leitura.prazo.vencido()) c.vERRO = kLeituraExpirada;
        if (c.aceita()) regrasDaCaixa(c);
        if (c.aceita()) passos_->registro.registroCaixa(c);
      }
      if (c.aceita()) {
        // The answer goes once the box is committed and its label printed: a box whose label
        // failed gets only its error answer. Once it went out the box owes nothing more.
        if (fonte_->responder(kRespostaOk)) passos_->conclusao.respostaEnviada(c.vIdLoteEntrada);
        fonte_->Aguardando();
        janela_.postarAtualizar();
      }
    }

    if (!c.aceita()) caminhoErro(c);
    // The box's statements and label went through: what they showed of the equipment, once per box.
    if (!c.leitura.vazia()) janela_.postarSaude(Equipamento::Banco, SinalSaude::respondeu());
    if (c.impressora) {
      janela_.postarSaude(Equipamento::Impressora, *c.impressora);
      if (const QString parar = falhasImpressora_.contar(*c.impressora); !parar.isEmpty()) {
        // The line stops and says why, as after a fault; it waits for the operator to see to the
        // printer: started again by itself, it would only register more boxes without labels.
        janela_.marcarErroThread(true, false);
        janela_.postarFalha(c.vERRO + QStringLiteral(" - ") + parar);
        Terminate();
      }
    }
  } catch (const std::exception& e) {
    caminhoFalha(c, QString::fromUtf8(e.what()));
    return false;
  } catch (...) {
    caminhoFalha(c, QStringLiteral("Erro desconhecido"));
    return false;
  }
  if (!c.leitura.encerrarLinha.isEmpty()) {
    // The equipment link is gone for good; the line stops and says why, as after a fault.
    janela_.marcarErroThread(true, janela_.reiniciaMarcado());
    janela_.postarFalha(c.vERRO + QStringLiteral(" - ") + c.leitura.encerrarLinha);
    Terminate();
  }
  return true;
}

void TThreadLeitura::preEtiquetaUtilizadaOuCompletada(Caixa& c) {
  if (!preEtiquetaUtilizada(*Q_Aux, c)) return;
  // A registered box that still owes its label or its answer gets them now instead of being
  // refused, unless its controller has given up on it: the label would come out with no box
  // under it.
  if (c.leitura.prazo.vencido()) c.vERRO = kLeituraExpirada;
  else if (!completaCaixa(c, passos_->registro, passos_->conclusao, *Q_LinhaProducao)) c.vERRO = erros::ERROR_0005;
}

void TThreadLeitura::ordemDaCaixa(Caixa& c) {
  passos_->ordem.ordemDaCaixa(c);
  if (!c.aceita()) return;
  passos_->pesos.CalculaTara(c);
  passos_->ordem.controlePecaDestino(c);
}

void TThreadLeitura::regrasDaCaixa(Caixa& c) {
  if (c.aceita()) regraPecas(c);
  if (c.aceita()) regraPesos(c);
  if (c.aceita()) passos_->pesos.regraRastreabilidadePecas(c);
  if (c.aceita()) passos_->lotes.separacaoLote(c);
}

void TThreadLeitura::caminhoErro(Caixa& c) {
  // Rejected or failed, a box that is not registered and whose controller has given up on it
  // gets the one row that says so; a registered box keeps its rows and only goes unanswered.
  if (c.vIdLoteEntrada <= 0 && c.leitura.prazo.vencido()) c.vERRO = kLeituraExpirada;
  if (c.vERRO == kLeituraExpirada) {
    leituraExpirada(c);
    return;
  }
  const qint64 linhaEstacao = contexto_.linha.field(QStringLiteral("id_linha_producao")).asInteger();
  const QString idErro = production::inserirRegistroErro(passos_->log, c, linhaEstacao, c.vERRO);
  if (c.leitura.incompleta) {
    // A piece of a message belongs to no box anyone can name: no label, no answer.
    Monitoragem(QStringLiteral("Mensagem incompleta, sem resposta: ") + c.FRetorno());
    fonte_->Aguardando();
    janela_.postarAtualizar();
    return;
  }
  // A PLC that cannot be read is not a box: no label for it.
  const bool falhaPLC = c.vERRO == erros::ERROR_9996 || c.vERRO == erros::ERROR_9997;
  // Nor after the printer refused the box's own label: an error label would go the same way
  // (templates print to the same port), and could hold the answer up to the printer's time-out.
  const bool impressoraRecusou = c.impressora && c.impressora->tipo == SinalSaude::Tipo::Falhou;
  if (c.vImprimiEtiquetaErro == 1 && !falhaPLC && !impressoraRecusou)
    passos_->registro.ImpressaoErro(c, 1, c.ordem.idioma_padrao, idErro);
  // A controller that waits for its answer and did not get this one (the error label's pause can
  // carry the box past its deadline) was told nothing: the row must not say it was refused.
  if (!fonte_->responder(QStringLiteral("400: ") + c.vERRO) && c.fonte.respondeCaixa)
    passos_->log.marcarSemResposta(idErro.toLongLong(), kLeituraExpirada + QStringLiteral(" - ") + c.vERRO);
  fonte_->Aguardando();
  janela_.postarAtualizar();
}

void TThreadLeitura::leituraExpirada(const Caixa& c) {
  // Sent again, the reading is a box still to be done, not a repeat to be answered.
  fonte_->esquecerLeitura();
  Monitoragem(kLeituraExpirada + QStringLiteral(": ") + c.FRetorno());
  const qint64 linhaEstacao = contexto_.linha.field(QStringLiteral("id_linha_producao")).asInteger();
  production::inserirRegistroErro(passos_->log, c, linhaEstacao, c.vERRO);
  fonte_->Aguardando();
  janela_.postarAtualizar();
}

void TThreadLeitura::caminhoFalha(const Caixa& c, const QString& mensagem) {
  try {
    Monitoragem(QStringLiteral("ERRO: \"except on E : Exception do\"") + mensagem);
    janela_.marcarErroThread(true, janela_.reiniciaMarcado());
    // The controller is waiting for this box's answer: without one it would hold the box on the
    // line. It goes out before the link closes at the end of the run.
    fonte_->responder(QStringLiteral("400: ") + erros::ERROR_9999);
    const QString texto = textoFalha(c, mensagem);
    janela_.postarFalha(texto);
    if (!gravarRegistroFalha(conexao_, registroDaCaixa(c, texto)))
      Monitoragem(QStringLiteral("Registro da falha aguarda a sessão com o banco de dados"));
    janela_.postarAtualizar();
  } catch (const std::exception& e) {
    // A failure inside the fault path still ends the run; say what it was.
    Monitoragem(QStringLiteral("ERRO: ") + QString::fromUtf8(e.what()));
  }
}

QString TThreadLeitura::textoFalha(const Caixa& c, const QString& falha) {
  // The box's own error when it had one, else the general error, and in both cases what went
  // wrong: the row and the status line must tell the plant why the line stopped.
  return (c.vERRO.isEmpty() ? erros::ERROR_9999 : c.vERRO) + QStringLiteral(" - ") + falha;
}

}  // namespace pa::production

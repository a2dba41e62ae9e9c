#pragma once

#include "db/query.h"

#include <QString>
#include <QVariant>

namespace pa::production {

// One automatic-production row: the outcome of one box (or of the worker itself). Null members
// are written as SQL nulls.
struct RegistroProducao {
  QVariant idLinhaProducao;
  QVariant idPreEtiqueta;
  QVariant idLoteEntrada;
  QVariant dataProducao;  // pa::DataHora or null
  QString stringPlc;
  QString mensagemErro;
  QVariant idTabelaPcp;
};

// The outcome of a reading whose controller had given up on it before its box was registered:
// it is neither registered nor answered.
inline const QString kLeituraExpirada = QStringLiteral("Leitura expirada sem resposta");

// Takes the next id through aux, inserts the row through insere, and returns the id.
qint64 inserirProducaoAutomatica(db::Query& aux, db::Query& insere, const RegistroProducao& r);
// The two steps on their own: the next id from the sequence, and the insert with a given id.
qint64 proximoIdProducaoAutomatica(db::Query& aux);
void inserirProducaoAutomatica(db::Query& insere, qint64 id, const RegistroProducao& r);

// The worker's log of outcomes: its two statements kept prepared from one box to the next.
class LogProducao {
public:
  explicit LogProducao(db::Connection& conexao);
  qint64 inserir(const RegistroProducao& r) { return inserirProducaoAutomatica(Q_Aux, Q_InsereProducao_Automatica, r); }
  // A refusal row whose answer could not go out after all: it says the reading went unanswered.
  void marcarSemResposta(qint64 id, const QString& mensagem);

private:
  db::Query Q_Aux;
  db::Query Q_InsereProducao_Automatica;
  db::Query semResposta_;
};

}  // namespace pa::production

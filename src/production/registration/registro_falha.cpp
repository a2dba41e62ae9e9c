/*
 * Writes a fault row now or, if the session is lost, hands the same attempt to the connection to
 * run once it is restored. Both attempts go through gravar and share one RegistroFalha. Its id and
 * flag tell the second attempt how far the first one got.
 */
#include "production/registration/registro_falha.h"

#include "db/query.h"

#include <memory>

namespace pa::production {
namespace {

struct RegistroFalha {
  RegistroProducao registro;
  qint64 id = 0;               // 0 until the sequence gave one
  bool talvezGravado = false;  // its insert was sent: it may have committed
};

bool existe(db::Connection& conexao, qint64 id) {
  db::Query q(conexao, QStringLiteral(
      "select 1 from tovra_pcp.producao_automatica where id_producao_automatica = :id_producao_automatica"));
  q.setParam(QStringLiteral("id_producao_automatica"), QVariant(id));
  q.open();
  return !q.eof();
}

void gravar(db::Connection& conexao, RegistroFalha& f) {
  if (f.talvezGravado && existe(conexao, f.id)) return;
  // An id drawn before the loss is reused, so the lookup and the insert name the same row.
  if (f.id == 0) {
    db::Query aux(conexao);
    f.id = proximoIdProducaoAutomatica(aux);
  }
  db::Query insere(conexao);
  // Set before sending: if the insert throws, the next attempt must know to look first.
  f.talvezGravado = true;
  inserirProducaoAutomatica(insere, f.id, f.registro);
}

}  // namespace

bool gravarRegistroFalha(db::Connection& conexao, const RegistroProducao& registro) {
  // Shared with the deferred call, which runs after this function has returned.
  auto falha = std::make_shared<RegistroFalha>();
  falha->registro = registro;
  try {
    gravar(conexao, *falha);
    return true;
  } catch (const db::SessaoPerdida&) {
    conexao.adiarAteRestabelecer([falha](db::Connection& c) { gravar(c, *falha); });
    return false;
  }
}

}  // namespace pa::production

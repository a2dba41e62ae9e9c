#pragma once

#include "production/ambiente_caixa.h"
#include "production/registration/conclusao_caixa.h"
#include "production/registration/registro_caixa.h"
#include "production/registration/registro_producao.h"
#include "production/rules/lotes.h"
#include "production/rules/ordem_producao.h"
#include "production/rules/pesos.h"

namespace pa::production {

// The units the box cycle runs, each with its prepared queries; made with the worker's queries
// and freed with them. Nothing of a box stays here.
struct PassosCaixa {
  PassosCaixa(db::Connection& conexao, const ContextoLinha& contexto, std::function<void(const QString&)> monitoragem)
      : ambiente{conexao, contexto, std::move(monitoragem)}, log(conexao), ordem(ambiente), pesos(ambiente), lotes(ambiente),
        conclusao(ambiente), registro(ambiente, log, conclusao) {}
  PassosCaixa(const PassosCaixa&) = delete;
  PassosCaixa& operator=(const PassosCaixa&) = delete;

  AmbienteCaixa ambiente;
  LogProducao log;
  OrdemProducao ordem;
  Pesos pesos;
  Lotes lotes;
  ConclusaoCaixa conclusao;
  RegistroCaixa registro;
};

}  // namespace pa::production

#pragma once

#include "core/data_hora.h"

#include <QString>
#include <QVariant>

#include <functional>

namespace pa::labels {

// A label request: what the requester knows of the box, copied into the label job. Starts all
// zero, false, empty or null (a null QVariant is an unassigned nullable value).
struct TEtiqueta {
  int iteracaoEtiquetas = 0;        // copy being printed, set by the job
  bool usaSpoolImpressora = false;  // label files through the spooler (no print lock) or the port
  int qtdEtiquetas = 0;             // copies; 0 or less means 1
  double sequencialProduto = 0;
  QString codigoProduto;
  QString portaImpressora;
  int qtdPC = 0;
  double taraEmbalagem = 0;
  double taraCaixa = 0;
  double pesoLiquido = 0;
  double pesoBruto = 0;
  DataHora dataProducao;
  DataHora dataImpressa;
  QVariant dataValidade;            // DataHora or null: a box without one shows none
  QVariant dataAbate;               // DataHora or null
  QString numeroCaixa;              // "ISENTO" (any case): the box has none
  double numeroLote = 0;
  QVariant idTabelaPcp;
  QVariant idItemTabelaPcp;
  QString cracha;
  QVariant idCarcacaPesagem;
  QVariant idLoteEntrada;
  int banda = 0;
  double idLinhaProducao = 0;       // 0: none
  QVariant codigoEmpresa;
  QVariant idIdioma;
  double idLayoutImpressao = 0;
  QString codigoFabricaCodBar;
  QVariant codigoCliente;
  QVariant codigoProdutoSimilar;
  QVariant sequencialProdutoSimilar;
  QVariant idPallet;
  QVariant idGancheira;
  QString rastreabilidade;
  // Whether the label is no longer wanted (its box's answer deadline has passed): asked right
  // before each copy goes to the printer, on the job's thread; empty: always wanted.
  std::function<bool()> vencida;
};

}  // namespace pa::labels

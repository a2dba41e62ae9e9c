#pragma once

#include "core/data_hora.h"
#include "db/registro.h"
#include "production/rules/regras_caixa.h"
#include "production/saude_equipamentos.h"
#include "production/sources/leitura.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

namespace pa::production {

class TravaCaixa;

// The production order and item a box is made under, with the rows they were read from (step 12).
struct OrdemCaixa {
  QString Operacao;  // the process type of the box's line
  QString v_origem;  // the process type again, as the origin rules compare it
  QString Origem;    // the product origin the detail row is read with
  QString numero_op;  // the order as text, for the log rows
  double idTabelaPcp = 0;      // the order (ORDEM_PRODUCAO of the detail query)
  double idItemTabelaPcp = 0;  // its item (ID_ITEM_TABELA_PCP of the detail query)
  QString FSequencialProduto;
  db::Registro parametros;       // Q_Parametros: the company's parameters with the server's time
  db::Registro ordemProducao;    // Q_OrdemProducao: the first candidate order with its item
  db::Registro detalhesProduto;  // Q_DetalhesProduto: the product under that item; empty when none
  DataHora diaProducaoCaixa;     // the production day, from one server time stamp
  double vIdProcesso = 0, idioma_padrao = 0, parametro_lote = 0;
  QString numero_lote, sexo;
  double peca_minima = 0, peca_maxima = 0, peso_minimo = 0, peso_maximo = 0;
  double tipo_movimento = 0, codigo_almoxarifado = 0;
  bool utilizaControlePC = false;
};

struct DatasCaixa {
  std::optional<DataHora> data_producao, data_Validade, data_abate, data_impressa;
  DataHora p_data;  // the production date without its time
};

// One box in flight: made fresh from its reading and handed from step to step; nothing of it
// outlives its box. A step fills its part or sets the outcome (vERRO); the next runs only while
// the outcome is empty.
struct Caixa {
  Caixa() = default;
  Caixa(Leitura lida, PerfilFonte perfil) : leitura(std::move(lida)), fonte(perfil), vERRO(leitura.erro),
                                            vLinhaProducao(leitura.idLinhaProducao) {}

  const QString& FRetorno() const { return leitura.texto; }
  bool aceita() const { return vERRO.isEmpty(); }

  Leitura leitura;
  PerfilFonte fonte;
  QString vERRO;

  // the reading decoded
  QString FCodigoProduto, FNumeroCaixa, FPecas, FPeso;
  double Peso_Gravar = 0;  // the gross weight read, then the net weight the box is recorded with

  // the pre-label's line (the station's until the pre-label names its own) and company
  qint64 vLinhaProducao = 0;
  db::Registro linha;  // Q_LinhaProducao
  qint64 vImprimiEtiquetaErro = 0;
  QVariant codigoEmpresaPreEtiqueta;

  OrdemCaixa ordem;
  DatasCaixa datas;
  regras::Tara tara;
  double vPesoPadraoReal = 0;  // the net weight as weighed when the standard weight replaced it

  // the registration
  double vIdLoteEntrada = 0;  // the committed box record; 0 until then
  QString numeroCaixa;
  // This reading completed a box registered before (its rules and registration are behind it):
  // it printed the box's missing label, or told its controller the "200" it never heard.
  bool etiquetaReimpressa = false;
  bool respostaReenviada = false;
  bool registradaAntes() const { return etiquetaReimpressa || respostaReenviada; }
  // While this station settles what the registered box owes (its label, its answer), no other
  // takes the box for one that owes them: held until the box's value is gone.
  std::shared_ptr<TravaCaixa> trava;
  // What the box's label showed of the printer: it took the label, or refused it and why; nothing
  // when no label reached the printer's turn (none was made, or it could not be made).
  std::optional<SinalSaude> impressora;
};

}  // namespace pa::production

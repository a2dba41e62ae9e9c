// A registered box read again completes what it still owes: its label, its answer (worker thread).
//
// What a box owes is in its end-of-box record, written with the box and settled after the fact:
// being rows, it is seen by every station and survives any restart, and the ERP's box record
// needs no new column.
#include "production/registration/completa_caixa.h"

#include "core/formato.h"
#include "labels/etiqueta.h"
#include "production/erros_producao.h"
#include "production/rules/leitura_caixa.h"
#include "production/rules/pre_etiqueta.h"
#include "production/rules/regras_caixa.h"
#include "production/registration/registro_producao.h"
#include "production/registration/trava_caixa.h"

namespace pa::production {

namespace {

const QString kEtiquetaReimpressa = QStringLiteral("Etiqueta Reimpressa");
const QString kRespostaReenviada = QStringLiteral("Resposta Reenviada");

// What the box's label shows, from its record as it was registered.
const QString& sqlEtiquetaDaCaixa() {
  static const QString s = QStringLiteral(
      "select le.numero_caixa, le.data_producao, le.data_validade, le.peso, le.quantidade, le.tara_embalagem\n"
      "     , le.tara_caixa, le.id_idioma, le.id_tabela_pcp, le.id_item_tabela_pcp, le.id_linha_producao\n"
      "     , le.sequencial_produto, le.origem, p.codigo_produto, pl.numero_lote, i.data_abate data_abate_item\n"
      "     , case when coalesce(emb.utiliza_embalagem_plastica, 0) = 1 then coalesce(le.tara_caixa, 0) else 0 end tara_agregada\n"
      "     , coalesce(pr.informar_layout_reprocesso, 0) informar_layout_reprocesso\n"
      "  from tovra_pcp.lote_entrada le\n"
      "  join tovra_ven.produto p on p.sequencial_produto = le.sequencial_produto\n"
      "  left join tovra_ven.embalagem emb on emb.id_embalagem = p.id_embalagem\n"
      "  left join tovra_pcp.parametro_lote pl on pl.id_parametro_lote = le.id_parametro_lote\n"
      "  left join tovra_pcp.item_tabela_pcp i on i.id_item_tabela_pcp = le.id_item_tabela_pcp\n"
      "  left join tovra_pcp.linha_producao lp on lp.id_linha_producao = le.id_linha_producao\n"
      "  left join tovra_pcp.parametros pr on pr.codigo_empresa = lp.codigo_empresa\n"
      " where le.id_lote_entrada = :id_lote_entrada");
  return s;
}

QVariant dataOuNulo(const db::Field& f) { return f.isNull() ? QVariant() : QVariant::fromValue(f.asDataHora()); }

}  // namespace

bool completaCaixa(Caixa& c, RegistroCaixa& registro, ConclusaoCaixa& conclusao, db::Query& Q_LinhaProducao) {
  db::Connection& conexao = Q_LinhaProducao.connection();
  const std::optional<Pendencia> vista = conclusao.pendencia(c.FNumeroCaixa);
  if (!vista) return false;
  auto trava = std::make_shared<TravaCaixa>(conexao, vista->idLoteEntrada);
  if (!trava->obtida()) return false;
  // Looked at again under the lock: another station may have completed it since.
  const std::optional<Pendencia> devida = conclusao.pendencia(c.FNumeroCaixa);
  if (!devida || devida->idLoteEntrada != vista->idLoteEntrada) return false;

  db::Query le(conexao, sqlEtiquetaDaCaixa());
  le.setParam(QStringLiteral("id_lote_entrada"), devida->idLoteEntrada);
  le.open();
  if (le.eof()) return false;
  const auto f = [&](const char* coluna) { return le.field(QString::fromLatin1(coluna)); };

  // The box's own line, order and date, for its label and for the rows of this reading.
  c.trava = std::move(trava);
  c.vIdLoteEntrada = devida->idLoteEntrada;
  std::optional<DataHora>& data_producao = c.datas.data_producao;
  data_producao = f("data_producao").isNull() ? std::nullopt : std::optional<DataHora>(f("data_producao").asDataHora());
  c.ordem.numero_op = f("id_tabela_pcp").asString();
  if (!abreLinhaDaCaixa(c, Q_LinhaProducao, f("id_linha_producao").asInteger())) {
    c.vERRO = erros::ERROR_0014;
    return true;
  }
  c.ordem.Operacao = c.linha.field(QStringLiteral("tipo_processo")).asString();
  c.numeroCaixa = f("numero_caixa").asString();

  if (devida->etiqueta) {
    registro.ambiente().Monitoragem(QStringLiteral("Reimprimindo etiqueta da caixa ") + c.numeroCaixa);
    registro.imprimeEtiquetaCaixa(c, [&] {
      labels::TEtiqueta etq = registro.pedidoEtiquetaCaixa(c, 1);
      etq.dataProducao = data_producao.value_or(DataHora{});
      etq.dataImpressa = data_producao ? data_producao->soData() : DataHora{};
      etq.numeroLote = numeroDoTextoOpcional(f("numero_lote").asString().trimmed()).value_or(0.0);
      etq.pesoLiquido = f("peso").asFloat();
      etq.pesoBruto = regras::aoGrama(etq.pesoLiquido + f("tara_agregada").asFloat());
      etq.idIdioma = f("id_idioma").value();
      etq.idLayoutImpressao = registro.layoutEtiqueta(c.ordem.Operacao, f("informar_layout_reprocesso").asFloat() == 1,
                                                      f("codigo_produto").value(), f("id_tabela_pcp").value());
      etq.taraEmbalagem = f("tara_embalagem").asFloat();
      etq.taraCaixa = f("tara_caixa").asFloat();
      etq.idLinhaProducao = double(c.vLinhaProducao);
      etq.dataValidade = dataOuNulo(f("data_validade"));
      if (c.ordem.Operacao != QLatin1String("RE") && f("origem").asString() != QLatin1String("T"))
        etq.dataAbate = dataOuNulo(f("data_abate_item"));
      etq.idTabelaPcp = f("id_tabela_pcp").value();
      etq.idItemTabelaPcp = f("id_item_tabela_pcp").value();
      etq.sequencialProduto = f("sequencial_produto").asFloat();
      etq.codigoProduto = f("codigo_produto").asString();
      etq.qtdPC = int(f("quantidade").asFloat());
      return etq;
    });
    // A reprint that failed again (or came too late) leaves the box owing: the error path logs it.
    if (!c.aceita()) return true;
    c.etiquetaReimpressa = true;
  } else {
    // Labelled, and only its answer was lost: it is that box, told again.
    c.respostaReenviada = true;
  }

  // The row belongs to the station that printed or answered, under its own line, where its grid
  // shows it; a station running every line keeps the box's.
  const qint64 linhaEstacao = registro.ambiente().contexto.linha.field(QStringLiteral("id_linha_producao")).asInteger();
  RegistroProducao r;
  r.idLinhaProducao = QVariant(qlonglong(linhaEstacao != 0 ? linhaEstacao : c.vLinhaProducao));
  r.idPreEtiqueta = leitura::preEtiquetaParaRegistro(c.FRetorno());
  r.idLoteEntrada = c.vIdLoteEntrada;
  if (data_producao) r.dataProducao = QVariant::fromValue(*data_producao);
  r.stringPlc = c.FRetorno();
  r.mensagemErro = c.etiquetaReimpressa ? kEtiquetaReimpressa : kRespostaReenviada;
  if (!c.ordem.numero_op.isEmpty()) r.idTabelaPcp = c.ordem.numero_op;
  registro.log().inserir(r);
  return true;
}

}  // namespace pa::production

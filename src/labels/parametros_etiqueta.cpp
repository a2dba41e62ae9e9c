/*
 * Prints labels from layouts whose data query names its own parameters, and supplies the values
 * for them. Names found in the query are matched against one fixed set, and each value comes from
 * the label request or from a station or company lookup, paired with a type code. For a template
 * layout the pairs form a list, filled first and printed afterwards: printing checks layout and
 * parameters, binds the converted values, then expands and sends one label per row. Record layout
 * values are converted at once, and one that cannot be converted becomes null instead of stopping
 * the job.
 */
#include "labels/parametros_etiqueta.h"

#include "core/formato.h"
#include "db/named_params.h"
#include "db/query.h"
#include "labels/codificacao_layout.h"
#include "labels/configuracao.h"
#include "labels/erros.h"
#include "labels/expansao.h"
#include "labels/impressao.h"
#include "module/rotinas.h"

#include "db/value_codec.h"

#include <QMetaType>
#include <functional>


namespace pa::labels {

QString textoId(double id) { return numeroParaTexto(id); }

// DataHora is tested before the switch because it is a custom type with no QMetaType enumerator to
// use as a case. Floating values go through numeroParaTexto, so they read the same way as the ids
// from textoId.
QString valorComoTexto(const QVariant& valor) {
  if (valor.isNull() || !valor.isValid()) return {};
  if (valor.metaType() == QMetaType::fromType<DataHora>()) return dataHoraParaTexto(valor.value<DataHora>());
  switch (valor.metaType().id()) {
    case QMetaType::Double: case QMetaType::Float: return numeroParaTexto(valor.toDouble());
    default: return valor.toString();
  }
}

// Callers look these names up with a case-sensitive contains() against the upper-case set below,
// so they depend on the parser giving them in upper case. A parameter used twice in the query is
// listed once.
QStringList parametrosDoSql(const QString& sql) {
  QStringList nomes;
  for (const QString& n : db::parseNamedParams(sql).names)
    if (!nomes.contains(n)) nomes << n;
  return nomes;
}

// This order decides the order of both parameter lists, whatever order the query uses. A name
// added here also needs a branch in valorModelo, or it is bound as a null text.
const QStringList& nomesParametrosEtiqueta() {
  static const QStringList nomes = {
      QStringLiteral("ID_LOTE_ENTRADA"), QStringLiteral("NUMERO_CAIXA"), QStringLiteral("ID_IDIOMA"),
      QStringLiteral("MAQUINA"), QStringLiteral("DATA_IMPRESSA"), QStringLiteral("DATA_PRODUCAO"),
      QStringLiteral("DATA"), QStringLiteral("PESO"), QStringLiteral("NUMERO_LOTE"),
      QStringLiteral("DATA_VALIDADE"), QStringLiteral("QUANTIDADE"), QStringLiteral("CODIGO_PRODUTO"),
      QStringLiteral("TARA_CAIXA"), QStringLiteral("TARA_EMBALAGEM"), QStringLiteral("PESO_BRUTO"),
      QStringLiteral("PESO_LIQUIDO"), QStringLiteral("SEQUENCIAL_PRODUTO"), QStringLiteral("CODIGO_EMPRESA"),
      QStringLiteral("EMPRESA"), QStringLiteral("CLIENTE"), QStringLiteral("CODIGO_FABRICA"),
      QStringLiteral("PRODUTO_SIMILAR"), QStringLiteral("SEQUENCIAL_PRODUTO_SIMILAR"),
      QStringLiteral("ID_CARCACA_PESAGEM"), QStringLiteral("CRACHA"), QStringLiteral("DATA_ABATE"),
      QStringLiteral("EMPRESA_CONECTADA"), QStringLiteral("ID_PALLET"), QStringLiteral("ID_GANCHEIRA"),
      QStringLiteral("BANDA"), QStringLiteral("RASTREABILIDADE"), QStringLiteral("ID_TABELA_PCP"),
      QStringLiteral("ID_ITEM_TABELA_PCP")};
  return nomes;
}

namespace {

// The column holds a code, not a dpi figure: ImprimirLayout compares it with "1", "2" and "3".
const QString& sqlResolucaoImpressora() {
  static const QString s = QStringLiteral(
      " select B.RESOLUCAO_IMPRESSORA_ZEBRA \n"
      "   from tovra_pcp.parametro_balanca b \n"
      "  where b.codigo_empresa = :codigo_empresa \n"
      "    and b.estacao = :estacao ");
  return s;
}

// A layout whose NOVO_LAYOUT is not 1 gives no row, so the operator sees the same "não localizado"
// message as for an id that does not exist.
const QString& sqlLayoutModelo() {
  static const QString s = QStringLiteral(
      "SELECT L.SQL, L.LAYOUT_ETIQUETA, L.LAYOUT_ETIQUETA_300dpi, L.LAYOUT_ETIQUETA_600dpi \n"
      "  FROM TOVRA_VEN.LAYOUT_EXP L \n"
      " WHERE L.ID_LAYOUT_EXP = :ID_LAYOUT_EXP \n"
      "   AND L.NOVO_LAYOUT = 1 ");
  return s;
}

// Keeps the DataHora type inside the variant, which is what valorComoTexto and converter test for.
QVariant data(DataHora d) { return QVariant::fromValue(d); }

// Both sides are upper-cased, so the case in which the station was registered does not matter.
// Each call is a lookup on the connection.
QVariant maquina(db::Connection& conexao) {
  return module::BuscaValor(conexao, QStringLiteral("TOVRA_PCP.PARAMETRO_BALANCA"), QStringLiteral("ID_PARAMETRO_BALANCA"),
                            QStringLiteral("upper(ESTACAO)"), module::NomeEstacao().toUpper());
}

QVariant empresaDaLinha(db::Connection& conexao, double idLinha) {
  return module::BuscaValor(conexao, QStringLiteral("TOVRA_PCP.LINHA_PRODUCAO"), QStringLiteral("CODIGO_EMPRESA"),
                            QStringLiteral("ID_LINHA_PRODUCAO"), idLinha);
}

// Value and template type code of one parameter of the set.
std::pair<quint8, QVariant> valorModelo(db::Connection& conexao, const TEtiqueta& e, const QString& nome) {
  // These helpers only attach the type code; the value keeps whatever type it had. Conversion, and
  // any failure of it, is left to converter.
  const auto f = [](const QVariant& v) { return std::pair<quint8, QVariant>(TipoFlutuante, v); };
  const auto t = [](const QVariant& v) { return std::pair<quint8, QVariant>(TipoTexto, v); };
  const auto d = [](const QVariant& v) { return std::pair<quint8, QVariant>(TipoDataHora, v); };
  if (nome == QLatin1String("ID_LOTE_ENTRADA")) return f(e.idLoteEntrada);
  if (nome == QLatin1String("NUMERO_CAIXA")) return t(e.numeroCaixa);
  if (nome == QLatin1String("ID_IDIOMA")) return f(e.idIdioma);
  // The lookups sit inside their branches, so a query that does not use the parameter costs no
  // database access.
  if (nome == QLatin1String("MAQUINA")) return t(maquina(conexao));
  if (nome == QLatin1String("DATA_IMPRESSA")) return d(data(e.dataImpressa));
  // DATA is a second name for the production date, as PESO is for the net weight below.
  if (nome == QLatin1String("DATA_PRODUCAO") || nome == QLatin1String("DATA")) return d(data(e.dataProducao));
  if (nome == QLatin1String("PESO") || nome == QLatin1String("PESO_LIQUIDO")) return f(e.pesoLiquido);
  if (nome == QLatin1String("NUMERO_LOTE")) return f(e.numeroLote);
  if (nome == QLatin1String("DATA_VALIDADE")) return d(e.dataValidade);
  if (nome == QLatin1String("QUANTIDADE")) return f(static_cast<double>(e.qtdPC));
  if (nome == QLatin1String("CODIGO_PRODUTO")) return t(e.codigoProduto);
  if (nome == QLatin1String("TARA_CAIXA")) return f(e.taraCaixa);
  if (nome == QLatin1String("TARA_EMBALAGEM")) return f(e.taraEmbalagem);
  if (nome == QLatin1String("PESO_BRUTO")) return f(e.pesoBruto);
  if (nome == QLatin1String("SEQUENCIAL_PRODUTO")) return f(e.sequencialProduto);
  // With a production line set, the line's company is used even when the lookup finds nothing;
  // codigoEmpresa counts only when the line id is 0. parametrosLayoutRegistro handles these two
  // names itself because it falls back in both cases.
  if (nome == QLatin1String("CODIGO_EMPRESA") || nome == QLatin1String("EMPRESA"))
    return f(e.idLinhaProducao != 0 ? empresaDaLinha(conexao, e.idLinhaProducao) : e.codigoEmpresa);
  if (nome == QLatin1String("CLIENTE")) return f(e.codigoCliente);
  if (nome == QLatin1String("CODIGO_FABRICA")) return t(e.codigoFabricaCodBar);
  if (nome == QLatin1String("PRODUTO_SIMILAR")) return t(e.codigoProdutoSimilar);
  if (nome == QLatin1String("SEQUENCIAL_PRODUTO_SIMILAR")) return f(e.sequencialProdutoSimilar);
  if (nome == QLatin1String("ID_CARCACA_PESAGEM")) return f(e.idCarcacaPesagem);
  if (nome == QLatin1String("CRACHA")) return t(e.cracha);
  if (nome == QLatin1String("DATA_ABATE")) return d(e.dataAbate);
  if (nome == QLatin1String("EMPRESA_CONECTADA")) return f(module::EmpresaAtual(conexao));
  if (nome == QLatin1String("ID_PALLET")) return f(e.idPallet);
  if (nome == QLatin1String("ID_GANCHEIRA")) return f(e.idGancheira);
  if (nome == QLatin1String("BANDA")) return {TipoInteiro, e.banda};
  if (nome == QLatin1String("RASTREABILIDADE")) return t(e.rastreabilidade);
  if (nome == QLatin1String("ID_TABELA_PCP")) return f(e.idTabelaPcp);
  if (nome == QLatin1String("ID_ITEM_TABELA_PCP")) return f(e.idItemTabelaPcp);
  return {TipoTexto, QVariant()};
}

// The value converted to the parameter's type; nothing when it cannot take it.
std::optional<QVariant> converter(const QVariant& v, quint8 tipo) {
  // A null is a valid value for every type and comes back as a filled optional holding a null
  // variant. Only std::nullopt means the conversion failed.
  if (v.isNull() || !v.isValid()) return QVariant();
  bool ok = true;
  switch (tipo) {
    case TipoTexto:
      return QVariant(valorComoTexto(v));
    case TipoInteiro: {
      // Text that is not a whole number clears ok: "7" gives 7, "7a" gives nothing.
      const int n = v.toInt(&ok);
      return ok ? std::optional<QVariant>(QVariant(n)) : std::nullopt;
    }
    case TipoFlutuante: {
      if (v.metaType().id() == QMetaType::QString) {
        const auto n = numeroDoTextoOpcional(v.toString());
        return n ? std::optional<QVariant>(QVariant(*n)) : std::nullopt;
      }
      const double n = v.toDouble(&ok);
      return ok ? std::optional<QVariant>(QVariant(n)) : std::nullopt;
    }
    case TipoDataHora:
      // DataHora, QDate and QDateTime are accepted. A date held as text is refused rather than
      // parsed.
      if (v.metaType() == QMetaType::fromType<DataHora>()) return v;
      if (v.metaType().id() == QMetaType::QDate) return data(DataHora::deData(v.toDate()));
      if (v.metaType().id() == QMetaType::QDateTime) return data(DataHora::deQDateTime(v.toDateTime()));
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

}  // namespace

int TParametrosEtiquetaList::Add(std::unique_ptr<TParametrosEtiqueta> item) {
  itens_.push_back(std::move(item));
  return static_cast<int>(itens_.size()) - 1;
}

// The range is tested before the cast, since a negative index would become a huge std::size_t. The
// list keeps ownership, so the pointer must not be deleted or outlive it.
TParametrosEtiqueta* TParametrosEtiquetaList::Get(int indice) const {
  if (indice < 0 || indice >= Count()) return nullptr;
  return itens_[static_cast<std::size_t>(indice)].get();
}

// A linear search that stops at the first match, so a later item with the same name is never
// reached by name.
TParametrosEtiqueta* TParametrosEtiquetaList::GetParam(const QString& nome) const {
  const QString alvo = nome.toUpper();
  for (const auto& item : itens_)
    if (item->nome.toUpper() == alvo) return item.get();
  return nullptr;
}

// Walks the fixed set rather than the query: a query using PESO and then MAQUINA gives MAQUINA
// first. A query name outside the set is left out silently here, and ImprimirLayout refuses it
// later.
std::unique_ptr<TParametrosEtiquetaList> montarListaParametros(db::Connection& conexao, const TEtiqueta& etq, const QString& sqlDados) {
  const QStringList usados = parametrosDoSql(sqlDados);
  auto lista = std::make_unique<TParametrosEtiquetaList>();
  for (const QString& nome : nomesParametrosEtiqueta()) {
    if (!usados.contains(nome)) continue;
    auto [tipo, valor] = valorModelo(conexao, etq, nome);
    lista->Add(std::make_unique<TParametrosEtiqueta>(TParametrosEtiqueta{nome, valor, tipo}));
  }
  return lista;
}

std::vector<std::pair<QString, QVariant>> parametrosLayoutRegistro(db::Connection& conexao, const TEtiqueta& e, const QString& sqlDados) {
  // These names get no entry in the result even when the query uses them. DATA is among them
  // although DATA_PRODUCAO, which carries the same date, is bound.
  static const QStringList naoVinculados = {QStringLiteral("DATA"), QStringLiteral("RASTREABILIDADE"),
                                            QStringLiteral("ID_TABELA_PCP"), QStringLiteral("ID_ITEM_TABELA_PCP")};
  const QStringList usados = parametrosDoSql(sqlDados);
  std::vector<std::pair<QString, QVariant>> params;
  for (const QString& nome : nomesParametrosEtiqueta()) {
    if (!usados.contains(nome) || naoVinculados.contains(nome)) continue;
    QVariant valor;
    if (nome == QLatin1String("MAQUINA")) {
      valor = valorComoTexto(maquina(conexao));
    } else if (nome == QLatin1String("CODIGO_EMPRESA") || nome == QLatin1String("EMPRESA")) {
      // With line id 0 the lookup is skipped and valor stays null, so its text is empty and
      // codigoEmpresa is taken. A line whose lookup finds no company ends the same way.
      if (e.idLinhaProducao != 0) valor = empresaDaLinha(conexao, e.idLinhaProducao);
      if (valorComoTexto(valor).isEmpty()) valor = e.codigoEmpresa;
      valor = converter(valor, TipoFlutuante).value_or(QVariant());
    } else {
      const auto [tipo, v] = valorModelo(conexao, e, nome);
      // A value that does not fit its type is bound as null here, where ImprimirLayout would
      // throw.
      valor = converter(v, tipo).value_or(QVariant());
      // The expiry date is bound without its time of day. The conversion above has already made it
      // a DataHora, so only null has to be excluded.
      if (nome == QLatin1String("DATA_VALIDADE") && !valor.isNull()) valor = data(valor.value<DataHora>().soData());
    }
    params.emplace_back(nome, valor);
  }
  return params;
}

bool TParametrosEtiquetaList::ImprimirLayout(db::Connection& conexao, const QString& portaImpressora, double idLayout,
                                             const FabricaSaida& fabrica) {
  // Reset before anything can throw, so the count and warning of an earlier print are not read as
  // those of this one.
  enviadas_ = 0;
  aviso_.clear();
  const QString id = textoId(idLayout);

  // 1. The station's printer resolution; a station without a row, or with none set, prints 203 dpi.
  QString codigo = QStringLiteral("1");
  {
    db::Query q(conexao, sqlResolucaoImpressora());
    const QVariant empresa = module::EmpresaAtual(conexao);
    // A null company is bound as null. It equals no row in SQL, so the resolution code stays "1".
    q.setParam(QStringLiteral("codigo_empresa"), empresa.isNull() ? QVariant() : QVariant(empresa.toInt()));
    q.setParam(QStringLiteral("estacao"), module::NomeEstacao());
    q.open();
    // Trimmed because the comparison with the table below is exact: "2 " has to match "2".
    if (!q.eof() && !q.field(0).isNull()) codigo = q.field(0).asString().trimmed();
  }

  // 2. The layout.
  db::Query layout(conexao, sqlLayoutModelo());
  layout.setParam(QStringLiteral("ID_LAYOUT_EXP"), idLayout);
  layout.open();
  if (layout.eof())
    throw ErroEtiqueta(QStringLiteral("Layout Etiqueta (") + id + QStringLiteral(") não localizado. Por favor verifique."));

  // 3. Checks.
  const QString sqlDados = layout.field(QStringLiteral("SQL")).asString();
  if (sqlDados.trimmed().isEmpty())
    throw ErroEtiqueta(QStringLiteral("O campo Comando SQL do Layout Etiqueta (") + id + QStringLiteral(") está vazio. Por favor verifique."));
  const struct { const char* codigo; const char* coluna; const char* dpi; } resolucoes[] = {
      {"1", "LAYOUT_ETIQUETA", "203 dpi"}, {"2", "LAYOUT_ETIQUETA_300dpi", "300 dpi"}, {"3", "LAYOUT_ETIQUETA_600dpi", "600 dpi"}};
  // 4. Any other code leaves the template empty.
  QString modelo;
  // Only the column of the station's resolution has to be filled. A layout without 600 dpi code
  // still prints on a 203 dpi station.
  for (const auto& r : resolucoes) {
    if (codigo != QLatin1String(r.codigo)) continue;
    modelo = layout.field(QLatin1String(r.coluna)).asString();
    if (modelo.trimmed().isEmpty())
      throw ErroEtiqueta(QStringLiteral("O campo Código ZPL ") + QLatin1String(r.dpi) + QStringLiteral(" do Layout Etiqueta (") + id +
                         QStringLiteral(") está vazio. Por favor verifique."));
  }

  // The port writer sends every template in UTF-8.
  aviso_ = avisoCodificacao(idLayout, modelo, CodificacaoEnvio::Utf8);

  // 5 and 6. Every parameter of the data query must be one of the set, and take its value.
  db::Query dados(conexao, sqlDados);
  // All names are checked before any value is bound, so an unknown parameter is reported ahead of
  // a bad value. It also means GetParam cannot return null in the second loop.
  const QStringList nomes = parametrosDoSql(sqlDados);
  for (const QString& nome : nomes)
    if (!GetParam(nome))
      throw ErroEtiqueta(QStringLiteral("Parâmetro (") + nome + QStringLiteral(") informado no SQL do Layout de Etiqueta (") + id +
                         QStringLiteral(") não previsto na Rotina de Impressão"));
  for (const QString& nome : nomes) {
    const TParametrosEtiqueta* p = GetParam(nome);
    const std::optional<QVariant> valor = converter(p->valor, p->tipoDados);
    if (!valor)
      throw ErroEtiqueta(QStringLiteral("Atenção Problemas no parâmetro ") + nome + QStringLiteral(" com valor ") + valorComoTexto(p->valor) +
                         QStringLiteral(" e tipo de dados ") + QString::number(p->tipoDados));
    dados.setParam(nome, *valor);
  }

  // 7. One label per data row.
  dados.open();
  // The names are read once, after open, and paired by position with each row's fields. Every
  // value reaches the template as text.
  const QStringList colunas = dados.fieldNames();
  const qsizetype limite = configuracaoEtiquetas().tamanhoMaximoEtiqueta;
  for (; !dados.eof(); dados.next()) {
    std::vector<ColunaEtiqueta> linha;
    linha.reserve(static_cast<std::size_t>(colunas.size()));
    for (int c = 0; c < colunas.size(); ++c) linha.push_back({colunas[c], dados.field(c).asString()});
    const QString texto = expandirModelo(modelo, linha, limite);
    // A false result does not stop the run; the label is just not counted. With three rows of
    // which the second returns false, enviadas_ ends at 2 and the method still returns true. If a
    // later row throws, the labels already sent stay counted.
    if (EnviarImpressora(texto, portaImpressora, fabrica)) ++enviadas_;
    // Runs once per data row, so a query without rows leaves the layout's last-use date untouched.
    module::AtualizaDataUtilizacaoLayout(conexao, idLayout);
  }
  return true;
}

}  // namespace pa::labels

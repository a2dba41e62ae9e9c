/*
 * Pure calculations behind the box steps: values come in as arguments, results go out by return,
 * and no state is kept between calls. Weights are compared through emGramas, mostly as whole
 * grams, so binary tails do not decide a limit. Rules that can reject return a message, empty on
 * success. For lots the order matters: decideLote runs first, and its DecisaoLote feeds
 * decideAmostra and ultimaEtiquetaLote.
 */
#include "production/rules/regras_caixa.h"

#include "core/formato.h"
#include "production/erros_producao.h"

#include <cmath>

namespace pa::production::regras {

// With a start of "05:00", a box read at 04:59 on the 10th belongs to the 9th, and one at 05:00 to
// the 10th. Comparing as text needs two-digit hours: "9:00" would sort after "10:30".
DataHora diaProducao(DataHora agora, const QString& horaInicioDia) {
  const QString hora = formatarDataHora(QStringLiteral("hh:nn"), agora);
  const DataHora dia = agora.soData();
  if (!horaInicioDia.isEmpty() && hora < horaInicioDia) return DataHora(dia.dias() - 1);
  return dia;
}

std::optional<qint64> pecasLidas(const QString& campo) {
  if (campo.trimmed().isEmpty()) return 0;
  return textoParaInteiro(campo);
}

// The missing value is tested first because the later lines dereference it. A blank reading is 0
// pieces, so it passes when the minimum is 0 and gives 0011 when it is 1.
QString regraPecas(const QString& campo, double minima, double maxima) {
  const auto pecas = pecasLidas(campo);
  if (!pecas) return erros::ERROR_0010;
  if (*pecas < 0 || static_cast<double>(*pecas) < minima) return erros::ERROR_0011;
  if (static_cast<double>(*pecas) > maxima) return erros::ERROR_0012;
  return {};
}

double emGramas(double kg) { return std::round(kg * 1000.0); }

double aoGrama(double kg) { return emGramas(kg) / 1000.0; }

// Each limit falls back on its own: a gross weight of 10 kg gives 7 and 17 kg, and a configured
// maximum of 12 replaces only the 17.
LimitesPeso limitesPeso(double limiteMinimo, double limiteMaximo, double pesoBruto) {
  LimitesPeso l;
  l.maximo = limiteMaximo > 0 ? limiteMaximo : pesoBruto * 1.7;
  l.minimo = limiteMinimo > 0 ? limiteMinimo : pesoBruto * 0.7;
  return l;
}

QString regraFaixaPeso(double liquido, const LimitesPeso& limites) {
  const double g = emGramas(liquido);
  // Written as !(g > 0) so that a NaN weight is rejected too. A net of 0.0004 kg rounds to 0 g and
  // also gives 0008.
  if (!(g > 0) || g < emGramas(limites.minimo)) return erros::ERROR_0008;
  if (g > emGramas(limites.maximo)) return erros::ERROR_0009;
  return {};
}

ResultadoPesoPadrao regraPesoPadrao(double liquido, const PesoPadrao& padrao) {
  ResultadoPesoPadrao r;
  r.pesoReal = liquido;
  r.pesoGravar = liquido;
  r.minimo = padrao.pesoLiquido - padrao.variacaoMinima;
  r.maximo = padrao.pesoLiquido + padrao.variacaoMaxima;
  const double g = emGramas(liquido);
  if (g >= emGramas(r.minimo) && g <= emGramas(r.maximo)) r.pesoGravar = padrao.pesoLiquido;
  else r.erro = erros::ERROR_0015;
  return r;
}

Tara taraCalculada(const EntradaTara& e) {
  Tara t;
  t.vUtilizaEmbalagemPlastica = e.utilizaEmbalagemPlastica;
  t.peso_embalagem_externa = e.pesoEmbalagem;
  t.tara_embalagem = e.taraEmbalagem;
  double ajustePlastico = 0;
  if (t.vUtilizaEmbalagemPlastica == 1) {
    t.peso_embalagem_agregado = e.pesoEmbalagemPlastica;
    t.taraAgregada = t.peso_embalagem_externa;
    // Subtracting this difference swaps the external packaging for the plastic one: a total of 1.2
    // kg with 0.9 external and 0.2 plastic gives 1.2 - 0.7 = 0.5 kg.
    ajustePlastico = t.peso_embalagem_externa - t.peso_embalagem_agregado;
  }
  const double taraEmbalagem = e.taraEmbalagemPrg > 0 ? e.taraEmbalagemPrg : e.taraTotal;
  t.p_tara = taraEmbalagem - ajustePlastico;
  if (e.tipoClassificacao == QLatin1String("CCO")) {
    t.p_pesoCarretilha = e.taraCarretilhaProduto > 0 ? e.taraCarretilhaProduto : e.taraCarretilhaParametro;
    if (e.utilizaGancheira == 1)
      t.p_pesoGancheira = e.taraGancheiraProduto > 0 ? e.taraGancheiraProduto : e.taraGancheiraParametro;
  }
  t.p_tara = t.p_tara + t.p_pesoCarretilha + t.p_pesoGancheira;
  // Rounding comes after the sum, so p_tara does not gather the rounding errors of its parts. A
  // new weight field must be added to this list; the plastic flag is no weight and stays out.
  for (double* peso : {&t.p_tara, &t.p_pesoCarretilha, &t.p_pesoGancheira, &t.peso_embalagem_externa, &t.tara_embalagem,
                       &t.peso_embalagem_agregado, &t.taraAgregada})
    *peso = aoGrama(*peso);
  return t;
}

std::optional<DataHora> dataValidade(bool reprocessoOuT, std::optional<DataHora> dataValidadeItem,
                                     std::optional<double> diasValidade, DataHora pData,
                                     std::optional<double> diasValidadeProduto) {
  // Here the item's date and the product's days are ignored, and zero days are accepted, unlike
  // the item's days further down, which must be above 0.
  if (reprocessoOuT) {
    if (!diasValidade) return std::nullopt;
    return DataHora(pData.dias() + *diasValidade);
  }
  if (dataValidadeItem) return dataValidadeItem;
  if (diasValidade && *diasValidade > 0) return DataHora(pData.dias() + *diasValidade);
  if (!diasValidadeProduto) return std::nullopt;
  return DataHora(pData.dias() + *diasValidadeProduto);
}

double arredondaPar(double valor) {
  const double baixo = std::floor(valor);
  const double resto = valor - baixo;
  if (resto < 0.5) return baixo;
  if (resto > 0.5) return baixo + 1;
  // 2.5 gives 2 and 3.5 gives 4.
  return std::fmod(baixo, 2.0) == 0 ? baixo : baixo + 1;
}

DecisaoLote decideLote(const DestinoLote& d, const LoteCorrente& l, double q, const UltimaPreEtiqueta& p,
                       double peso, DataHora agora, double ordem) {
  DecisaoLote r;
  const double total = p.totalPesoLiquido + peso;
  const bool outraOrdem = d.controlePorOP && p.existe && p.idTabelaPcp != ordem;
  // Samples are owed only where samples are taken: a destination that takes none never closes
  // the debt, and its lot would take every box.
  const bool deveAmostra = d.utilizaColeta == 1 && l.totalAmostras > q;
  // Owed samples override the weight limit only, not a missing lot or another order's lot.
  const bool cabe = l.id != 0 && !outraOrdem && (emGramas(total) <= emGramas(l.pesoLimite) || deveAmostra);
  // Without an earlier pre-label the elapsed time is the whole server date: always too long.
  const double decorrido = p.existe ? agora.dias() - p.dataCriacao.dias() : agora.dias();
  if (cabe && decorrido <= d.tempoParadaLote) {
    r.novoLote = false;
    r.sequencia = p.ultimaSequencia + 1;
    r.amostrasAutomaticas = p.totalAmostraAutomatica;
    // Looks one average box ahead: with a limit of 1000, a total of 995 and an average of 15, the
    // lot closes.
    r.fecha = emGramas(total + p.media) > emGramas(l.pesoLimite);
    r.lote = l;  // the rest of the step sees the lot as it was read
    return r;
  }
  r.novoLote = true;
  r.sequencia = 1;
  r.amostrasAutomaticas = 0;
  r.lote.pesoLimite = d.pesoLimiteNovoLote;
  r.lote.pesoProduzido = peso;
  r.lote.totalAmostras = d.coletaPrimeira + d.coletaUltima + d.qtdeCaixaColeta;
  return r;
}

Amostra decideAmostra(const DestinoLote& d, const DecisaoLote& decisao, double media) {
  if (d.utilizaColeta != 1) return Amostra::Nao;
  const LoteCorrente& l = decisao.lote;
  if (d.coletaPrimeira == 1 && decisao.sequencia == 1) return Amostra::Sim;
  if (d.coletaUltima == 1 && (l.pesoProduzido + media == l.pesoLimite || l.pesoProduzido + media >= d.quantidadeProduzir))
    return Amostra::Sim;
  if (d.coletaAleatoria == 1) {
    const double n = std::trunc(d.qtdeCaixaColeta);
    if (n <= 0) return Amostra::Nao;  // no interval to sample at
    const double produzido = arredondaPar(l.pesoProduzido);
    double passo = arredondaPar(l.pesoLimite / n);
    // k is the number of the next interval sample. With a limit of 1000 and 4 samples the step is
    // 250; k = 2 waits for 500 produced.
    const double k = decisao.amostrasAutomaticas - d.coletaPrimeira + 1;
    if (k > 1) passo = k * passo;
    return produzido >= passo ? Amostra::Sim : Amostra::Nao;
  }
  return Amostra::SemColeta;
}

// Any one condition is enough. Reaching the lot's limit exactly does not end it by weight; one
// gram more does.
bool ultimaEtiquetaLote(const DestinoLote& d, const DecisaoLote& decisao, double q, double media,
                        double totalPreEtiquetaAnterior, double peso) {
  const LoteCorrente& l = decisao.lote;
  // A lot that plans no sample owes none, but that does not make every box its last: the order's
  // quantity and the lot's limit still decide.
  return (l.totalAmostras > 0 && l.totalAmostras <= q) || l.pesoProduzido + media >= d.quantidadeProduzir ||
         emGramas(totalPreEtiquetaAnterior + peso) > emGramas(l.pesoLimite);
}

}  // namespace pa::production::regras

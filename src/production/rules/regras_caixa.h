#pragma once

#include "core/data_hora.h"

#include <QString>
#include <optional>

// The arithmetic of the box rules, apart from the database: production day, piece and weight
// limits, tare, validity date, the lot decision and sampling. Each returns what the box step
// stores; a rule that rejects returns the catalogue message (empty when the box passes).
namespace pa::production::regras {

// -- production day

// The production day of a box read at `agora` (one server time stamp, so date and hour agree):
// before the day's start hour ("HH24:MI", compared as text) it is the day before; an empty start
// hour means midnight. Date only.
DataHora diaProducao(DataHora agora, const QString& horaInicioDia);

// -- pieces

// The piece count of the reading as a number: blanks or nothing count as 0; anything that is not
// a whole number has no value.
std::optional<qint64> pecasLidas(const QString& campo);
// Piece rules: below the minimum 0011, above the maximum 0012. A count that is no number was not
// read (0010); a negative count is below any minimum (0011).
QString regraPecas(const QString& campo, double minima, double maxima);

// -- weights (kg, compared at gram precision: 12.345 - 0.545 is 11.800)

// Weight rounded to whole grams, still as a double so that absurd readings (10^20 g) compare
// without overflow.
double emGramas(double kg);
// The same weight in kg, to the gram: a difference of a scale's grams and a tare read to the gram is
// a whole number of grams, and this is that number without the tail the binary arithmetic left
// (20.13 - 0.8 is 19.33, not 19.330000000000002).
double aoGrama(double kg);

struct LimitesPeso {
  double minimo = 0;
  double maximo = 0;
};
// The item's limits, or 0.7 and 1.7 times the product's gross weight when a limit is 0 or less.
LimitesPeso limitesPeso(double limiteMinimo, double limiteMaximo, double pesoBruto);

// Range rule, limits included: below 0008, above 0009. A net weight of zero or less is never a
// box, whatever the limits say (0008).
QString regraFaixaPeso(double liquido, const LimitesPeso& limites);

struct PesoPadrao {
  double pesoLiquido = 0;  // the product's standard net weight
  double variacaoMinima = 0;
  double variacaoMaxima = 0;
};
struct ResultadoPesoPadrao {
  QString erro;            // 0015 outside the band
  double pesoGravar = 0;   // the standard weight when accepted, else the net weight
  double pesoReal = 0;     // the net weight as weighed
  double minimo = 0, maximo = 0;
};
// Standard-weight rule: inside the band (bounds included) the box is recorded at its standard
// net weight.
ResultadoPesoPadrao regraPesoPadrao(double liquido, const PesoPadrao& padrao);

// -- tare

struct EntradaTara {
  // the tare query's row
  double utilizaEmbalagemPlastica = 0, pesoEmbalagemPlastica = 0, pesoEmbalagem = 0;
  double taraEmbalagemPrg = 0, taraEmbalagem = 0, taraTotal = 0;
  // the product and the company's parameters (carcass products)
  QString tipoClassificacao;
  double taraCarretilhaProduto = 0, utilizaGancheira = 0, taraGancheiraProduto = 0;
  double taraCarretilhaParametro = 0, taraGancheiraParametro = 0;
};
struct Tara {
  double p_tara = 0, p_pesoCarretilha = 0, p_pesoGancheira = 0;
  double peso_embalagem_externa = 0, tara_embalagem = 0, peso_embalagem_agregado = 0, taraAgregada = 0;
  double vUtilizaEmbalagemPlastica = 0;
};
// Every weight of the result is to the gram (aoGrama).
Tara taraCalculada(const EntradaTara& e);

// -- dates

// Validity date. reprocessoOuT: line process "RE" or origin "T". A missing number of days gives
// no date (never the production day itself).
std::optional<DataHora> dataValidade(bool reprocessoOuT, std::optional<DataHora> dataValidadeItem,
                                     std::optional<double> diasValidade, DataHora pData,
                                     std::optional<double> diasValidadeProduto);

// -- lots and sampling

// Round half to even, the rounding of the interval sampling.
double arredondaPar(double valor);

struct DestinoLote {
  double tempoParadaLote = 0;  // days
  double pesoLimiteNovoLote = 0;  // QUANTIDADE_PRODUZIR under order control, else QTDE_MAXIMA_KG_LOTE
  double quantidadeProduzir = 0;
  double coletaPrimeira = 0, coletaUltima = 0, coletaAleatoria = 0, qtdeCaixaColeta = 0, utilizaColeta = 0;
  bool controlePorOP = false;  // lots limited by the order's quantity
};
struct LoteCorrente {
  double id = 0;  // 0: no lot of the product on the date
  double pesoLimite = 0, pesoProduzido = 0, totalAmostras = 0;
};
// The newest pre-label of the current lot, with the totals of all the lot's pre-labels, whatever
// order or station wrote them.
struct UltimaPreEtiqueta {
  bool existe = false;
  double idTabelaPcp = 0;  // its order
  double totalPesoLiquido = 0, ultimaSequencia = 0, totalAmostraAutomatica = 0, media = 0;
  DataHora dataCriacao;
};

struct DecisaoLote {
  bool novoLote = false;
  bool fecha = false;            // joining: the lot closes with this box
  double sequencia = 1;          // the box's place in its lot
  double amostrasAutomaticas = 0;
  LoteCorrente lote;             // the lot the box ends in, with its weight after the box
};
// Joins the current lot when the box fits (or samples are owed, where samples are taken) and the
// last label is recent enough; otherwise opens a new one. q: samples taken in the current lot.
// Under order control a lot is its order's (its limit is that order's quantity): a box of another
// order opens its own.
DecisaoLote decideLote(const DestinoLote& d, const LoteCorrente& l, double q, const UltimaPreEtiqueta& p,
                       double peso, DataHora agora, double ordem);

enum class Amostra { Nao, Sim, SemColeta /* 0018 */ };
// Sampling of the box in its lot (after the lot decision). A new lot starts with no sample taken.
Amostra decideAmostra(const DestinoLote& d, const DecisaoLote& decisao, double media);

// Last label of the lot: no sample owed (when the lot plans any), the order's quantity reached, or
// the next box would not fit.
// q: the samples counted in the lot the box is in (0 for a lot the box opens).
bool ultimaEtiquetaLote(const DestinoLote& d, const DecisaoLote& decisao, double q, double media,
                        double totalPreEtiquetaAnterior, double peso);

}  // namespace pa::production::regras

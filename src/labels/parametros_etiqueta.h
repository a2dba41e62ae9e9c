#pragma once

#include "labels/etiqueta.h"
#include "labels/fabrica_saida.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <utility>
#include <vector>

namespace pa::db {
class Connection;
}

namespace pa::labels {

// Data type codes of label parameters (they appear in an operator message).
enum : quint8 { TipoTexto = 1, TipoInteiro = 3, TipoFlutuante = 6, TipoDataHora = 11 };

// One label parameter.
struct TParametrosEtiqueta {
  QString nome;     // as written in the data query; compared without regard to case
  QVariant valor;   // null, number, text or DataHora
  quint8 tipoDados = TipoTexto;
};

// The parameters of one template-layout print, in order. Owns its items.
class TParametrosEtiquetaList {
public:
  int Add(std::unique_ptr<TParametrosEtiqueta> item);  // returns its index
  TParametrosEtiqueta* Get(int indice) const;
  // The first item whose name equals `nome` once both are upper-cased; nullptr when none.
  TParametrosEtiqueta* GetParam(const QString& nome) const;
  int Count() const { return static_cast<int>(itens_.size()); }

  // Renders the template layout with these parameters and sends every label to the port through
  // an output of `fabrica`; its statements run on `conexao`. True when it completed (also when
  // the data query gave no row); every failure is an ErroEtiqueta with the operator's text, or the
  // database's error. How many labels went out whole is etiquetasEnviadas() afterwards.
  bool ImprimirLayout(db::Connection& conexao, const QString& portaImpressora, double idLayout,
                      const FabricaSaida& fabrica = abrirSaida);
  int etiquetasEnviadas() const { return enviadas_; }
  // What the last print found wrong with the layout without refusing it (avisoCodificacao).
  const QString& avisoLayout() const { return aviso_; }

private:
  std::vector<std::unique_ptr<TParametrosEtiqueta>> itens_;
  int enviadas_ = 0;
  QString aviso_;
};

// The label parameter set, in its order.
const QStringList& nomesParametrosEtiqueta();

// The template list for a data query: one item per parameter of the set that the query uses.
// The station and company lookups run only when the query uses them, on `conexao`.
std::unique_ptr<TParametrosEtiquetaList> montarListaParametros(db::Connection& conexao, const TEtiqueta& etq, const QString& sqlDados);

// The record layout binding: name and value of every parameter of the set the query uses, except
// those the record layout never binds.
std::vector<std::pair<QString, QVariant>> parametrosLayoutRegistro(db::Connection& conexao, const TEtiqueta& etq, const QString& sqlDados);

// The parameter names of a data query, upper-cased, each once, in order of first use.
QStringList parametrosDoSql(const QString& sql);

// A value as the operator reads it in messages (null: empty text).
QString valorComoTexto(const QVariant& valor);

// The layout id in its shortest decimal form (12, 12,5).
QString textoId(double id);

}  // namespace pa::labels

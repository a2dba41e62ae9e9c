#pragma once

#include "ui/dialogs/data_matrix.h"
#include "ui/dialogs/relatorio.h"

#include <QCoreApplication>
#include <QImage>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace pa::db {
class Connection;
class Query;
}  // namespace pa::db

namespace pa::dialogs {

// One row of the error-code table.
struct LinhaListaErro {
  QString codigo, descricao, label1, label2;
  SimboloDataMatrix simbolo;  // the code as a Data Matrix symbol
};

// The error-code table report (ppRListError): every listed code with its Data Matrix symbol, so a
// scanner at the line reads the code off the paper, its description and the reading examples.
class TppRListError : public Relatorio {
  Q_DECLARE_TR_FUNCTIONS(TppRListError)
public:
  // `sql` is the window's Q_ListError statement (CODIGO, DESCRICAO, LABEL1, LABEL2).
  TppRListError(db::Connection& conexao, const QString& sql);
  ~TppRListError() override;

  QString titulo() const override;
  QPageLayout layoutPagina() const override { return layoutCarta(); }
  // Reopens Q_ListError and lays the rows out; the company logo is read the first time only.
  void gerar() override;
  int paginas() const override;
  void desenharPagina(QPainter& p, int pagina) const override;

  const std::vector<LinhaListaErro>& linhas() const { return linhas_; }
  bool logoCarregado() const { return logoCarregado_; }
  static int linhasPorPagina();
  // Where row i of its page stands, in points: the symbol's top-left corner and module size.
  static QPointF origemSimbolo(int indiceNaPagina);
  static constexpr double kModulo = 2.2;

  std::unique_ptr<db::Query> Q_ListError;

private:
  std::vector<LinhaListaErro> linhas_;
  std::optional<QImage> ppImage2;  // the company logo
  bool logoCarregado_ = false;
  QString impressao_;
};

}  // namespace pa::dialogs

#pragma once

#include <QAbstractTableModel>
#include <QDialog>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTableView;
class QToolButton;
class QWidget;

namespace pa::db {
class Query;
}

namespace pa::dialogs {

enum class EstiloPesquisa { WordSearch, Single };

// The rows of an open query, copied for the grid. A SEL column, when there is one, can be marked.
class ModeloPesquisa : public QAbstractTableModel {
  Q_OBJECT
public:
  using QAbstractTableModel::QAbstractTableModel;
  void carregar(db::Query& q);  // every row, the query left on its first row
  void limpar();

  int rowCount(const QModelIndex& = {}) const override { return static_cast<int>(linhas_.size()); }
  int columnCount(const QModelIndex& = {}) const override { return static_cast<int>(campos_.size()); }
  QVariant data(const QModelIndex& i, int role) const override;
  QVariant headerData(int s, Qt::Orientation o, int role) const override;

  const QStringList& campos() const { return campos_; }
  int coluna(const QString& campo) const;  // any case; -1 when absent
  QVariant valor(int linha, int coluna) const { return linhas_[static_cast<size_t>(linha)][coluna]; }
  void definir(int linha, int coluna, const QVariant& v);

private:
  QStringList campos_;
  std::vector<QVariantList> linhas_;
};

// A name as a quoted identifier, inner quotes doubled.
QString identificador(const QString& nome);

// What the four dialogs share: the query in a read-only grid, OK and Cancel, the pop-up menus.
class TF_PesquisaBase : public QDialog {
  Q_OBJECT
public:
  ~TF_PesquisaBase() override;

  // The dialog's query on the shared connection ("Data_Base").
  db::Query& Query();
  QTableView* Grid = nullptr;
  ModeloPesquisa* Modelo = nullptr;
  QToolButton* B_OK = nullptr;
  QToolButton* B_Cancela = nullptr;
  QToolButton* B_Tabela = nullptr;
  QWidget* PainelPesquisa = nullptr;
  QLineEdit* Word_Search = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QMenu* PopupMenu2 = nullptr;
  QAction* MenuPesquisar = nullptr;

  // The query's rows again in the grid, on its first row.
  void recarregar();
  // Columns as wide as their title and their widest cell, the spare width to the last; three
  // columns or fewer fill the grid. Run again when columns are hidden.
  void ajustarColunas();
  int linhaAtual() const;

protected:
  // `localizar`: the search menu item reads "Localizar" instead of "Pesquisar".
  TF_PesquisaBase(const QString& nomeObjeto, bool localizar, QWidget* parent);
  void changeEvent(QEvent* e) override;
  // Every caption in the current language; each dialog adds its own to its base's.
  virtual void retraduzir();
  virtual void pesquisar() = 0;
  virtual void ordenarPorTitulo(int coluna) = 0;
  virtual void duploClique() { accept(); }
  bool eventFilter(QObject* alvo, QEvent* e) override;
  QWidget* barraPesquisa_ = nullptr;  // the search panel's own row of controls

private:
  std::unique_ptr<db::Query> query_;
  bool localizar_ = false;
  QAction* acaoOk_ = nullptr;
  QAction* acaoCancela_ = nullptr;
  QAction* acaoLocalizar_ = nullptr;
};

// The first search dialog: the caller prepares Query (with its WordSearch parameter).
class TF_PesquisaGlobal : public TF_PesquisaBase {
  Q_OBJECT
public:
  explicit TF_PesquisaGlobal(QWidget* parent = nullptr);

  int ResultField = 1;
  bool WordSearch = true;
  QVariantList Results;

  // Modal; on OK the result field of the chosen row, all its values in Results. Closes the query.
  bool Open(QVariant& resultado);
  QVariant GetResults(int indice) const;

  QRadioButton* RadioButton1 = nullptr;
  QRadioButton* RadioButton2 = nullptr;
  QRadioButton* RadioButton3 = nullptr;
  QToolButton* B_Pesquisa = nullptr;

  void pesquisar() override;
  void ordenarPorTitulo(int coluna) override;

protected:
  void showEvent(QShowEvent* e) override;
  void retraduzir() override;

private:
  void definirParametro();
};

// The second variant: column, operator and case mode over the caller's wrapped statement.
class TF_PesquisaGlobal2 : public TF_PesquisaBase {
  Q_OBJECT
public:
  explicit TF_PesquisaGlobal2(QWidget* parent = nullptr);

  bool Open(const QString& sql, int resultField, QVariant& resultado, EstiloPesquisa estilo = EstiloPesquisa::WordSearch,
            int defaultOperator = 1, int defaultField = 1);

  QComboBox* ComboBox1 = nullptr;
  QComboBox* ComboBox2 = nullptr;
  QRadioButton* RadioMaiuscula = nullptr;
  QRadioButton* RadioMinuscula = nullptr;
  QRadioButton* RadioIdentico = nullptr;
  QToolButton* B_Pesquisa = nullptr;
  int ResultField = 1;

  void pesquisar() override;
  void ordenarPorTitulo(int coluna) override;
  // The statement's lines as they stand (wrapping, markers, condition, order).
  const QStringList& linhasSql() const { return linhas_; }

protected:
  // `operadores`: the names the statement is built from, shown translated.
  TF_PesquisaGlobal2(const QString& nomeObjeto, bool localizar, const QStringList& operadores, QWidget* parent);
  void retraduzir() override;
  // The wrapped statement, opened; the column list filled.
  void abrirEnvolvido(const QString& sql, EstiloPesquisa estilo, int defaultOperator, int defaultField,
                      const QString& colunaOrdem = {});
  void aplicarSql();
  virtual QStringList cabecalho() const { return {QStringLiteral("SELECT * FROM ("), QString(), QStringLiteral(") T")}; }
  virtual bool ofereceColuna(const QString& campo) const { Q_UNUSED(campo); return true; }
  // Extra conditions after the search's own (5Report: the active filter).
  virtual QStringList condicoesExtras() { return {}; }
  // The search proper; false when it must not run.
  virtual bool podePesquisar() { return true; }
  virtual void depoisDaPesquisa() {}
  void substituirEntreMarcadores(const QStringList& condicao);
  QStringList linhas_;
  QVariant textoPesquisa_;
};

class TF_PesquisaGlobal5 : public TF_PesquisaGlobal2 {
  Q_OBJECT
public:
  explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);

  bool Open(const QString& sql, int resultField, QVariant& resultado, const QString& colunaOrdem = {},
            EstiloPesquisa estilo = EstiloPesquisa::WordSearch, int defaultOperator = 1, int defaultField = 1);

  QToolButton* B_Localiza = nullptr;

protected:
  TF_PesquisaGlobal5(const QString& nomeObjeto, QWidget* parent);
  void retraduzir() override;
  bool ofereceColuna(const QString& campo) const override;
  void depoisDaPesquisa() override;
  void showEvent(QShowEvent* e) override;
  EstiloPesquisa estilo_ = EstiloPesquisa::WordSearch;
  // Set while a search runs inside showEvent, before exec() has its event loop.
  bool exibindo_ = false;
};

struct TParametrosPesquisa {
  QString Sql;
  QVariant ResultField = 1;
  QVariant DefaultField = 2;
  QVariant DefaultOperator = 3;
  QString nomeCampoAtivo;
  EstiloPesquisa Style = EstiloPesquisa::WordSearch;
  bool utilizaMultiplasSelecao = false;
};

class TF_PesquisaGlobal5Report : public TF_PesquisaGlobal5 {
  Q_OBJECT
public:
  explicit TF_PesquisaGlobal5Report(QWidget* parent = nullptr);

  TParametrosPesquisa parametrosPesquisa;
  // Modal; the result texts on OK, nothing on Cancel. The request's defaults come back after it.
  std::optional<QStringList> Open();

  QCheckBox* chkAtivos = nullptr;
  QCheckBox* chkInativos = nullptr;
  QWidget* pnlAtivo = nullptr;
  QWidget* pnlMultiplasSelecao = nullptr;
  QToolButton* b_SelecionarTodos = nullptr;
  QToolButton* b_DesmarcarTodos = nullptr;
  QToolButton* b_InverterSelecao = nullptr;

  void marcarTodos(int como);  // 1, 0, or -1 to invert
  QStringList resultado() const;

protected:
  QStringList cabecalho() const override {
    return {QStringLiteral("SELECT T.*  FROM ("), QString(), QStringLiteral(") T ")};
  }
  void retraduzir() override;
  bool ofereceColuna(const QString& campo) const override;
  QStringList condicoesExtras() override;
  bool podePesquisar() override;
  void duploClique() override;
  void showEvent(QShowEvent* e) override;
};

}  // namespace pa::dialogs

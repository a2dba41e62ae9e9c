/*
 * Builds the search dialogs that run a SELECT, show its rows in a grid and hand back a field of
 * the chosen row. A shared base owns the widgets, the query and the model; the dialogs above it
 * differ in how they turn the typed text into SQL. Control runs from pesquisar() through a changed
 * statement or parameter to recarregar(), which reopens the query and copies it into the model.
 * Results are read from that copy, so the query can be closed once the dialog ends. Later dialogs
 * adjust the flow by overriding small hooks such as podePesquisar, condicoesExtras and
 * depoisDaPesquisa.
 */
#include "ui/dialogs/pesquisa.h"

#include "db/named_params.h"
#include "db/query.h"
#include "module/data_module.h"

#include <QAction>
#include <QBrush>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace pa::dialogs {
namespace {

// Both marks are SQL comments, so they can stay in the statement that is sent. Each has to remain
// a whole line of its own in linhas_, because it is found there by comparing complete entries.
const QString kMarcaWhere = QStringLiteral("/* Clausula WHERE */");
const QString kMarcaOrderBy = QStringLiteral("/* Clausula ORDER BY */");
// The statement carries this name with a leading colon; setParam takes it without one.
const QString kParametro = QStringLiteral("PESQUISA_TEXTO");

// These are keys as well as captions: they are stored as the item data of the operator box and
// compared in pesquisar(), so a translation may change only the item text.
const QString kContendo = QStringLiteral("Contendo");
const QString kIniciado = QStringLiteral("Iniciado");
const QString kFinalizado = QStringLiteral("Finalizado");

// LIKE takes the text as it was typed: its own wildcards and the escape character are literal.
QString likeLiteral(QString t) {
  // The backslash has to be doubled first; done last, it would double the ones just added before %
  // and _. So 50%_a becomes 50\%\_a.
  return t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
      .replace(QLatin1Char('%'), QStringLiteral("\\%"))
      .replace(QLatin1Char('_'), QStringLiteral("\\_"));
}

QToolButton* botao(QWidget* pai, const char* nome, const QString& texto) {
  auto* b = new QToolButton(pai);
  b->setObjectName(QString::fromLatin1(nome));
  b->setText(texto);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return b;
}

QRadioButton* radio(QWidget* pai, const char* nome, const QString& texto) {
  auto* r = new QRadioButton(texto, pai);
  r->setObjectName(QString::fromLatin1(nome));
  return r;
}

}  // namespace

// Quotes a name as an SQL identifier, doubling the quotes inside it: a"b becomes "a""b". Quoting
// also makes the name's exact case matter, so callers pass field names as the query reports them.
QString identificador(const QString& nome) {
  QString n = nome;
  return QLatin1Char('"') + n.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// ---- model

void ModeloPesquisa::carregar(db::Query& q) {
  // Fields and rows are replaced between the begin and the end of one reset, so the view does not
  // read new columns against old rows.
  beginResetModel();
  campos_ = q.fieldNames();
  linhas_.clear();
  for (q.first(); !q.eof(); q.next()) {
    // A row gets exactly one value per entry of campos_; data() relies on that width when it
    // indexes without a check.
    QVariantList l;
    for (int c = 0; c < campos_.size(); ++c) l << q.field(c).value();
    linhas_.push_back(std::move(l));
  }
  // The loop leaves the query past its last row, so it is put back on the first.
  if (!q.isEmpty()) q.first();
  endResetModel();
}

void ModeloPesquisa::limpar() {
  beginResetModel();
  campos_.clear();
  linhas_.clear();
  endResetModel();
}

// Looks a field up without regard to case and returns its zero-based column, or -1 when it is
// absent. With duplicate names the first one wins.
int ModeloPesquisa::coluna(const QString& campo) const {
  for (int c = 0; c < campos_.size(); ++c)
    if (campos_[c].compare(campo, Qt::CaseInsensitive) == 0) return c;
  return -1;
}

// Changes the model's copy of a value and tells the view; the query is not touched. Neither index
// is checked, so callers must pass a row and column that exist.
void ModeloPesquisa::definir(int linha, int coluna, const QVariant& v) {
  linhas_[static_cast<size_t>(linha)][coluna] = v;
  emit dataChanged(index(linha, coluna), index(linha, coluna));
}

QVariant ModeloPesquisa::data(const QModelIndex& i, int role) const {
  if (!i.isValid()) return {};
  const QVariant& v = linhas_[static_cast<size_t>(i.row())][i.column()];
  // A column called SEL is drawn as a check box, ticked only when its value is 1. Its display text
  // is left empty so that the number does not appear beside the box.
  if (campos_[i.column()].compare(QStringLiteral("SEL"), Qt::CaseInsensitive) == 0) {
    if (role == Qt::CheckStateRole) return v.toInt() == 1 ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::DisplayRole) return {};
  }
  if (role == Qt::DisplayRole) return v.toString();
  // The dynamic property colunaAtiva holds a column number: rows whose value there is not 1 are
  // written in red. A missing or negative value turns the colouring off.
  if (role == Qt::ForegroundRole && property("colunaAtiva").isValid()) {
    const int ativa = property("colunaAtiva").toInt();
    if (ativa >= 0 && linhas_[static_cast<size_t>(i.row())][ativa].toInt() != 1) return QBrush(Qt::red);
  }
  return {};
}

// Field names serve as column titles; the row headers and the other roles fall through to Qt's
// defaults.
QVariant ModeloPesquisa::headerData(int s, Qt::Orientation o, int role) const {
  if (o == Qt::Horizontal && role == Qt::DisplayRole && s < campos_.size()) return campos_[s];
  return QAbstractTableModel::headerData(s, o, role);
}

// ---- shared base

TF_PesquisaBase::TF_PesquisaBase(const QString& nomeObjeto, bool localizar, QWidget* parent)
    : QDialog(parent), localizar_(localizar) {
  setObjectName(nomeObjeto);
  resize(640, 420);
  auto* raiz = new QVBoxLayout(this);
  auto* barra = new QHBoxLayout;
  // The widgets are made without text here, because retraduzir() fills in the captions at the end
  // of the constructor and again on each language change.
  B_OK = botao(this, "B_OK", {});
  B_Cancela = botao(this, "B_Cancela", {});
  B_Tabela = botao(this, "B_Tabela", {});
  B_Tabela->hide();
  barra->addWidget(B_OK);
  barra->addWidget(B_Cancela);
  barra->addWidget(B_Tabela);
  barra->addStretch();
  // The root layout's order matters to a derived dialog: the button bar is item 0, the search
  // panel item 1 and the grid item 2.
  raiz->addLayout(barra);

  PainelPesquisa = new QWidget(this);
  PainelPesquisa->setObjectName(QStringLiteral("PainelPesquisa"));
  auto* painel = new QVBoxLayout(PainelPesquisa);
  painel->setContentsMargins(0, 0, 0, 0);
  barraPesquisa_ = new QWidget(PainelPesquisa);
  new QHBoxLayout(barraPesquisa_);
  barraPesquisa_->layout()->setContentsMargins(0, 0, 0, 0);
  painel->addWidget(barraPesquisa_);
  Word_Search = new QLineEdit(PainelPesquisa);
  Word_Search->setObjectName(QStringLiteral("Word_Search"));
  painel->addWidget(Word_Search);
  raiz->addWidget(PainelPesquisa);

  Grid = new QTableView(this);
  Grid->setObjectName(QStringLiteral("Grid"));
  Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid->setSelectionMode(QAbstractItemView::SingleSelection);
  Modelo = new ModeloPesquisa(this);
  Grid->setModel(Modelo);
  raiz->addWidget(Grid, 1);

  PopupMenu1 = new QMenu(this);
  MenuPesquisar = PopupMenu1->addAction(QString());
  MenuPesquisar->setShortcut(Qt::Key_F3);
  QAction* ok = acaoOk_ = PopupMenu1->addAction(QString());
  ok->setShortcut(Qt::Key_Return);
  // Return in the grid and in the search line is handled by eventFilter(); the widget context
  // keeps this shortcut from claiming the key across the whole window.
  ok->setShortcutContext(Qt::WidgetShortcut);
  QAction* cancela = acaoCancela_ = PopupMenu1->addAction(QString());
  cancela->setShortcut(Qt::Key_Escape);
  // Adding the action to the dialog as well lets F3 work while the popup menu is closed. Disabling
  // the action, as a dialog without a search panel does, turns F3 off too.
  addAction(MenuPesquisar);
  Grid->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { PopupMenu1->popup(Grid->viewport()->mapToGlobal(p)); });
  PopupMenu2 = new QMenu(this);
  acaoLocalizar_ = PopupMenu2->addAction(QString());
  acaoLocalizar_->setShortcut(Qt::Key_Return);
  PainelPesquisa->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(PainelPesquisa, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupMenu2->popup(PainelPesquisa->mapToGlobal(p)); });

  connect(B_OK, &QToolButton::clicked, this, &QDialog::accept);
  connect(B_Cancela, &QToolButton::clicked, this, &QDialog::reject);
  connect(ok, &QAction::triggered, this, &QDialog::accept);
  connect(cancela, &QAction::triggered, this, &QDialog::reject);
  connect(MenuPesquisar, &QAction::triggered, this, [this] { pesquisar(); });
  connect(acaoLocalizar_, &QAction::triggered, this, [this] { pesquisar(); });
  // The lambdas here call virtual methods at the time of the event, so a derived dialog's own
  // double click, search and sorting are reached although the connection is made in the base.
  connect(Grid, &QAbstractItemView::doubleClicked, this, [this] { duploClique(); });
  connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { ordenarPorTitulo(c); });
  Word_Search->installEventFilter(this);
  Grid->installEventFilter(this);
  // A virtual call made in a constructor does not reach derived classes, so the class is named
  // outright. Each derived constructor calls its own version once its widgets exist.
  TF_PesquisaBase::retraduzir();
}

TF_PesquisaBase::~TF_PesquisaBase() = default;

// The dialogs live from library start, before the host's language is known: they take their
// texts again whenever the application's translators change.
void TF_PesquisaBase::changeEvent(QEvent* e) {
  if (e->type() == QEvent::LanguageChange) retraduzir();
  QDialog::changeEvent(e);
}

// Overrides call their parent's version first and then set the captions of the widgets they added.
void TF_PesquisaBase::retraduzir() {
  setWindowTitle(tr("Pesquisa "));
  B_OK->setText(tr("&OK"));
  B_Cancela->setText(tr("&Cancela"));
  B_Tabela->setText(tr("&Tabela"));
  MenuPesquisar->setText(localizar_ ? tr("&Localizar") : tr("&Pesquisar"));
  acaoOk_->setText(tr("OK"));
  acaoCancela_->setText(tr("Cancela"));
  acaoLocalizar_->setText(tr("Localizar"));
}

db::Query& TF_PesquisaBase::Query() {
  // The dialogs are made before the data module: the query joins the shared connection when it
  // is first used.
  if (!query_) query_ = std::make_unique<db::Query>(module::dataModule().Database1);
  return *query_;
}

// Return or keypad Enter searches from the text line and accepts from the grid. Returning true
// ends the key there, so that neither the widget nor the dialog acts on it a second time.
bool TF_PesquisaBase::eventFilter(QObject* alvo, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    const int tecla = static_cast<QKeyEvent*>(e)->key();
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
      if (alvo == Word_Search) pesquisar();
      else if (alvo == Grid) accept();
      else return QDialog::eventFilter(alvo, e);
      return true;
    }
  }
  return QDialog::eventFilter(alvo, e);
}

// Runs the statement as it stands, so its text and parameters must be set beforehand. If opening
// throws, carregar() is not reached and the model keeps its previous rows. The first row is
// selected anew because a model reset clears the grid's current index.
void TF_PesquisaBase::recarregar() {
  Query().close();
  Query().open();
  Modelo->carregar(Query());
  if (Modelo->rowCount() > 0) Grid->setCurrentIndex(Modelo->index(0, 0));
  ajustarColunas();
}

// Up to three visible columns, not counting SEL, share the full width; with more, each is sized to
// its contents and the last takes what remains. With SEL, CODIGO and NOME the count is 2, so the
// two fields stretch and SEL stays narrow.
void TF_PesquisaBase::ajustarColunas() {
  QHeaderView* titulos = Grid->horizontalHeader();
  const int sel = Modelo->coluna(QStringLiteral("SEL"));
  int visiveis = 0;
  for (int c = 0; c < Modelo->columnCount(); ++c)
    if (!Grid->isColumnHidden(c) && c != sel) ++visiveis;
  // The same grid serves one result after another, so the setting left by an earlier, wider result
  // is cleared first.
  titulos->setStretchLastSection(false);
  if (visiveis <= 3) {
    titulos->setSectionResizeMode(QHeaderView::Stretch);
    if (sel >= 0) titulos->setSectionResizeMode(sel, QHeaderView::ResizeToContents);
    return;
  }
  titulos->setSectionResizeMode(QHeaderView::Interactive);
  // Measured on the rows a long result shows first, not on every row of it.
  titulos->setResizeContentsPrecision(200);
  Grid->resizeColumnsToContents();
  titulos->setStretchLastSection(true);
}

// Falls back to the first row when none is current and gives -1 only for an empty result, so
// accepting without a click still yields a row.
int TF_PesquisaBase::linhaAtual() const {
  const int r = Grid->currentIndex().row();
  return r >= 0 ? r : (Modelo->rowCount() > 0 ? 0 : -1);
}

// ---- TF_PesquisaGlobal

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent)
    : TF_PesquisaBase(QStringLiteral("F_PesquisaGlobal"), false, parent) {
  RadioButton1 = radio(barraPesquisa_, "RadioButton1", {});
  RadioButton2 = radio(barraPesquisa_, "RadioButton2", {});
  RadioButton3 = radio(barraPesquisa_, "RadioButton3", {});
  RadioButton1->setChecked(true);
  B_Pesquisa = botao(barraPesquisa_, "B_Pesquisa", {});
  // The casts give the list a single element type, which the loop needs to deduce its type from
  // the braces.
  for (QWidget* w : {static_cast<QWidget*>(RadioButton1), static_cast<QWidget*>(RadioButton2),
                     static_cast<QWidget*>(RadioButton3), static_cast<QWidget*>(B_Pesquisa)})
    barraPesquisa_->layout()->addWidget(w);
  connect(B_Pesquisa, &QToolButton::clicked, this, [this] { pesquisar(); });
  TF_PesquisaGlobal::retraduzir();
}

void TF_PesquisaGlobal::retraduzir() {
  TF_PesquisaBase::retraduzir();
  RadioButton1->setText(tr("Conteúdo"));
  RadioButton2->setText(tr("Iniciado por"));
  RadioButton3->setText(tr("Finalizado por"));
  B_Pesquisa->setText(tr("&Pesquisar"));
}

// Builds the pattern from the upper-cased text: ana gives %ANA%, ANA% or %ANA according to the
// radio button. Empty text leaves only wildcards, which match any non-null text. Only the typed
// text is folded here; the case of the column is up to the statement.
void TF_PesquisaGlobal::definirParametro() {
  const QString t = Word_Search->text().trimmed().toUpper();
  QString v;
  if (RadioButton2->isChecked()) v = t + QLatin1Char('%');
  else if (RadioButton3->isChecked()) v = QLatin1Char('%') + t;
  else v = QLatin1Char('%') + t + QLatin1Char('%');
  Query().setParam(QStringLiteral("WordSearch"), v);
}

void TF_PesquisaGlobal::pesquisar() {
  definirParametro();
  recarregar();
}

// Showing the dialog is what loads it: exec() in Open() leads here. The parameter is set after the
// text is cleared and before the query opens, so each showing starts from an unfiltered list.
void TF_PesquisaGlobal::showEvent(QShowEvent* e) {
  TF_PesquisaBase::showEvent(e);
  MenuPesquisar->setEnabled(WordSearch);
  Word_Search->clear();
  PainelPesquisa->setVisible(WordSearch);
  if (WordSearch) definirParametro();
  recarregar();
  if (WordSearch) Word_Search->setFocus();
  else Grid->setFocus();
}

// The caller sets the statement and WordSearch beforehand. The chosen row is copied whole into
// Results, which GetResults() can read after the query is closed. ResultField counts from 1;
// outside the row it leaves resultado null while the return value is still true.
bool TF_PesquisaGlobal::Open(QVariant& resultado) {
  resultado = QVariant();
  Results.clear();
  const bool ok = exec() == QDialog::Accepted && linhaAtual() >= 0;
  if (ok) {
    const int r = linhaAtual();
    for (int c = 0; c < Modelo->columnCount(); ++c) Results << Modelo->valor(r, c);
    if (ResultField >= 1 && ResultField <= Results.size()) resultado = Results[ResultField - 1];
  }
  Query().close();
  return ok;
}

// The index counts from 1, like ResultField; outside the row it gives an invalid QVariant.
QVariant TF_PesquisaGlobal::GetResults(int indice) const {
  return indice >= 1 && indice <= Results.size() ? Results[indice - 1] : QVariant();
}

void TF_PesquisaGlobal::ordenarPorTitulo(int coluna) {
  if (coluna < 0 || coluna >= Modelo->campos().size()) return;
  const QString anterior = Query().sql();
  // Setting a new text drops the parameter values: they are put back as they were.
  std::vector<std::pair<QString, QVariant>> valores;
  for (const QString& nome : db::parseNamedParams(anterior).names) valores.emplace_back(nome, Query().param(nome));
  const QString col = identificador(Modelo->campos()[coluna]);
  // The statement is cut at these keywords and put together again with a new ordering. For select
  // * from t where a=1 order by b and a click on NOME, the base is select * from t, the condition
  // a=1 is kept, and order by "NOME" ASC replaces the old order.
  const int posWhere = anterior.indexOf(QRegularExpression(QStringLiteral("\\bwhere\\b"), QRegularExpression::CaseInsensitiveOption));
  const int posOrder = anterior.indexOf(QRegularExpression(QStringLiteral("\\border\\s+by\\b"), QRegularExpression::CaseInsensitiveOption));
  int fimBase = anterior.size();
  if (posWhere >= 0) fimBase = std::min(fimBase, posWhere);
  if (posOrder >= 0) fimBase = std::min(fimBase, posOrder);
  QString novo = anterior.left(fimBase).trimmed();
  if (posWhere >= 0 && (posOrder < 0 || posWhere < posOrder)) {
    const int fimWhere = posOrder > posWhere ? posOrder : anterior.size();
    novo += QStringLiteral(" where ") + anterior.mid(posWhere + 5, fimWhere - posWhere - 5).trimmed();
  }
  const QString asc = QStringLiteral(" order by ") + col + QStringLiteral(" ASC /* ORDER ASC */");
  // The ordering text in the statement is the only memory of the direction: if the ascending form
  // for this column is there, the click turns it to descending. A further click, or another
  // column, gives ascending again.
  novo += anterior.contains(asc) ? QStringLiteral(" order by ") + col + QStringLiteral(" DESC /* ORDER DESC */") : asc;
  auto aplicar = [&](const QString& sql) {
    Query().setSql(sql);
    for (const auto& [nome, v] : valores) Query().setParam(nome, v);
    recarregar();
  };
  try {
    // When the new statement fails, the former text is applied again with the same parameter
    // values, so the grid returns to the order it had.
    aplicar(novo);
  } catch (const std::exception&) {
    QMessageBox::warning(this, tr("Pesquisa"), tr("Erro no filtro!"));
    aplicar(anterior);
  }
}

// ---- TF_PesquisaGlobal2

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent)
    : TF_PesquisaGlobal2(QStringLiteral("F_PesquisaGlobal2"), false,
                         {kContendo, kIniciado, kFinalizado, QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="),
                          QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("<>")},
                         parent) {
  // The delegated constructor has already built the boxes and radio buttons, so this button lands
  // at the end of the bar.
  B_Pesquisa = botao(barraPesquisa_, "B_Pesquisa", {});
  barraPesquisa_->layout()->addWidget(B_Pesquisa);
  connect(B_Pesquisa, &QToolButton::clicked, this, [this] { pesquisar(); });
  TF_PesquisaGlobal2::retraduzir();
}

TF_PesquisaGlobal2::TF_PesquisaGlobal2(const QString& nomeObjeto, bool localizar, const QStringList& operadores,
                                       QWidget* parent)
    : TF_PesquisaBase(nomeObjeto, localizar, parent) {
  ComboBox1 = new QComboBox(barraPesquisa_);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox2 = new QComboBox(barraPesquisa_);
  ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
  // Each operator keeps its own name as its data: the statement is built from that, never from
  // the caption the operator reads in his language.
  for (const QString& op : operadores) ComboBox2->addItem(op, op);
  RadioMaiuscula = radio(barraPesquisa_, "RadioMaiuscula", {});
  RadioMinuscula = radio(barraPesquisa_, "RadioMinuscula", {});
  RadioIdentico = radio(barraPesquisa_, "RadioIdentico", {});
  RadioMaiuscula->setChecked(true);
  for (QWidget* w : {static_cast<QWidget*>(ComboBox1), static_cast<QWidget*>(ComboBox2),
                     static_cast<QWidget*>(RadioMaiuscula), static_cast<QWidget*>(RadioMinuscula),
                     static_cast<QWidget*>(RadioIdentico)})
    barraPesquisa_->layout()->addWidget(w);
  TF_PesquisaGlobal2::retraduzir();
}

void TF_PesquisaGlobal2::retraduzir() {
  TF_PesquisaBase::retraduzir();
  // Only the three word operators have a translated caption; symbols such as <= keep the text they
  // were added with.
  for (int i = 0; i < ComboBox2->count(); ++i) {
    const QString op = ComboBox2->itemData(i).toString();
    if (op == kContendo) ComboBox2->setItemText(i, tr("Contendo"));
    else if (op == kIniciado) ComboBox2->setItemText(i, tr("Iniciado"));
    else if (op == kFinalizado) ComboBox2->setItemText(i, tr("Finalizado"));
  }
  RadioMaiuscula->setText(tr("&Maiúsculas"));
  RadioMinuscula->setText(tr("Mi&núsculas"));
  RadioIdentico->setText(tr("&Idêntico"));
  // The shared constructor calls this method before the button is made, and the dialogs built on
  // that constructor with B_Localiza do not make it at all.
  if (B_Pesquisa) B_Pesquisa->setText(tr("&Pesquisar"));
}

// The query runs before exec(), since the list of searchable columns comes from its result. The
// value is then taken from the model at ResultField, which counts from 1 over the query's fields.
bool TF_PesquisaGlobal2::Open(const QString& sql, int resultField, QVariant& resultado, EstiloPesquisa estilo,
                              int defaultOperator, int defaultField) {
  resultado = QVariant();
  ResultField = resultField;
  abrirEnvolvido(sql, estilo, defaultOperator, defaultField);
  Word_Search->setFocus();
  const bool ok = exec() == QDialog::Accepted && linhaAtual() >= 0;
  if (ok && ResultField >= 1 && ResultField <= Modelo->columnCount()) resultado = Modelo->valor(linhaAtual(), ResultField - 1);
  Query().close();
  return ok;
}

void TF_PesquisaGlobal2::abrirEnvolvido(const QString& sql, EstiloPesquisa estilo, int defaultOperator, int defaultField,
                                        const QString& colunaOrdem) {
  // The caller's statement takes the second line of cabecalho(), which must therefore have at
  // least two. The marks follow it: conditions go between them, and the ordering goes after the
  // second one.
  QStringList c = cabecalho();
  c[1] = sql;
  linhas_ = c;
  linhas_ << kMarcaWhere << kMarcaOrderBy;
  if (!colunaOrdem.isEmpty()) linhas_ << QStringLiteral("ORDER BY ") + identificador(colunaOrdem);
  // The dialog is reused, so the value of the last search is dropped before the new statement
  // runs.
  textoPesquisa_ = QVariant();
  Word_Search->clear();
  aplicarSql();
  const bool palavra = estilo == EstiloPesquisa::WordSearch;
  PainelPesquisa->setVisible(palavra);
  MenuPesquisar->setEnabled(palavra);
  ComboBox1->clear();
  // This has to follow aplicarSql(), because the field names are known only once the query has
  // been opened.
  for (const QString& campo : Modelo->campos())
    if (ofereceColuna(campo)) ComboBox1->addItem(campo);
  // Defaults count from 1 over the items offered, not over the query's fields: with ROWID left out
  // of ROWID, CODIGO, NOME, field 1 is CODIGO. An operator out of range, such as 0, leaves the one
  // chosen at the last opening, as that box is not refilled.
  if (defaultField >= 1 && defaultField <= ComboBox1->count()) ComboBox1->setCurrentIndex(defaultField - 1);
  if (defaultOperator >= 1 && defaultOperator <= ComboBox2->count()) ComboBox2->setCurrentIndex(defaultOperator - 1);
}

// Setting the text drops the parameter values, so the search text is bound again after it. Before
// a first search no condition names the parameter, and the bind is skipped.
void TF_PesquisaGlobal2::aplicarSql() {
  Query().setSql(linhas_.join(QLatin1Char('\n')));
  if (linhas_.join(QLatin1Char('\n')).contains(QLatin1Char(':') + kParametro)) Query().setParam(kParametro, textoPesquisa_);
  recarregar();
}

// Swaps everything from the WHERE mark up to the ORDER BY mark, so a new search replaces the old
// condition while the ordering behind the second mark survives. An empty list leaves just the
// mark, which removes the filter.
void TF_PesquisaGlobal2::substituirEntreMarcadores(const QStringList& condicao) {
  const int w = static_cast<int>(linhas_.indexOf(kMarcaWhere));
  const int o = static_cast<int>(linhas_.indexOf(kMarcaOrderBy));
  if (w < 0 || o < w) return;
  linhas_.remove(w, o - w);
  QStringList novo{kMarcaWhere};
  novo << condicao;
  // Inserting from last to first at the same position leaves the lines in their given order.
  for (int i = static_cast<int>(novo.size()) - 1; i >= 0; --i) linhas_.insert(w, novo[i]);
}

// For column NOME, Contendo, upper case and the text a%b, the condition is WHERE Upper(CAST("NOME"
// AS text)) LIKE :PESQUISA_TEXTO, with %A\%B% as the bound value. If no column matches, that
// condition is left out and just the extra ones remain.
void TF_PesquisaGlobal2::pesquisar() {
  if (!podePesquisar()) return;
  const QString campo = ComboBox1->currentText();
  const int coluna = Modelo->coluna(campo);
  QStringList condicao;
  if (coluna >= 0) {
    // The column is one of the query's own fields, quoted; the text only ever travels as a bind.
    QString col = identificador(Modelo->campos()[coluna]);
    QString texto = Word_Search->text().trimmed();
    const QString op = ComboBox2->currentData().toString();
    const bool like = op == kContendo || op == kIniciado || op == kFinalizado;
    // Text and column are folded alike. The cast makes < and > compare as text here, where 10
    // comes before 9; only the identical option with a symbol operator leaves the column in its
    // own type.
    if (RadioMaiuscula->isChecked()) {
      col = QStringLiteral("Upper(CAST(%1 AS text))").arg(col);
      texto = texto.toUpper();
    } else if (RadioMinuscula->isChecked()) {
      col = QStringLiteral("Lower(CAST(%1 AS text))").arg(col);
      texto = texto.toLower();
    } else if (like) {
      col = QStringLiteral("CAST(%1 AS text)").arg(col);
    }
    const QString bind = QLatin1Char(':') + kParametro;
    if (op == kContendo) textoPesquisa_ = QLatin1Char('%') + likeLiteral(texto) + QLatin1Char('%');
    else if (op == kIniciado) textoPesquisa_ = likeLiteral(texto) + QLatin1Char('%');
    else if (op == kFinalizado) textoPesquisa_ = QLatin1Char('%') + likeLiteral(texto);
    else textoPesquisa_ = texto;
    condicao << QStringLiteral("WHERE ") + col + (like ? QStringLiteral(" LIKE ") : QLatin1Char(' ') + op + QLatin1Char(' ')) + bind;
  }
  // The first condition needs WHERE and later ones AND, so an extra one opens the clause when no
  // column condition was built.
  const QStringList extras = condicoesExtras();
  for (const QString& e : extras)
    condicao << (condicao.isEmpty() ? QStringLiteral("WHERE ") : QStringLiteral("AND ")) + e;
  substituirEntreMarcadores(condicao);
  aplicarSql();
  depoisDaPesquisa();
}

// Drops all that follows the ORDER BY mark and writes a single ascending order in its place. The
// lines before the mark, and with them the current search, stay in force.
void TF_PesquisaGlobal2::ordenarPorTitulo(int coluna) {
  if (coluna < 0 || coluna >= Modelo->campos().size()) return;
  const int o = static_cast<int>(linhas_.indexOf(kMarcaOrderBy));
  if (o < 0) return;
  linhas_ = linhas_.mid(0, o);
  linhas_ << kMarcaOrderBy << QStringLiteral("ORDER BY ") + identificador(Modelo->campos()[coluna]);
  aplicarSql();
}

// ---- TF_PesquisaGlobal5

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent) : TF_PesquisaGlobal5(QStringLiteral("F_PesquisaGlobal5"), parent) {}

// The operators stand in another order than in the parent's public constructor, and
// defaultOperator is a position: 1 means Iniciado here and Contendo there, while 4 is = in both.
TF_PesquisaGlobal5::TF_PesquisaGlobal5(const QString& nomeObjeto, QWidget* parent)
    : TF_PesquisaGlobal2(nomeObjeto, true,
                         {kIniciado, kFinalizado, kContendo, QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="),
                          QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("<>")},
                         parent) {
  B_Localiza = botao(barraPesquisa_, "B_Localiza", {});
  B_Localiza->setEnabled(false);
  barraPesquisa_->layout()->addWidget(B_Localiza);
  connect(B_Localiza, &QToolButton::clicked, this, [this] { pesquisar(); });
  // This governs only the button; Return in the text line still searches with empty text, because
  // eventFilter() calls pesquisar() directly.
  connect(Word_Search, &QLineEdit::textChanged, this, [this](const QString& t) { B_Localiza->setEnabled(!t.isEmpty()); });
  TF_PesquisaGlobal5::retraduzir();
}

void TF_PesquisaGlobal5::retraduzir() {
  TF_PesquisaGlobal2::retraduzir();
  B_Localiza->setText(tr("&Localizar"));
  B_Localiza->setToolTip(tr("Localiza um registro"));
}

// ROWID is kept out of the list of searchable columns, but it stays in the model and can still be
// the result field.
bool TF_PesquisaGlobal5::ofereceColuna(const QString& campo) const {
  return campo.compare(QStringLiteral("ROWID"), Qt::CaseInsensitive) != 0;
}

bool TF_PesquisaGlobal5::Open(const QString& sql, int resultField, QVariant& resultado, const QString& colunaOrdem,
                              EstiloPesquisa estilo, int defaultOperator, int defaultField) {
  resultado = QVariant();
  ResultField = resultField;
  // Kept for showEvent(), which chooses the focus by it during exec().
  estilo_ = estilo;
  abrirEnvolvido(sql, estilo, defaultOperator, defaultField, colunaOrdem);
  const int rowid = Modelo->coluna(QStringLiteral("ROWID"));
  // Each column is set explicitly, so that one hidden for an earlier statement is shown again. The
  // widths are then worked out anew, as the load measured them with ROWID still visible.
  for (int c = 0; c < Modelo->columnCount(); ++c) Grid->setColumnHidden(c, c == rowid);
  ajustarColunas();
  const bool ok = exec() == QDialog::Accepted && linhaAtual() >= 0;
  if (ok && ResultField >= 1 && ResultField <= Modelo->columnCount()) resultado = Modelo->valor(linhaAtual(), ResultField - 1);
  Query().close();
  return ok;
}

void TF_PesquisaGlobal5::showEvent(QShowEvent* e) {
  TF_PesquisaGlobal2::showEvent(e);
  if (estilo_ == EstiloPesquisa::WordSearch) {
    Word_Search->setFocus();
    Word_Search->selectAll();
  } else {
    Grid->setFocus();
  }
}

// A search that finds a single row accepts it at once; with no rows the dialog stays open for
// another try. The load in abrirEnvolvido() does not pass through here, so a list that merely
// opens with one row does not close itself.
void TF_PesquisaGlobal5::depoisDaPesquisa() {
  if (Modelo->rowCount() == 1) {
    Grid->setCurrentIndex(Modelo->index(0, 0));
    // A search run while the dialog is being shown (the report's "Ativos" filter) comes before
    // exec() has its event loop: an accept then would hide the dialog with exec() still waiting
    // for it, so it waits for the loop.
    if (exibindo_)
      QMetaObject::invokeMethod(this, &QDialog::accept, Qt::QueuedConnection);
    else
      accept();
  } else if (Modelo->rowCount() > 1) {
    Grid->setCurrentIndex(Modelo->index(0, 0));
  }
}

// ---- TF_PesquisaGlobal5Report

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* parent)
    : TF_PesquisaGlobal5(QStringLiteral("F_PesquisaGlobal5Report"), parent) {
  pnlAtivo = new QWidget(this);
  pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
  auto* ativo = new QHBoxLayout(pnlAtivo);
  chkAtivos = new QCheckBox(pnlAtivo);
  chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
  chkInativos = new QCheckBox(pnlAtivo);
  chkInativos->setObjectName(QStringLiteral("chkInativos"));
  ativo->addWidget(chkAtivos);
  ativo->addWidget(chkInativos);
  pnlMultiplasSelecao = new QWidget(this);
  pnlMultiplasSelecao->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
  auto* multi = new QHBoxLayout(pnlMultiplasSelecao);
  b_SelecionarTodos = botao(pnlMultiplasSelecao, "b_SelecionarTodos", {});
  b_DesmarcarTodos = botao(pnlMultiplasSelecao, "b_DesmarcarTodos", {});
  b_InverterSelecao = botao(pnlMultiplasSelecao, "b_InverterSelecao", {});
  multi->addWidget(b_SelecionarTodos);
  multi->addWidget(b_DesmarcarTodos);
  multi->addWidget(b_InverterSelecao);
  // The cast holds because the base constructor gives the dialog a QVBoxLayout. Position 2 puts
  // the situation boxes between the search panel and the grid.
  auto* raiz = static_cast<QVBoxLayout*>(layout());
  raiz->insertWidget(2, pnlAtivo);
  raiz->addWidget(pnlMultiplasSelecao);
  // The clicked signal comes from the user alone, so the setChecked calls in showEvent() do not
  // start searches of their own.
  connect(chkAtivos, &QCheckBox::clicked, this, [this] { pesquisar(); });
  connect(chkInativos, &QCheckBox::clicked, this, [this] { pesquisar(); });
  connect(b_SelecionarTodos, &QToolButton::clicked, this, [this] { marcarTodos(1); });
  connect(b_DesmarcarTodos, &QToolButton::clicked, this, [this] { marcarTodos(0); });
  connect(b_InverterSelecao, &QToolButton::clicked, this, [this] { marcarTodos(-1); });
  TF_PesquisaGlobal5Report::retraduzir();
}

void TF_PesquisaGlobal5Report::retraduzir() {
  TF_PesquisaGlobal5::retraduzir();
  chkAtivos->setText(tr("Ativos"));
  chkInativos->setText(tr("Inativos"));
  b_SelecionarTodos->setText(tr("Selecionar Todos"));
  b_DesmarcarTodos->setText(tr("Desmarcar Todos"));
  b_InverterSelecao->setText(tr("Inverter Seleção"));
}

// The check column is not data to search, and the active column has its own pair of boxes, so
// neither is offered in the list.
bool TF_PesquisaGlobal5Report::ofereceColuna(const QString& campo) const {
  return TF_PesquisaGlobal5::ofereceColuna(campo) && campo.compare(QStringLiteral("SEL"), Qt::CaseInsensitive) != 0 &&
         (parametrosPesquisa.nomeCampoAtivo.isEmpty() ||
          campo.compare(parametrosPesquisa.nomeCampoAtivo, Qt::CaseInsensitive) != 0);
}

// With the situation panel showing, at least one box must be ticked; otherwise the search stops
// before the statement is changed.
bool TF_PesquisaGlobal5Report::podePesquisar() {
  if (pnlAtivo->isVisible() && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
    QMessageBox::information(this, tr("Pesquisa"), tr("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
    return false;
  }
  return true;
}

QStringList TF_PesquisaGlobal5Report::condicoesExtras() {
  const int c = Modelo->coluna(parametrosPesquisa.nomeCampoAtivo);
  // Both boxes ticked means every situation, so no condition is needed; neither ticked has already
  // been refused by podePesquisar(). With only Ativos ticked and a column ATIVO, the condition is
  // "ATIVO" = 1.
  if (!pnlAtivo->isVisible() || c < 0 || chkAtivos->isChecked() == chkInativos->isChecked()) return {};
  return {identificador(Modelo->campos()[c]) + (chkAtivos->isChecked() ? QStringLiteral(" = 1") : QStringLiteral(" = 0"))};
}

// Takes 1 to mark, 0 to unmark and a negative number to invert. Inverting turns 1 into 0 and
// anything else, null included, into 1. The marks live only in the model, so a new search reads
// them afresh from the query.
void TF_PesquisaGlobal5Report::marcarTodos(int como) {
  const int sel = Modelo->coluna(QStringLiteral("SEL"));
  if (sel < 0) return;
  const QModelIndex atual = Grid->currentIndex();
  for (int r = 0; r < Modelo->rowCount(); ++r)
    Modelo->definir(r, sel, como < 0 ? QVariant(Modelo->valor(r, sel).toInt() == 1 ? 0 : 1) : QVariant(como));
  Grid->setCurrentIndex(atual);
}

void TF_PesquisaGlobal5Report::duploClique() {
  const int sel = Modelo->coluna(QStringLiteral("SEL"));
  // With several rows, resultado() reads only the marks, so the row is marked before accepting;
  // rows marked earlier are returned along with it.
  if (parametrosPesquisa.utilizaMultiplasSelecao && sel >= 0 && linhaAtual() >= 0) Modelo->definir(linhaAtual(), sel, 1);
  accept();
}

// With multiple selection and more than one row, only marked rows count, and none marked gives an
// empty list rather than the current row. A lone row is returned whether marked or not. A
// ResultField that is not a number becomes 0, then -1 here, and also gives an empty list.
QStringList TF_PesquisaGlobal5Report::resultado() const {
  QStringList r;
  const int campo = parametrosPesquisa.ResultField.toInt() - 1;
  if (campo < 0 || campo >= Modelo->columnCount() || Modelo->rowCount() == 0) return r;
  const int sel = Modelo->coluna(QStringLiteral("SEL"));
  if (parametrosPesquisa.utilizaMultiplasSelecao && sel >= 0 && Modelo->rowCount() > 1) {
    for (int l = 0; l < Modelo->rowCount(); ++l)
      if (Modelo->valor(l, sel).toInt() == 1) r << Modelo->valor(l, campo).toString();
  } else if (linhaAtual() >= 0) {
    r << Modelo->valor(linhaAtual(), campo).toString();
  }
  return r;
}

void TF_PesquisaGlobal5Report::showEvent(QShowEvent* e) {
  TF_PesquisaGlobal5::showEvent(e);
  // The panel's visibility was decided in Open(); when it is showing, the dialog starts on active
  // records only. The flag is set around the search so that a single hit is accepted through the
  // event loop, and it is restored even if the search throws.
  if (pnlAtivo->isVisible()) {
    chkAtivos->setChecked(true);
    chkInativos->setChecked(false);
    const QScopedValueRollback<bool> exibindo(exibindo_, true);
    pesquisar();
  }
}

// The caller fills parametrosPesquisa before each call, since it is cleared on every way out,
// exceptions included. No value means the dialog was cancelled; an empty list means it was
// accepted with nothing to return.
std::optional<QStringList> TF_PesquisaGlobal5Report::Open() {
  std::optional<QStringList> resposta;
  try {
    TParametrosPesquisa& p = parametrosPesquisa;
    // This comes before abrirEnvolvido(), whose column list leaves out the active column by this
    // name. The text test is loose, as INATIVO also contains the word, so the panel further
    // depends on the column really being in the result.
    if (p.nomeCampoAtivo.isEmpty() && p.Sql.toUpper().contains(QStringLiteral("ATIVO"))) p.nomeCampoAtivo = QStringLiteral("ATIVO");
    ResultField = p.ResultField.toInt();
    estilo_ = EstiloPesquisa::WordSearch;  // this dialog always shows its search panel
    abrirEnvolvido(p.Sql, EstiloPesquisa::WordSearch, p.DefaultOperator.toInt(), p.DefaultField.toInt());
    const int ativa = Modelo->coluna(p.nomeCampoAtivo);
    pnlAtivo->setVisible(!p.nomeCampoAtivo.isEmpty() && ativa >= 0);
    Modelo->setProperty("colunaAtiva", pnlAtivo->isVisible() ? ativa : -1);
    pnlMultiplasSelecao->setVisible(p.utilizaMultiplasSelecao);
    // The answer is taken before the parameters are cleared, because resultado() reads the result
    // field and the selection mode from them.
    if (exec() == QDialog::Accepted) resposta = resultado();
  } catch (...) {
    parametrosPesquisa = TParametrosPesquisa{};
    Query().close();
    throw;
  }
  parametrosPesquisa = TParametrosPesquisa{};
  Query().close();
  return resposta;
}

}  // namespace pa::dialogs

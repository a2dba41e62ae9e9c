/*
 * Runs one label request on its own thread, copy by copy, and tells the operator what went wrong.
 * For each copy executar settles the box number and calls ImprimirEtiqueta, which reads the layout
 * and takes the template path or the record path; the latter goes through a label file to the
 * spooler or port, or sends Unicode text directly. Results are shared with other threads under
 * estado_ and are final once terminado_ is set. Jobs that print to a port also take one
 * process-wide lock, so their labels do not interleave.
 */
#include "labels/gera_etiqueta.h"

#include "db/query.h"
#include "labels/arquivo_etiqueta.h"
#include "labels/codificacao_layout.h"
#include "labels/configuracao.h"
#include "labels/erros.h"
#include "labels/expansao.h"
#include "labels/impressao.h"
#include "labels/layout_registro.h"
#include "labels/numero_caixa.h"
#include "labels/parametros_etiqueta.h"
#include "labels/textos_mensagens.h"
#include "module/rotinas.h"

#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QScopeGuard>

#include <libpq-fe.h>

namespace pa::labels {
namespace {

Q_LOGGING_CATEGORY(lcJob, "pa.etiquetas.job")

const QString kAbortado = QStringLiteral("Operation aborted");

// The request's layout: its kind, its data query and whether it is active.
const QString& sqlLayout() {
  // COALESCE makes a layout with a null NOVO_LAYOUT a record layout.
  static const QString s = QStringLiteral(
      "SELECT /*PRG #8214*/ L.ID_LAYOUT_EXP,        L.DESCRICAO,        L.PREFIXO,        L.EXTENSAO,        L.TIPO,        L.ID_IDIOMA,        "
      "L.SQL,        L.ATIVO,        COALESCE(L.NOVO_LAYOUT, 0) NOVO_LAYOUT  FROM TOVRA_VEN.LAYOUT_EXP L  WHERE L.ID_LAYOUT_EXP = :ID_LAYOUT ");
  return s;
}

// The fields of a record layout, record by record.
const QString& sqlCamposLayout() {
  // The sort order matters: the rows are turned into label expressions in the order they arrive.
  static const QString s = QStringLiteral(
      "SELECT /*PRG #8214*/ r.ordem ordem_registro       , l.ID_LAYOUT_EXP_CAMPO       , l.ID_LAYOUT_EXP_REGISTRO       , l.ORDEM       , "
      "l.TIPO       , l.FORMATO       , l.TAMANHO       , l.CONTEUDO       , l.NOME       , l.ELIMINA_ESPACO_VAZIO       , r.FIXO    "
      "FROM TOVRA_VEN.LAYOUT_EXP_CAMPO l,         tovra_ven.layout_exp_registro r   WHERE l.id_layout_exp_registro = r.id_layout_exp_registro     "
      "AND r.id_layout_exp = :id_layout_exp   ORDER BY r.ordem, l.ordem");
  return s;
}

// The cases are PostgreSQL's built-in type OIDs as PQftype reports them. A type not listed, such
// as a boolean, is Outro.
TipoColuna tipoColuna(Oid tipo) {
  switch (tipo) {
    case 20: case 21: case 23: case 700: case 701: case 1700: return TipoColuna::Numero;
    case 1082: case 1114: case 1184: return TipoColuna::DataHora;
    case 18: case 19: case 25: case 705: case 1042: case 1043: return TipoColuna::Texto;
    default: return TipoColuna::Outro;
  }
}

}  // namespace

std::mutex& travaImpressao() {
  // Deliberately leaked: jobs may still be ending while static objects are destroyed at exit.
  static std::mutex* trava = new std::mutex;
  return *trava;
}

std::unique_ptr<TGeraEtiquetaTesteira> TGeraEtiquetaTesteira::CriarEtq(db::Connection& conexao, const TEtiqueta& etq,
                                                                       std::shared_ptr<MensagensOperador> mensagens, FabricaSaida fabrica) {
  auto job = std::make_unique<TGeraEtiquetaTesteira>(conexao, etq, std::move(mensagens), std::move(fabrica));
  // Started only after construction is complete, because the thread uses the object at once.
  job->iniciar();
  return job;
}

// A null message target falls back to the shared mensagensOperador(), and an empty factory to the
// real outputs of abrirSaida.
TGeraEtiquetaTesteira::TGeraEtiquetaTesteira(db::Connection& conexao, const TEtiqueta& etq, std::shared_ptr<MensagensOperador> mensagens,
                                             FabricaSaida fabrica)
    : etiqueta(etq),
      conexao_(conexao),
      mensagens_(mensagens ? std::move(mensagens) : mensagensOperador()),
      fabrica_(fabrica ? std::move(fabrica) : FabricaSaida(abrirSaida)) {}

// Blocks until the job has ended, without asking it to stop; destroying a thread that is still
// joinable would terminate the process.
TGeraEtiquetaTesteira::~TGeraEtiquetaTesteira() {
  if (thread_.joinable()) thread_.join();
}

void TGeraEtiquetaTesteira::iniciar() { thread_ = std::thread([this] { executar(); }); }

bool TGeraEtiquetaTesteira::FprocessoTerminado() const {
  std::lock_guard lock(estado_);
  return terminado_;
}

void TGeraEtiquetaTesteira::aguardarTermino() const {
  std::unique_lock lock(estado_);
  // The condition is tested before waiting, so a job that ended earlier returns at once. Without
  // iniciar nothing would set it and the wait would not end.
  terminou_.wait(lock, [this] { return terminado_; });
}

// False means the time ran out; the job itself goes on.
bool TGeraEtiquetaTesteira::aguardarTermino(std::chrono::milliseconds limite) const {
  std::unique_lock lock(estado_);
  return terminou_.wait_for(lock, limite, [this] { return terminado_; });
}

// Stays false while the job runs, even if each copy so far has printed.
bool TGeraEtiquetaTesteira::todasImpressas() const {
  std::lock_guard lock(estado_);
  return terminado_ && todas_;
}

// Updated after each printed copy, so it can be followed while the job runs.
int TGeraEtiquetaTesteira::copiasImpressas() const {
  std::lock_guard lock(estado_);
  return impressas_;
}

// Filled in only when the job ends, so wait for the end first. Its box number may differ from the
// requested one, as executar can generate new ones.
TEtiqueta TGeraEtiquetaTesteira::etiquetaFinal() const {
  std::lock_guard lock(estado_);
  return final_;
}

// Holds the latest printer failure; a later copy that prints does not clear it.
QString TGeraEtiquetaTesteira::falhaImpressora() const {
  std::lock_guard lock(estado_);
  return falhaImpressora_;
}

QStringList TGeraEtiquetaTesteira::avisosLayout() const {
  std::lock_guard lock(estado_);
  return avisosLayout_;
}

// The log takes each text once per process, while the job's own list still receives it, once per
// job.
void TGeraEtiquetaTesteira::avisarLayout(const QString& aviso) {
  if (aviso.isEmpty()) return;
  registrarAvisoLayout(aviso);
  std::lock_guard lock(estado_);
  if (!avisosLayout_.contains(aviso)) avisosLayout_ << aviso;
}

// The lock is released before the message is shown, so other threads can read the results while
// the display is busy.
void TGeraEtiquetaTesteira::impressoraFalhou(const QString& texto) {
  {
    std::lock_guard lock(estado_);
    falhaImpressora_ = texto;
  }
  mostrar(texto, 20);
}

// Counts in local variables and publishes them at the end. With three copies of which the second
// gets no box number, impressas ends at 2 and todas is false.
void TGeraEtiquetaTesteira::executar() {
  bool todas = true;
  int impressas = 0;
  {
    // Port output of every job in the process goes one job at a time; the lock is released on
    // every way out of this block.
    std::unique_lock trava(travaImpressao(), std::defer_lock);
    // A port job holds this lock through all its copies, number generation and pauses included;
    // another port job waits for the whole request. Spooler jobs do not take it.
    if (!etiqueta.usaSpoolImpressora) trava.lock();
    try {
      etiqueta.iteracaoEtiquetas = 0;
      if (etiqueta.qtdEtiquetas <= 0) etiqueta.qtdEtiquetas = 1;
      // abortar_ is set when the layout does not exist, which would fail each remaining copy in
      // the same way.
      for (int copia = 0; copia < etiqueta.qtdEtiquetas && !abortar_; ++copia) {
        ++etiqueta.iteracaoEtiquetas;
        etiquetaImpressa = false;
        // A given number serves the first copy only: "123" with three copies prints 123 and then
        // two generated numbers. An empty number is generated from the first copy on, and "ISENTO"
        // is left as it is.
        if (etiqueta.numeroCaixa.toUpper() != QLatin1String("ISENTO") && (etiqueta.numeroCaixa.isEmpty() || copia > 0)) {
          try {
            etiqueta.numeroCaixa = gerarNumeroCaixa(conexao_, etiqueta);
          } catch (const ErroEtiqueta& e) {
            // A label must never carry a number that no box has: this copy is not printed.
            etiqueta.numeroCaixa.clear();
            mostrar(e.mensagem(), 20);
            todas = false;
            continue;
          }
        }
        try {
          // An exception costs this copy only; the loop goes on with the next one.
          etiquetaImpressa = ImprimirEtiqueta();
        } catch (const std::exception& e) {
          Impressaodll = false;
          mostrar(QString::fromUtf8(e.what()), 20);
          etiquetaImpressa = false;
        }
        if (etiquetaImpressa) {
          ++impressas;
          {
            std::lock_guard lock(estado_);
            impressas_ = impressas;
          }
          // Only a printed copy is followed by the pause. A port job still holds the print lock
          // here, so the next job's first label is spaced out as well.
          std::this_thread::sleep_for(std::chrono::milliseconds(configuracaoEtiquetas().pausaEntreEtiquetasMs));
        } else {
          todas = false;
        }
      }
      if (abortar_) todas = false;
    } catch (const std::exception& e) {
      qCWarning(lcJob) << "label job:" << e.what();
      todas = false;
    } catch (...) {
      todas = false;
    }
  }
  std::lock_guard lock(estado_);
  todas_ = todas && impressas == etiqueta.qtdEtiquetas;
  impressas_ = impressas;
  final_ = etiqueta;
  terminado_ = true;
  // The waiters are woken with the lock still held. One of them may destroy the job right away,
  // but the destructor's join keeps the members alive until this thread is done.
  terminou_.notify_all();
}

// Setting disparaSomErro does more than ask for the sound: ImprimirArquivoPorta returns it as its
// failure flag, so a message shown during that call marks the copy as failed.
void TGeraEtiquetaTesteira::mostrar(const QString& texto, int fonte) {
  mensagemSincronizada = texto;
  tamanhoFonteMsg = fonte;
  disparaSomErro = true;
  MostrarMensagem();
}

void TGeraEtiquetaTesteira::MostrarMensagem() {
  // A display that fails must not decide the label's fate, so the text goes to the log and the job
  // continues.
  try {
    mensagens_->mostrar({mensagemSincronizada, tamanhoFonteMsg, disparaSomErro});
  } catch (...) {
    qCWarning(lcJob).noquote() << "mensagem não exibida:" << mensagemSincronizada;
  }
}

QString TGeraEtiquetaTesteira::mensagemSemLinhas(double idLayout, const QStringList& nomes,
                                                  const std::function<QString(const QString&)>& valor) const {
  QString lista;
  for (const QString& n : nomes) lista += n + QStringLiteral(" = ") + valor(n) + QLatin1Char('\r');
  // The three texts are filled in by one arg call, so a "%1" inside a parameter's value is not
  // taken for a place marker.
  return textos::texto(textos::kSemLinhas).arg(textoId(idLayout), lista, QString::number(nomes.size()));
}

bool TGeraEtiquetaTesteira::ImprimirEtiqueta() {
  const double idLayout = etiqueta.idLayoutImpressao;
  db::Query layout(conexao_, sqlLayout());
  layout.setParam(QStringLiteral("ID_LAYOUT"), idLayout);
  layout.open();
  if (layout.eof()) {
    mostrar(textos::texto(textos::kLayoutInexistente).arg(textoId(idLayout)), 20);
    abortar_ = true;
    return false;
  }
  const QString sqlDados = layout.field(QStringLiteral("SQL")).asString();
  // Exactly 1 selects the template path. ATIVO goes to the record path only, where null counts as
  // active.
  if (layout.field(QStringLiteral("NOVO_LAYOUT")).asFloat() == 1) return imprimirModelo(idLayout, sqlDados);
  return imprimirRegistro(idLayout, layout.field(QStringLiteral("ID_LAYOUT_EXP")).asString(), layout.field(QStringLiteral("DESCRICAO")).asString(),
                          sqlDados, layout.field(QStringLiteral("ATIVO")).isNull() ? 1 : layout.field(QStringLiteral("ATIVO")).asFloat());
}

bool TGeraEtiquetaTesteira::imprimirModelo(double idLayout, const QString& sqlDados) {
  std::unique_ptr<TParametrosEtiquetaList> lista = montarListaParametros(conexao_, etiqueta, sqlDados);
  // Runs on each way out below, so the layout warning is kept even when printing fails. It is
  // declared after lista and therefore runs while lista still exists.
  const auto avisa = qScopeGuard([&] { avisarLayout(lista->avisoLayout()); });
  try {
    if (!lista->ImprimirLayout(conexao_, etiqueta.portaImpressora, idLayout, fabrica_)) return false;
  } catch (const ErroImpressora& e) {
    impressoraFalhou(e.mensagem());
    return false;
  } catch (const std::exception& e) {
    mostrar(QString::fromUtf8(e.what()), 20);
    return false;
  }
  if (lista->etiquetasEnviadas() > 0) return true;
  // No row, or rows that rendered to nothing: nothing reached the printer.
  mostrar(mensagemSemLinhas(idLayout, parametrosDoSql(sqlDados),
                            [&](const QString& n) { const auto* p = lista->GetParam(n); return p ? valorComoTexto(p->valor) : QString(); }),
          20);
  return false;
}

// Works in two stages. The first builds the label and turns its exceptions into a message and a
// false result; the second runs regardless, records the layout's use, sends a complete file and
// removes it. Unicode text is sent within the first stage and leaves no file for the second.
bool TGeraEtiquetaTesteira::imprimirRegistro(double idLayout, const QString& textoIdColuna, const QString& descricao, const QString& sqlDados,
                                             double ativo) {
  bool resultado = false;
  bool pronto = false;  // the label file holds the whole label
  QString arquivo;
  Impressaodll = false;
  // Set when the operator has already been told that the query gave no rows, so the handler below
  // does not add a layout error.
  bool semLinhas = false;
  try {
    const std::optional<QString> nome = criarArquivoEtiqueta(pastaEtiquetas(), etiqueta.numeroCaixa);
    if (!nome) throw ErroEtiqueta(kAbortado);
    arquivo = *nome;
    if (ativo == 0) {
      mostrar(textos::texto(textos::kLayoutInativo).arg(textoId(idLayout)), 20);
      throw ErroEtiqueta(kAbortado);
    }
    // The data query, its parameters always bound, opened to learn its column types.
    const auto params = parametrosLayoutRegistro(conexao_, etiqueta, sqlDados);
    db::ResultPtr dados = conexao_.execute(sqlDados, params);
    auto tipoDe = [&](const QString& coluna) {
      const int n = PQnfields(dados.get());
      // An exact match anywhere beats one that differs in case: with columns "peso" and "PESO",
      // asking for "PESO" finds the second. Without any match the type is Outro.
      for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < n; ++i) {
          const QString nomeColuna = QString::fromUtf8(PQfname(dados.get(), i));
          if (pass == 0 ? nomeColuna == coluna : nomeColuna.compare(coluna, Qt::CaseInsensitive) == 0) return tipoColuna(PQftype(dados.get(), i));
        }
      return TipoColuna::Outro;
    };

    db::Query campos(conexao_, sqlCamposLayout());
    campos.setParam(QStringLiteral("id_layout_exp"), idLayout);
    campos.open();
    QStringList expressoes;
    QString constantes;  // the layout's own text: where it declares its character set
    for (; !campos.eof(); campos.next()) {
      CampoLayout c;
      c.ordemRegistro = campos.field(QStringLiteral("ordem_registro")).asString();
      c.tipo = campos.field(QStringLiteral("TIPO")).asString();
      c.formato = campos.field(QStringLiteral("FORMATO")).asString();
      c.tamanho = campos.field(QStringLiteral("TAMANHO")).asString();
      c.conteudo = campos.field(QStringLiteral("CONTEUDO")).asString();
      c.eliminaEspacoVazio = static_cast<int>(campos.field(QStringLiteral("ELIMINA_ESPACO_VAZIO")).asFloat());
      c.fixo = static_cast<int>(campos.field(QStringLiteral("FIXO")).asFloat());
      // Types V and U name a column of the data query, so their type is looked up; other fields
      // count as text.
      const bool valor = c.tipo == QLatin1String("V") || c.tipo == QLatin1String("U");
      // Impressaodll starts false and is passed along for each field; its state after the loop
      // chooses between the Unicode text and the label file.
      expressoes << MontarColunaCampo(c, valor ? tipoDe(c.conteudo) : TipoColuna::Texto, Impressaodll);
      // Only the layout's own text is collected, so a "^CI" inside a data value cannot cause a
      // warning.
      if (!valor) constantes += c.conteudo;
    }
    avisarLayout(avisoCodificacao(idLayout, constantes,
                                  Impressaodll ? CodificacaoEnvio::Utf8
                                               : codificacaoArquivoEtiqueta(etiqueta.usaSpoolImpressora, etiqueta.portaImpressora)));
    // tipoDe reads this result, so it can be released only after the last field has been typed.
    dados.reset();

    // Uses the same parameters as the first run of the data query.
    db::ResultPtr r = conexao_.execute(montarComandoRegistro(sqlDados, expressoes), params);
    const int nLinhas = PQntuples(r.get());
    if (nLinhas == 0) {
      semLinhas = true;
      mostrar(mensagemSemLinhas(idLayout, parametrosDoSql(sqlDados),
                                [&](const QString& n) {
                                  for (const auto& p : params)
                                    if (p.first == n) return valorComoTexto(p.second);
                                  return QString();
                                }),
              20);
      throw ErroEtiqueta(kAbortado);
    }
    QStringList nomes;
    for (int c = 0; c < PQnfields(r.get()); ++c) nomes << QString::fromUtf8(PQfname(r.get(), c));
    std::vector<QStringList> linhas;
    for (int l = 0; l < nLinhas; ++l) {
      QStringList valores;
      // libpq gives an empty string for a null value, so a null field adds no text.
      for (int c = 0; c < nomes.size(); ++c) valores << QString::fromUtf8(PQgetvalue(r.get(), l, c));
      linhas.push_back(std::move(valores));
    }
    const qsizetype limite = configuracaoEtiquetas().tamanhoMaximoEtiqueta;
    if (Impressaodll) {
      const QString texto = montarTextoUnicode(nomes, linhas);
      if (texto.size() > limite) throw ErroEtiqueta(mensagemEtiquetaGrande(texto.size(), limite));
      // Unicode text does not travel through the file. Clearing the name makes the second stage
      // skip both sending and removing it.
      QFile::remove(arquivo);
      arquivo.clear();
      resultado = true;
      // Handled here so that the outer handler does not report a failed sending as a layout error.
      // Only an ErroImpressora is recorded as the printer's failure.
      try {
        resultado = EnviarImpressora(texto, etiqueta.portaImpressora, fabrica_);
      } catch (const std::exception& e) {
        qCWarning(lcJob) << "unicode label:" << e.what();
        if (const auto* impressora = dynamic_cast<const ErroImpressora*>(&e)) {
          std::lock_guard lock(estado_);
          falhaImpressora_ = impressora->mensagem();
        }
        resultado = false;
      }
    } else {
      const QStringList texto = montarLinhas(nomes, linhas);
      qsizetype tamanho = 0;
      // The 2 is for the CR LF that gravarLinhasEtiqueta adds: three lines of 10 characters count
      // as 36.
      for (const QString& l : texto) tamanho += l.size() + 2;
      if (tamanho > limite) throw ErroEtiqueta(mensagemEtiquetaGrande(tamanho, limite));
      gravarLinhasEtiqueta(arquivo, texto);
      // Set only after the write returned without an exception, so a partly written file stays
      // marked as incomplete.
      pronto = true;
      resultado = true;
    }
  } catch (const std::exception& e) {
    resultado = false;
    if (!semLinhas)
      mostrar(textos::texto(textos::kErroLayout).arg(textoIdColuna, descricao, QString::fromUtf8(e.what())), 9);
  }

  // Output: a label file that was not written whole is never sent.
  try {
    // Done whether or not the label was built; a layout id of 0 is skipped.
    if (idLayout != 0) module::AtualizaDataUtilizacaoLayout(conexao_, idLayout);
    if (!Impressaodll && !arquivo.isEmpty()) {
      // The two senders report in opposite ways: the spooler returns 0 for success, the port
      // returns true for failure.
      if (!pronto)
        resultado = false;
      else if (etiqueta.usaSpoolImpressora)
        resultado = ImprimirArquivoSpool(arquivo) == 0;
      else
        resultado = !ImprimirArquivoPorta(arquivo, etiqueta.portaImpressora);
    }
  } catch (...) {
    // The file is removed before the exception goes on to executar, which shows its text and
    // counts the copy as failed.
    if (!arquivo.isEmpty()) QFile::remove(arquivo);
    Impressaodll = false;
    throw;
  }
  if (!arquivo.isEmpty()) QFile::remove(arquivo);
  Impressaodll = false;
  return resultado;
}

// Returns true on failure. The flag is cleared first, and a later message sets it again through
// mostrar; a missing file returns true without a message.
bool TGeraEtiquetaTesteira::ImprimirArquivoPorta(const QString& arquivo, const QString& porta) {
  disparaSomErro = false;
  if (!QFile::exists(arquivo)) {
    disparaSomErro = true;
    return true;
  }
  auto problema = [&](const QString& texto) { mostrar(texto, 20); };
  QString texto;
  {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
      problema(textos::texto(textos::kLerArquivo).arg(arquivo));
    } else {
      const QByteArray bytes = f.readAll();
      if (f.error() != QFileDevice::NoError)
        problema(textos::texto(textos::kLerArquivo).arg(arquivo));
      // Lines joined with nothing between them.
      static const QRegularExpression fimLinha(QStringLiteral("\r\n|\n|\r"));
      // The line breaks of the file are dropped, so "^XA\r\n^XZ\r\n" becomes "^XA^XZ"; the port
      // output below adds a single CR LF at the end.
      texto = deCp1252(bytes).split(fimLinha).join(QString());
    }
  }
  if (texto.isEmpty()) {
    // A label that renders to nothing was not printed.
    problema(textos::texto(textos::kVaziaImpressora).arg(porta));
    return true;
  }
  const PortaImpressora destino = interpretarPorta(porta, false);
  try {
    // A generic printer is given the decoded text, while the other outputs get it encoded in
    // Windows-1252 again.
    if (destino.tipo == PortaImpressora::Tipo::Generica)
      ImprimirGenerica(porta.trimmed(), texto, fabrica_);
    else
      fabrica_(destino, configuracaoEtiquetas().tempoLimiteImpressoraMs)->enviar(paraCp1252(texto) + QByteArrayLiteral("\r\n"));
  } catch (const ErroSaida& e) {
    qCWarning(lcJob).noquote() << "porta" << porta << ":" << e.detalhe();
    // A generic printer has one message for any phase; for the others the phase that failed
    // selects the text. The detail goes only to the log.
    if (destino.tipo == PortaImpressora::Tipo::Generica)
      impressoraFalhou(textos::texto(textos::kConexaoPorta).arg(porta));
    else if (e.fase() == FaseSaida::Abrir)
      impressoraFalhou(textos::texto(textos::kAbrirPorta).arg(porta));
    else if (e.fase() == FaseSaida::Enviar)
      impressoraFalhou(textos::texto(textos::kEnviar));
    else
      impressoraFalhou(textos::texto(textos::kFechar));
  } catch (const std::exception& e) {
    qCWarning(lcJob).noquote() << "porta" << porta << ":" << e.what();
    impressoraFalhou(textos::texto(textos::kConexaoPorta).arg(porta));
  }
  return disparaSomErro;
}

// Returns 0 when the spooler took the file and a nonzero code otherwise.
int TGeraEtiquetaTesteira::ImprimirArquivoSpool(const QString& arquivo) {
  auto problema = [&](const QString& texto, int codigo) {
    mostrar(texto, 9);
    // A failure that carries code 0 becomes 1, since the caller reads 0 as success.
    return codigo != 0 ? codigo : 1;
  };
  const std::unique_ptr<SaidaImpressora> spooler = fabrica_(PortaImpressora::spooler(), configuracaoEtiquetas().tempoLimiteImpressoraMs);
  // The destination is checked before the file is read, so a missing default printer is reported
  // as such.
  if (const QString erro = spooler->semDestino(); !erro.isEmpty()) {
    qCWarning(lcJob).noquote() << "spooler:" << erro;
    return problema(textos::texto(textos::kSemPadrao), ENODEV);
  }
  QFile f(arquivo);
  QByteArray bytes;
  int codigoLeitura = 0;
  if (!f.exists())
    codigoLeitura = ENOENT;
  else if (!f.open(QIODevice::ReadOnly))
    codigoLeitura = EACCES;
  else {
    bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) codigoLeitura = EIO;
  }
  if (codigoLeitura != 0)
    return problema(textos::texto(textos::kTransferirFila).arg(codigoLeitura), codigoLeitura);
  // Trimming serves the test only: a file of bare line breaks counts as empty, while other content
  // is sent unchanged, line breaks included.
  if (bytes.trimmed().isEmpty())
    return problema(textos::texto(textos::kVaziaFila), ENODATA);
  try {
    spooler->enviar(bytes);
  } catch (const ErroSaida& e) {
    qCWarning(lcJob).noquote() << "spooler:" << e.detalhe();
    const QString codigo = QString::number(e.codigo());
    // Each phase has its own message with the error's code; a failed sending shares its text with
    // a failed reading of the file above.
    switch (e.fase()) {
      case FaseSaida::Abrir:
        return problema(textos::texto(textos::kAdicionarFila).arg(codigo), e.codigo());
      case FaseSaida::Enviar:
        return problema(textos::texto(textos::kTransferirFila).arg(codigo), e.codigo());
      case FaseSaida::Fechar:
        return problema(textos::texto(textos::kEscalonarFila).arg(codigo), e.codigo());
    }
  }
  return 0;
}

}  // namespace pa::labels

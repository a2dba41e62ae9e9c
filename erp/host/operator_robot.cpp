#include "operator_robot.h"

#include "host_search.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QEventLoop>
#include <QLibrary>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTableView>
#include <QTimer>
#include <QLabel>
#include <QToolButton>
#include <cstdio>
#include <functional>
#include <memory>
#include <utility>
#include <stdexcept>
#include <unistd.h>

namespace erp::host {
namespace {

const QString kJanela = QStringLiteral("F_ProducaoAutomatizada");
constexpr int kEsperaFimWorkerMs = 60000;

void erro(const QString& texto) { std::fprintf(stderr, "erp-host: %s\n", qPrintable(texto)); }

[[noreturn]] void falha(const QString& texto) { throw std::runtime_error(texto.toStdString()); }

template <typename W>
W* componente(QWidget* janela, const char* nome) {
  W* w = janela->findChild<W*>(QString::fromLatin1(nome));
  if (!w) falha(QStringLiteral("the window has no %1").arg(QString::fromLatin1(nome)));
  return w;
}

QWidget* acharJanela() {
  QWidget* achada = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == kJanela && w->isVisible()) achada = w;  // the newest visible one
  if (!achada) falha(QStringLiteral("the monitor window did not open"));
  return achada;
}

void escolherLinha(QWidget* janela, qint64 id) {
  auto* lista = componente<QComboBox>(janela, "DBLookupComboBox1");
  for (int i = 0; i < lista->count(); ++i) {
    if (lista->itemData(i).toLongLong() == id) {
      lista->setCurrentIndex(i);
      return;
    }
  }
  falha(QStringLiteral("line %1 is not in the window's line list").arg(id));
}

void imprimirGrade(QWidget* janela) {
  std::printf("%s\n", qPrintable(componente<QLineEdit>(janela, "edtprogresso")->text()));
  const QAbstractItemModel* grade = componente<QTableView>(janela, "cxGrid1")->model();
  for (int r = 0; r < grade->rowCount(); ++r) {
    QStringList celulas;
    for (int c = 0; c < grade->columnCount(); ++c) celulas << grade->index(r, c).data().toString();
    std::printf("%s\n", qPrintable(celulas.join(QLatin1Char('\t'))));
  }
  std::fflush(stdout);
}

// Runs an action once the window has no running worker: at once when it has none, else on the
// window's signal, or after a bounded wait when a worker does not end. The window lives in the
// loaded module, so its signal is reached by name.
class QuandoSemWorker : public QObject {
  Q_OBJECT
public:
  QuandoSemWorker(QWidget* janela, std::function<void()> acao) : QObject(janela), acao_(std::move(acao)) {
    if (!janela->property("temWorker").toBool()) {
      QTimer::singleShot(0, this, &QuandoSemWorker::executar);
      return;
    }
    connect(janela, SIGNAL(semWorkers()), this, SLOT(executar()));
    QTimer::singleShot(kEsperaFimWorkerMs, this, &QuandoSemWorker::executar);
  }

public slots:
  void executar() {
    if (feito_) return;
    feito_ = true;
    try {
      acao_();
    } catch (const std::exception& e) {
      erro(QString::fromUtf8(e.what()));
    }
    deleteLater();
  }

private:
  std::function<void()> acao_;
  bool feito_ = false;
};

// Saves the pages of the open error-code table preview (a child of the window) and closes it. The
// preview lives in the loaded module, so it is reached by name.
void salvarTabelaErros(QWidget* janela, const QString& arquivo) {
  auto* previa = janela->findChild<QWidget*>(QStringLiteral("F_Preview"));
  if (!previa || !previa->isVisible()) falha(QStringLiteral("the error-code table preview did not open"));
  bool salvo = false;
  QMetaObject::invokeMethod(previa, "salvarPdf", Qt::DirectConnection, Q_RETURN_ARG(bool, salvo), Q_ARG(QString, arquivo));
  previa->close();
  if (!salvo) falha(QStringLiteral("could not write ") + arquivo);
  std::printf("error table saved: %s\n", qPrintable(arquivo));
  std::fflush(stdout);
}

}  // namespace

QList<QCommandLineOption> robotOptionsHelp() {
  return {
      QCommandLineOption(QStringLiteral("open-window"), QStringLiteral("Open the monitor window (modeless) and drive it.")),
      QCommandLineOption(QStringLiteral("line"), QStringLiteral("Pick this production line in the window's list."), QStringLiteral("ID")),
      QCommandLineOption(QStringLiteral("date"), QStringLiteral("Set the production date."), QStringLiteral("YYYY-MM-DD")),
      QCommandLineOption(QStringLiteral("start"), QStringLiteral("Press \"Iniciar\" once the window is up.")),
      QCommandLineOption(QStringLiteral("run-for"), QStringLiteral("Stop the line after this long, or when a line \"stop\" comes on standard input, then close the window."), QStringLiteral("SECONDS")),
      QCommandLineOption(QStringLiteral("screenshot"), QStringLiteral("Save the window as a PNG before it closes (with --run-for)."), QStringLiteral("FILE")),
      QCommandLineOption(QStringLiteral("shift-panel"), QStringLiteral("Show the shift panel beside the grid.")),
      QCommandLineOption(QStringLiteral("print-grid"), QStringLiteral("Print the status line and the grid before the window closes (with --run-for).")),
      QCommandLineOption(QStringLiteral("error-table-pdf"), QStringLiteral("Open the error-code table and save its pages as PDF."), QStringLiteral("FILE")),
      QCommandLineOption(QStringLiteral("search"), QStringLiteral("Open a search dialog over the demo plant: ") + searchNames().join(QStringLiteral(", ")) + QLatin1Char('.'), QStringLiteral("NAME")),
      QCommandLineOption(QStringLiteral("print-search"), QStringLiteral("Print the search dialog's rows and cancel it (with --search).")),
  };
}

std::optional<RobotOptions> takeRobotOptions(QStringList& arguments) {
  RobotOptions o;
  QStringList resto;
  for (int i = 0; i < arguments.size(); ++i) {
    QString nome = arguments[i];
    std::optional<QString> valor;
    if (const qsizetype igual = nome.indexOf(QLatin1Char('=')); nome.startsWith(QLatin1String("--")) && igual > 0) {
      valor = nome.mid(igual + 1);
      nome = nome.left(igual);
    }
    auto argumento = [&]() -> std::optional<QString> {
      if (valor) return valor;
      if (i + 1 < arguments.size()) return arguments[++i];
      erro(nome + QStringLiteral(" needs a value"));
      return std::nullopt;
    };
    if (nome == QLatin1String("--open-window")) {
      o.openWindow = true;
    } else if (nome == QLatin1String("--start")) {
      o.start = true;
    } else if (nome == QLatin1String("--print-grid")) {
      o.printGrid = true;
    } else if (nome == QLatin1String("--shift-panel")) {
      o.shiftPanel = true;
    } else if (nome == QLatin1String("--line")) {
      const auto v = argumento();
      bool ok = false;
      const qint64 id = v ? v->toLongLong(&ok) : 0;
      if (!ok) { if (v) erro(QStringLiteral("--line takes a line id")); return std::nullopt; }
      o.line = id;
    } else if (nome == QLatin1String("--date")) {
      const auto v = argumento();
      const QDate d = v ? QDate::fromString(*v, Qt::ISODate) : QDate();
      if (!d.isValid()) { if (v) erro(QStringLiteral("--date takes YYYY-MM-DD")); return std::nullopt; }
      o.date = d;
    } else if (nome == QLatin1String("--run-for")) {
      const auto v = argumento();
      bool ok = false;
      const double s = v ? v->toDouble(&ok) : 0;
      if (!ok || s < 0) { if (v) erro(QStringLiteral("--run-for takes seconds")); return std::nullopt; }
      o.runForSeconds = s;
    } else if (nome == QLatin1String("--error-table-pdf")) {
      const auto v = argumento();
      if (!v) return std::nullopt;
      o.errorTablePdf = *v;
    } else if (nome == QLatin1String("--search")) {
      const auto v = argumento();
      if (!v) return std::nullopt;
      if (!searchNames().contains(*v)) {
        erro(QStringLiteral("--search takes one of: ") + searchNames().join(QStringLiteral(", ")));
        return std::nullopt;
      }
      o.search = *v;
    } else if (nome == QLatin1String("--print-search")) {
      o.printSearch = true;
    } else if (nome == QLatin1String("--screenshot")) {
      const auto v = argumento();
      if (!v) return std::nullopt;
      o.screenshot = *v;
    } else {
      resto << arguments[i];
    }
  }
  arguments = resto;
  // Any operator action needs the window: asking for one opens it.
  if (o.start || o.printGrid || o.shiftPanel || o.line || o.date || o.runForSeconds || !o.screenshot.isEmpty() ||
      !o.errorTablePdf.isEmpty())
    o.openWindow = true;
  return o;
}

void runRobot(QLibrary& module, const RobotOptions& options) {
  using ExF = void (*)(void*, bool);
  auto exF = reinterpret_cast<ExF>(module.resolve("Ex_F_ProducaoAutomatizada"));
  if (!exF) falha(QStringLiteral("the module has no Ex_F_ProducaoAutomatizada"));
  exF(nullptr, false);

  QPointer<QWidget> janela = acharJanela();
  QEventLoop ate;
  QObject::connect(janela.data(), &QObject::destroyed, &ate, &QEventLoop::quit);

  if (options.line) escolherLinha(janela, *options.line);
  if (options.date) componente<QDateEdit>(janela, "cxDateEdit1")->setDate(*options.date);
  auto* botao = componente<QPushButton>(janela, "btnInicio");
  // Pressed once the window is up, as an operator would; a disabled button stays unpressed. The
  // line's equipment is set up inside the click: once it says RUNNING, its ports are open.
  if (options.start)
    QTimer::singleShot(0, botao, [botao] {
      botao->click();
      // The button's caption is in the session's language; the window says whether a line runs.
      if (botao->window()->property("temWorker").toBool()) {
        std::printf("RUNNING\n");
        std::fflush(stdout);
      }
    });

  if (!options.errorTablePdf.isEmpty()) {
    QTimer::singleShot(0, janela.data(), [janela, options] {
      // The button shows the preview modally: the save runs inside its loop.
      QTimer::singleShot(0, janela.data(), [janela, options] {
        try {
          salvarTabelaErros(janela, options.errorTablePdf);
        } catch (const std::exception& e) {
          erro(QString::fromUtf8(e.what()));
          if (auto* previa = janela->findChild<QWidget*>(QStringLiteral("F_Preview"))) previa->close();
        }
      });
      try {
        componente<QToolButton>(janela, "btnTabelaErros")->click();
      } catch (const std::exception& e) {
        erro(QString::fromUtf8(e.what()));
      }
      if (!options.runForSeconds && janela) janela->close();
    });
  }

  if (options.shiftPanel) {
    auto* turno = componente<QToolButton>(janela, "btnTurno");
    if (!turno->isChecked()) turno->click();
  }

  if (options.runForSeconds) {
    // Nobody sits at a robot's screen: a message the line shows (a label job's printer message,
    // for one) is printed and acknowledged, as the operator would, instead of holding the line.
    auto* leitorMensagens = new QTimer(janela.data());
    QObject::connect(leitorMensagens, &QTimer::timeout, [] {
      // The label job's message window is not modal (it never holds the line), so it is looked
      // for by its name.
      QWidget* mensagem = QApplication::activeModalWidget();
      if (!mensagem || mensagem->objectName() == QLatin1String("F_Preview")) {
        mensagem = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
          if (w->isVisible() && w->objectName() == QLatin1String("TF_MensagemPadrao")) mensagem = w;
      }
      if (!mensagem) return;
      QStringList textos;
      for (const QLabel* l : mensagem->findChildren<QLabel*>())
        if (!l->text().trimmed().isEmpty()) textos << l->text().trimmed();
      std::printf("MESSAGE %s\n", qPrintable(textos.join(QLatin1Char(' '))));
      std::fflush(stdout);
      mensagem->close();
    });
    leitorMensagens->start(500);
    const int ms = static_cast<int>(*options.runForSeconds * 1000.0);
    auto parar = [janela, botao, options, parado = std::make_shared<bool>(false)] {
      if (std::exchange(*parado, true) || !janela) return;
      if (janela->property("temWorker").toBool()) botao->click();
      new QuandoSemWorker(janela, [janela, options] {
        if (!janela) return;
        try {
          if (options.printGrid) imprimirGrade(janela);
          if (!options.screenshot.isEmpty() && !janela->grab().save(options.screenshot, "PNG"))
            erro(QStringLiteral("could not write ") + options.screenshot);
        } catch (...) {
          janela->close();
          throw;
        }
        janela->close();
      });
    };
    QTimer::singleShot(ms, janela.data(), parar);
    // A driver that knows when the line has done its work says "stop" on standard input; the time
    // above is then only a bound. The end of the input changes nothing.
    auto* entrada = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, janela.data());
    auto linha = std::make_shared<QByteArray>();
    QObject::connect(entrada, &QSocketNotifier::activated, janela.data(), [entrada, linha, parar] {
      char buf[256];
      const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
      if (n <= 0) {
        entrada->setEnabled(false);
        return;
      }
      linha->append(buf, n);
      for (qsizetype fim = linha->indexOf('\n'); fim >= 0; fim = linha->indexOf('\n')) {
        const QByteArray comando = linha->left(fim).trimmed();
        linha->remove(0, fim + 1);
        if (comando == "stop") parar();
      }
    });
  }
  if (janela) ate.exec();
}

}  // namespace erp::host

#include "operator_robot.moc"

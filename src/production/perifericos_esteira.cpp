// Set-up of the line's conveyor link when the worker is created (user-interface thread).
#include "peripherals/aplipack_client.h"
#include "peripherals/mensagens_porta.h"
#include "peripherals/torfresma_server.h"
#include "production/tthread_leitura.h"

namespace pa::production {

namespace {
const QString kTorfresma = QStringLiteral("Torfresma");
const QString kAplipack = QStringLiteral("Aplipack");

// Returns 0 for a null field or a value outside 1 to 65535, and both callers of the result treat 0
// as not configured. The range is checked before narrowing: 65537 cast straight to quint16 would
// wrap to port 1.
quint16 portaDe(const db::Registro& linha) {
  const qint64 porta = linha.field(QStringLiteral("port_automatizacao")).isNull()
                           ? 0
                           : static_cast<qint64>(linha.field(QStringLiteral("port_automatizacao")).asFloat());
  return (porta > 0 && porta <= 65535) ? static_cast<quint16>(porta) : 0;
}
}  // namespace

// True means the conveyor kind is supported, not that its link is up: a port or connection that
// fails only warns the operator, and the result stays true.
bool TThreadLeitura::VerificarPerifericos() {
  const db::Registro& selecionada = contexto_.linha;
  Q_LinhaProducao->setParam(QStringLiteral("id_linha_producao"),
                            QVariant(qlonglong(selecionada.field(QStringLiteral("id_linha_producao")).asInteger())));
  Q_LinhaProducao->open();
  vHabilitado_UE = contexto_.parametros.field(QStringLiteral("Habilitado_UE")).asFloat() == 1.0;

  const bool todas = selecionada.field(QStringLiteral("descricao")).asString() == QLatin1String("TODAS");
  if (todas) {
    // For the "TODAS" entry the kind comes from the first configured line, Aplipack before
    // Torfresma. With neither present vEsteira keeps the value it had.
    if (!contexto_.primeiraAplipack.isEmpty()) vEsteira = kAplipack;
    else if (!contexto_.primeiraTorfresma.isEmpty()) vEsteira = kTorfresma;
  }
  // Must follow the open above, since it takes the row the query stands on.
  const db::Registro linhaAtual = db::Registro::daLinhaAtual(*Q_LinhaProducao);

  if (vEsteira == kTorfresma) {
    abrirServidorTorfresma(portaDe(todas ? contexto_.primeiraTorfresma : linhaAtual));
    return true;
  }
  if (vEsteira == kAplipack) {
    const db::Registro& linha = todas ? contexto_.primeiraAplipack : linhaAtual;
    abrirClienteAplipack(linha.field(QStringLiteral("host_automatizacao")).asString().trimmed(), portaDe(linha));
    return true;
  }
  // The serial scale and reader station and the PLC link are not part of this build yet: say so
  // instead of running a line that would wait for equipment it never opened.
  janela_.avisar(peripherals::kTituloAdvertencia,
                 QStringLiteral("ATENÇÃO! Esteira \"%1\" ainda não suportada por este módulo.").arg(vEsteira));
  return false;
}

void TThreadLeitura::abrirServidorTorfresma(quint16 porta) {
  ssServerAutomatizacao = new peripherals::TorfresmaServer(janela_.canais(), janela_.donoComponentes());
  QString erro;
  // Port 0 skips the open and supplies its own reason; otherwise open fills erro when it fails.
  // Both cases end in the same warning.
  if (porta == 0) erro = QStringLiteral("Porta de automatização não parametrizada para a linha");
  else if (ssServerAutomatizacao->open(porta, &erro)) return;
  janela_.avisar(peripherals::kTituloAdvertencia, peripherals::mensagemFalhaAbrirPorta(erro));
}

void TThreadLeitura::abrirClienteAplipack(const QString& host, quint16 porta) {
  ssClientAutomatizacao = new peripherals::AplipackClient(janela_.canais(), janela_.donoComponentes());
  // Checked before open, so no connection is tried with half an address. The client object already
  // exists by then and stays assigned.
  if (porta == 0 || host.isEmpty()) {
    janela_.avisar(peripherals::kTituloAdvertencia,
                   peripherals::mensagemFalhaAbrirPorta(QStringLiteral("Host ou porta de automatização não parametrizados para a linha")));
    return;
  }
  ssClientAutomatizacao->open(host, porta);
  // The wait is bounded, so an absent controller delays the set-up but does not block it.
  if (!ssClientAutomatizacao->waitConnected(600))
    janela_.avisar(peripherals::kTituloAdvertencia,
                   peripherals::mensagemPortaInexistente(host + QLatin1Char(':') + QString::number(porta)));
}

}  // namespace pa::production

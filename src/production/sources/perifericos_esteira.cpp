// Set-up of the line's conveyor link when the worker is created (user-interface thread).
#include "io/tcp_client_link.h"
#include "io/tcp_server_link.h"
#include "peripherals/frame_rules.h"
#include "peripherals/mensagens_porta.h"
#include "production/worker/tthread_leitura.h"

namespace pa::production {

using peripherals::Esteira;

namespace {
quint16 portaDe(const db::Registro& linha) {
  const qint64 porta = linha.field(QStringLiteral("port_automatizacao")).isNull()
                           ? 0
                           : static_cast<qint64>(linha.field(QStringLiteral("port_automatizacao")).asFloat());
  return (porta > 0 && porta <= 65535) ? static_cast<quint16>(porta) : 0;
}
}  // namespace

bool TThreadLeitura::VerificarPerifericos() {
  const db::Registro& selecionada = contexto_.linha;
  Q_LinhaProducao->setParam(QStringLiteral("id_linha_producao"),
                            QVariant(qlonglong(selecionada.field(QStringLiteral("id_linha_producao")).asInteger())));
  Q_LinhaProducao->open();
  vHabilitado_UE = contexto_.parametros.field(QStringLiteral("Habilitado_UE")).asFloat() == 1.0;

  const bool todas = selecionada.field(QStringLiteral("descricao")).asString() == QLatin1String("TODAS");
  if (todas) {
    if (!contexto_.primeiraAplipack.isEmpty()) vEsteira = Esteira::Aplipack;
    else if (!contexto_.primeiraTorfresma.isEmpty()) vEsteira = Esteira::Torfresma;
  }
  const db::Registro linhaAtual = db::Registro::daLinhaAtual(*Q_LinhaProducao);

  switch (vEsteira) {
    case Esteira::Torfresma:
      abrirServidorTorfresma(portaDe(todas ? contexto_.primeiraTorfresma : linhaAtual));
      return true;
    case Esteira::Aplipack: {
      const db::Registro& linha = todas ? contexto_.primeiraAplipack : linhaAtual;
      abrirClienteAplipack(linha.field(QStringLiteral("host_automatizacao")).asString().trimmed(), portaDe(linha));
      return true;
    }
    case Esteira::Serial:
      return VerificarPerifericosSerial(selecionada.field(QStringLiteral("codigo_empresa")).asInteger());
    case Esteira::Asuan:
      break;
  }
  // The PLC link is not part of this build yet: say so instead of running a line that would wait
  // for equipment it never opened.
  janela_.avisar(peripherals::kTituloAdvertencia,
                 QStringLiteral("ATENÇÃO! Esteira \"%1\" ainda não suportada por este módulo.")
                     .arg(contexto_.linha.field(QStringLiteral("FORNECEDOR_ESTEIRA_AUTOMAT")).asString()));
  return false;
}

io::ConveyorLink::Observer TThreadLeitura::observadorLink() {
  // Runs on the user-interface thread, whatever the worker is doing: the operator sees a drop
  // at once, even while a box is still being processed.
  return {[this](const QString& texto) { Monitoragem(texto); },
          [this](const QString& motivo) {
            janela_.postarStatus(QStringLiteral("Conexão com o equipamento perdida: ") + motivo);
            Monitoragem(QStringLiteral("Conexão com o equipamento perdida: ") + motivo);
          }};
}

void TThreadLeitura::abrirServidorTorfresma(quint16 porta) {
  auto* servidor = new io::TcpServerLink(peripherals::torfresmaFrameEnd, contexto_.link, observadorLink(),
                                         janela_.donoComponentes());
  link_ = servidor;
  QString erro;
  if (porta == 0) erro = QStringLiteral("Porta de automatização não parametrizada para a linha");
  else if (servidor->open(porta, &erro)) return;
  janela_.avisar(peripherals::kTituloAdvertencia, peripherals::mensagemFalhaAbrirPorta(erro));
  falhaAbertura_ = peripherals::mensagemFalhaAbrirPorta(erro);
}

void TThreadLeitura::abrirClienteAplipack(const QString& host, quint16 porta) {
  auto* cliente = new io::TcpClientLink(peripherals::aplipackFrameEnd, contexto_.link, observadorLink(),
                                        janela_.donoComponentes());
  link_ = cliente;
  if (porta == 0 || host.isEmpty()) {
    const QString erro =
        peripherals::mensagemFalhaAbrirPorta(QStringLiteral("Host ou porta de automatização não parametrizados para a linha"));
    janela_.avisar(peripherals::kTituloAdvertencia, erro);
    falhaAbertura_ = erro;
    return;
  }
  cliente->open(host, porta);
  // Blocks without running the event loop, so no click or key can start a second worker meanwhile.
  // A connection that failed reaches the worker as a dropped link and ends its run.
  if (!cliente->waitConnected(600))
    janela_.avisar(peripherals::kTituloAdvertencia,
                   peripherals::mensagemPortaInexistente(host + QLatin1Char(':') + QString::number(porta)));
}

}  // namespace pa::production

// Set-up of a serial station when the worker is created (user-interface thread): the barcode
// reader, the station's scales and the default scale's link; and their end.
#include "db/query.h"
#include "io/own_thread.h"
#include "io/serial_link.h"
#include "io/serial_packet_port.h"
#include "io/tcp_chunk_client.h"
#include "peripherals/carregar_parametrizacao.h"
#include "peripherals/codepage.h"
#include "peripherals/configuracao_balanca.h"
#include "peripherals/conveyor_messages.h"
#include "peripherals/mensagens_porta.h"
#include "peripherals/receive_slots.h"
#include "production/sources/fonte_serial.h"
#include "production/textos_tela.h"

#include <stdexcept>

namespace pa::production {

using peripherals::Slot;

namespace {

// The station's default scale item.
const QString& sqlBalancaPadrao() {
  static const QString sql = QStringLiteral(
      "SELECT B.DESCRICAO_BALANCA, B.ID_BALANCA, PB.ID_PARAMETRO_BALANCA_ITEM, PB.PORTA,\n"
      "       PB.ID_PARAMETRO_BALANCA, PB.PADRAO, P.CODIGO_EMPRESA, B.NOME_MODELO_BALANCA\n"
      "  FROM TOVRA_PCP.PARAMETRO_BALANCA_ITEM PB, TOVRA_PCP.BALANCA B, TOVRA_PCP.PARAMETRO_BALANCA P\n"
      " WHERE PB.ID_BALANCA            = B.ID_BALANCA\n"
      "   AND PB.PADRAO                = 1\n"
      "   AND PB.ID_PARAMETRO_BALANCA  = P.ID_PARAMETRO_BALANCA\n"
      "   AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
      "   AND P.ESTACAO = :NOME_ESTACAO\n"
      " ORDER BY PB.PADRAO DESC, PB.ID_PARAMETRO_BALANCA_ITEM");
  return sql;
}

// The station's scale items, each on its own: items that share a port, or that have none (network
// scales), still get a component of their own, so whichever item is the default has its link.
const QString& sqlListaBalanca() {
  static const QString sql = QStringLiteral(
      "SELECT ROW_NUMBER() OVER (ORDER BY PBI.ID_PARAMETRO_BALANCA_ITEM) - 1 INDICE,\n"
      "       PBI.PORTA,\n"
      "       PBI.ID_PARAMETRO_BALANCA_ITEM\n"
      "  FROM TOVRA_PCP.PARAMETRO_BALANCA_ITEM PBI,\n"
      "       TOVRA_PCP.PARAMETRO_BALANCA PB\n"
      " WHERE PBI.ID_PARAMETRO_BALANCA = PB.ID_PARAMETRO_BALANCA\n"
      "   AND PB.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
      "   AND PB.ESTACAO = :NOME_ESTACAO\n"
      " ORDER BY PBI.ID_PARAMETRO_BALANCA_ITEM");
  return sql;
}

constexpr int kReaberturaBalancaMs = 1000;  // how often a lost scale's port or connection is tried again

// Texts kept in the network scale's slot until the worker takes them.
constexpr qsizetype kMaxTextoRedePendente = 4096;

}  // namespace

FonteSerial::FonteSerial(AmbienteFonte ambiente, qint64 empresa)
    : FonteEnlace(std::move(ambiente)), empresa_(empresa), Q_Aux(std::make_unique<db::Query>(amb_.conexao)),
      retornoZero_(amb_.contexto.retornoZeroPercentual) {}

Preparo FonteSerial::preparar() {
  Preparo preparo = VerificarPerifericosSerial();
  if (!motivoSemBalanca_.isEmpty()) preparo.saude.append({Equipamento::Balanca, SinalSaude::falhou(motivoSemBalanca_)});
  return preparo;
}

QList<Equipamento> FonteSerial::equipamentos() const {
  const QString& tipo = parametroPeriferico.balancaComunicacao;
  if (tipo == QLatin1String("S") || tipo == QLatin1String("I")) return {Equipamento::Esteira, Equipamento::Balanca};
  return {Equipamento::Esteira};
}

FonteSerial::~FonteSerial() {
  if (FListaDeBalanca)
    for (const BalancaDaEstacao& b : *FListaDeBalanca) delete b.componente.data();
}

Preparo FonteSerial::VerificarPerifericosSerial() {
  Preparo preparo;
  const auto recusa = [&preparo](const QString& texto) {
    preparo.avisos.append({peripherals::kTituloAdvertencia, texto});
    preparo.podeRodar = false;
    return preparo;
  };
  const QString estacao = amb_.contexto.nomeEstacao;
  db::Query qBalanca(amb_.conexao, sqlBalancaPadrao());
  qBalanca.setParam(QStringLiteral("NOME_ESTACAO"), estacao);
  qBalanca.setParam(QStringLiteral("CODIGO_EMPRESA"), QVariant(qlonglong(empresa_)));
  qBalanca.open();
  if (qBalanca.eof()) return recusa(textos::texto(textos::kSemBalancas));
  idItemBalancaPadrao_ = qBalanca.field(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM")).asInteger();

  parametroPeriferico =
      peripherals::CarregarParametrizacaoPeriferico(amb_.conexao, empresa_, estacao, idItemBalancaPadrao_);
  if (parametroPeriferico.TerminalSemPortaSerial != 0) return recusa(textos::texto(textos::kSemPortaSerial));
  CriaListaBalanca();
  SetarConfiguracaoLeitor(preparo.avisos);
  if (parametroPeriferico.TipoRotinaBalanca == QLatin1String("G")) {
    SetarConfiguracaoBalancaGenerica();
    // A rule no string can meet leaves no weight known to be stable: every weight is refused until
    // the settings are corrected. The line still starts (its reader, its other checks run) and the
    // operator is told now, and again by each box's status line.
    const QString impossivel = objBalanca.regraEstabilidadeImpossivel();
    if (!impossivel.isEmpty()) {
      const QString aviso = textos::texto(textos::kRegraEstabilidadeImpossivel).arg(impossivel);
      Monitoragem(aviso);
      preparo.avisos.append({peripherals::kTituloAdvertencia, aviso});
    }
  }
  pesagemAtiva = false;
  SetarConfiguracaoBalanca(preparo.avisos);
  return preparo;
}

void FonteSerial::SetarConfiguracaoLeitor(Avisos& avisos) {
  auto* leitor = new io::SerialLink(amb_.contexto.link, observadorLink(), amb_.janela.donoComponentes());
  link_ = leitor;
  leitor->setSettingsFile(peripherals::PastaTemporaria() + QStringLiteral("PORT.INI"));
  peripherals::TParametrizacaoPeriferico p = parametroPeriferico;
  io::SerialSettings s = peripherals::configuracaoSerialLeitor(p);
  if (!p.Parametrizado) {
    // No station row: the port and its settings are the ones stored when a port was last closed.
    if (auto salvo = io::loadSerialSettings(peripherals::PastaTemporaria() + QStringLiteral("PORT.INI"))) s = *salvo;
    p.PortaComunicacaoLeitor = s.portName;
  }
  if (!io::PortaDisponivel(p.PortaComunicacaoLeitor)) {
    avisos.append({peripherals::kTituloAdvertencia, peripherals::mensagemPortaInexistente(p.PortaComunicacaoLeitor)});
    return;
  }
  QString erro;
  if (!leitor->open(s, peripherals::paraCodigoSistema(p.StringInicioLeitor),
                    peripherals::paraCodigoSistema(p.StringFimLeitor), &erro))
    Monitoragem(QStringLiteral("Leitor: falha ao abrir a porta ") + p.PortaComunicacaoLeitor + QStringLiteral(": ") + erro);
}

void FonteSerial::CriaListaBalanca() {
  if (FListaDeBalanca) return;
  FListaDeBalanca.emplace();
  db::Query q(amb_.conexao, sqlListaBalanca());
  q.setParam(QStringLiteral("CODIGO_EMPRESA"), QVariant(qlonglong(empresa_)));
  q.setParam(QStringLiteral("NOME_ESTACAO"), amb_.contexto.nomeEstacao);
  q.open();
  JanelaLeitura& janela = amb_.janela;
  for (; !q.eof(); q.next()) {
    BalancaDaEstacao b;
    b.porta = q.field(QStringLiteral("PORTA")).asString();
    b.idItem = q.field(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM")).asInteger();
    const peripherals::TParametrizacaoPeriferico p =
        peripherals::CarregarParametrizacaoPeriferico(amb_.conexao, empresa_, amb_.contexto.nomeEstacao, b.idItem);
    if (p.balancaComunicacao == QLatin1String("S")) {
      // The source deletes its components on this thread, so the events may reach it.
      auto* porta = new io::SerialPacketPort(
          {[this, &janela](const QByteArray& pacote) {
             const QString texto = peripherals::trimBlanksAndControls(peripherals::deCodigoSistema(pacote));
             if (pesoDeNovaCaixa(texto)) janela.canais().store(Slot::ComPortBalanca, texto);
           },
           [this, &janela](const QString& motivo) {
             balancaPerdida_ = true;
             const QString texto = textos::texto(textos::kBalancaDesconectada).arg(motivo);
             janela.postarStatus(texto);
             janela.postarMonitoragem(texto);
             janela.postarSaude(Equipamento::Balanca, SinalSaude::falhou(texto));
           },
           [&janela](const QString& texto) { janela.postarMonitoragem(texto); }},
          janela.donoComponentes());
      porta->setReopenMs(kReaberturaBalancaMs, [this, &janela] {
        balancaPerdida_ = false;
        janela.postarStatus(textos::texto(textos::kBalancaReconectada));
        janela.postarMonitoragem(textos::texto(textos::kBalancaReconectada));
        janela.postarSaude(Equipamento::Balanca, SinalSaude::respondeu());
      });
      b.componente = porta;
    } else if (p.balancaComunicacao == QLatin1String("I")) {
      auto* cliente = new io::TcpChunkClient(
          {[this, &janela](const QByteArray& pedaco) {
             // Framed here, each string judged as the serial scale's; the worker frames again what
             // passes, so each keeps its start character.
             QString passa;
             for (QString q = balancaRecepcao_.geraStringLeitura(peripherals::deCodigoSistema(pedaco)); !q.isEmpty();
                  q = balancaRecepcao_.geraStringLeitura(QString()))
               if (pesoDeNovaCaixa(q)) passa += QChar(balancaRecepcao_.CaracterInicioString) + q;
             if (!passa.isEmpty()) janela.canais().append(Slot::ClientBalanca, passa, kMaxTextoRedePendente);
           },
           [&janela](const QString& motivo) {
             const QString texto = textos::texto(textos::kBalancaRedeDesconectada).arg(motivo);
             janela.postarStatus(texto);
             janela.postarMonitoragem(texto);
             janela.postarSaude(Equipamento::Balanca, SinalSaude::falhou(texto));
           }},
          janela.donoComponentes());
      // A scale that drops off the network (switched off, a cable pulled) is connected again by
      // itself, as an unplugged serial scale is reopened.
      cliente->setReconnectMs(kReaberturaBalancaMs, [this, &janela] {
        // Half a frame from before the loss is no part of what the scale sends now.
        janela.canais().clear(Slot::ClientBalanca);
        balancaRecepcao_.iniciarPesagem();
        janela.postarStatus(textos::texto(textos::kBalancaReconectada));
        janela.postarMonitoragem(textos::texto(textos::kBalancaReconectada));
        janela.postarSaude(Equipamento::Balanca, SinalSaude::respondeu());
      });
      b.componente = cliente;
    } else {
      continue;
    }
    FListaDeBalanca->push_back(std::move(b));
  }
}

QObject* FonteSerial::BalancaDaLista(int Index) const {
  if (!FListaDeBalanca || Index < 0 || Index >= static_cast<int>(FListaDeBalanca->size()))
    throw std::out_of_range(QStringLiteral("Índice da lista de balanças fora dos limites (%1)").arg(Index).toStdString());
  return (*FListaDeBalanca)[static_cast<std::size_t>(Index)].componente.data();
}

void FonteSerial::SetarConfiguracaoBalancaGenerica() {
  peripherals::configurarBalanca(objBalanca, parametroPeriferico);
  peripherals::configurarBalanca(balancaRecepcao_, parametroPeriferico);
}

bool FonteSerial::pesoDeNovaCaixa(const QString& texto) {
  balancaRecepcao_.processarString(texto);
  // What is not a weight is passed on: the weighing says it was rejected.
  return !balancaRecepcao_.StringProcessada() || retornoZero_.mostrou(balancaRecepcao_.Peso());
}

void FonteSerial::SetarConfiguracaoBalanca(Avisos& avisos) {
  // The default item's own component.
  int indice = -1;
  if (FListaDeBalanca)
    for (std::size_t i = 0; i < FListaDeBalanca->size() && indice < 0; ++i)
      if ((*FListaDeBalanca)[i].idItem == idItemBalancaPadrao_) indice = static_cast<int>(i);
  const QString& tipo = parametroPeriferico.balancaComunicacao;
  if (tipo == QLatin1String("S")) {
    if (ssClientBalanca) ssClientBalanca->close();
    ComPortBalanca = qobject_cast<io::SerialPacketPort*>(BalancaDaLista(indice));
    if (!ComPortBalanca) throw std::runtime_error("A balança padrão da estação não é uma balança serial");
    ComPortBalanca->close();
    const peripherals::TParametrizacaoPeriferico& p = parametroPeriferico;
    QString motivo = textos::texto(textos::kBalancaSemPorta);
    if (!p.PortaComunicacao.isEmpty()) {
      if (io::PortaDisponivel(p.PortaComunicacao)) {
        QString erro;
        if (!ComPortBalanca->open(peripherals::configuracaoSerialBalanca(p), peripherals::textoDoCaracter(p.CaracterInicio),
                                  peripherals::textoDoCaracter(p.CaracterFim), &erro)) {
          motivo = textos::texto(textos::kBalancaFalhaAbrir).arg(p.PortaComunicacao, erro);
          Monitoragem(motivo);
        }
      } else {
        motivo = peripherals::mensagemPortaInexistente(p.PortaComunicacao);
        avisos.append({peripherals::kTituloAdvertencia, motivo});
      }
    }
    parametroPeriferico.id_parametro_balanca_item = static_cast<double>(idItemBalancaPadrao_);
    const qsizetype antesDaDeteccao = avisos.size();
    DetectarPortaSerialBalanca(avisos);
    // The detection's own warning (no port answers like the scale) says it best.
    if (avisos.size() > antesDaDeteccao) motivo = avisos.last().texto;
    if (!ComPortBalanca->isOpen()) motivoSemBalanca_ = motivo;
  } else if (tipo == QLatin1String("I")) {
    ssClientBalanca = qobject_cast<io::TcpChunkClient*>(BalancaDaLista(indice));
    if (!ssClientBalanca) throw std::runtime_error("A balança padrão da estação não é uma balança de rede");
    if (ssClientBalanca->isConnected()) return;
    if (ComPortBalanca) ComPortBalanca->close(peripherals::PastaTemporaria() + QStringLiteral("PORT.INI"));
    const QString host = parametroPeriferico.balancaIP;
    const int porta = parametroPeriferico.balancaIpPorta;
    if (porta <= 0 || porta > 65535 || host.trimmed().isEmpty()) {
      motivoSemBalanca_ = peripherals::mensagemFalhaAbrirPortaIp(host, static_cast<quint16>(qBound(0, porta, 65535)),
                                                                 textos::texto(textos::kEnderecoBalancaInvalido));
      avisos.append({peripherals::kTituloAdvertencia, motivoSemBalanca_});
      return;
    }
    ssClientBalanca->open(host, static_cast<quint16>(porta));
    // Blocks for at most 600 ms without running the event loop, so no click can start a second
    // worker meanwhile.
    if (!ssClientBalanca->waitConnected(600)) {
      motivoSemBalanca_ = peripherals::mensagemPortaInexistente(host + QLatin1Char(':') + QString::number(porta));
      avisos.append({peripherals::kTituloAdvertencia, motivoSemBalanca_});
    }
  }
}

void FonteSerial::DetectarPortaSerialBalanca(Avisos& avisos) {
  if (parametroPeriferico.detectar_porta_serial != 1 || !ComPortBalanca) return;
  const peripherals::TParametrizacaoPeriferico& p = parametroPeriferico;
  const io::SerialSettings s = peripherals::configuracaoSerialBalanca(p);
  // Data that is not this scale's (a reader, another scale) does not make a port the scale's.
  auto responde = [&](const QString& nome) {
    return peripherals::saoStringsDaBalanca(io::TestarPortaSerial(nome, s), p);
  };
  // The configured port is probed on a port object of its own, so the open component is closed first.
  ComPortBalanca->close();
  const bool abertaAntes = !p.PortaComunicacao.isEmpty();
  if (abertaAntes && responde(p.PortaComunicacao)) {
    ComPortBalanca->open(s, peripherals::textoDoCaracter(p.CaracterInicio), peripherals::textoDoCaracter(p.CaracterFim));
    return;
  }
  QStringList outras{io::serialDevicePath(p.PortaComunicacaoLeitor)};
  if (FListaDeBalanca)
    for (const BalancaDaEstacao& b : *FListaDeBalanca)
      if (b.idItem != idItemBalancaPadrao_ && !b.porta.isEmpty()) outras << io::serialDevicePath(b.porta);
  QString achada;
  for (int n = 1; n <= 20 && achada.isEmpty(); ++n) {
    const QString nome = QStringLiteral("COM%1").arg(n);
    if (outras.contains(io::serialDevicePath(nome))) continue;
    if (responde(nome)) achada = nome;
  }
  if (achada.isEmpty()) {
    avisos.append({peripherals::kTituloAdvertencia, textos::texto(textos::kBalancaNaoLocalizada)});
    if (abertaAntes)
      ComPortBalanca->open(s, peripherals::textoDoCaracter(p.CaracterInicio), peripherals::textoDoCaracter(p.CaracterFim));
    return;
  }
  io::SerialSettings naAchada = s;
  naAchada.portName = achada;
  ComPortBalanca->open(naAchada, peripherals::textoDoCaracter(p.CaracterInicio), peripherals::textoDoCaracter(p.CaracterFim));
  if (achada != p.PortaComunicacao) peripherals::SalvarPortaSerialBalanca(amb_.conexao, p, achada);
}

void FonteSerial::fecharPerifericosSerial() {
  pesagemAtiva = false;
  const QString ini = peripherals::PastaTemporaria() + QStringLiteral("PORT.INI");
  if (ComPortBalanca) {
    QPointer<io::SerialPacketPort> porta = ComPortBalanca;
    io::SerialPacketPort* p = porta.data();
    io::postToThread(p, [porta, ini] { if (porta) porta->close(ini); }, Qt::AutoConnection);
  }
  if (ssClientBalanca) {
    QPointer<io::TcpChunkClient> cliente = ssClientBalanca;
    io::postToThread(cliente.data(), [cliente] { if (cliente) cliente->close(); }, Qt::AutoConnection);
  }
}

void FonteSerial::desconectar() {
  FonteEnlace::desconectar();
  fecharPerifericosSerial();
  amb_.janela.canais().wakeAll();  // a weighing under way ends at once
}

void FonteSerial::encerrar() {
  FonteEnlace::encerrar();
  fecharPerifericosSerial();
}

}  // namespace pa::production

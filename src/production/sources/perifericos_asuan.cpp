// Set-up and teardown of an "Asuan" line's PLC link, and the handshake writes the window runs
// for the worker (user-interface thread, except where said).
#include "db/query.h"
#include "module/pasta_executavel.h"
#include "peripherals/conexao_plc.h"
#include "peripherals/mensagens_porta.h"
#include "production/erros_producao.h"
#include "production/registration/registro_producao.h"
#include "production/sources/fonte_asuan.h"
#include "production/textos_tela.h"

#include <utility>

namespace pa::production {

using peripherals::ConexaoPLC;

namespace {

const QString& sqlParametrosPLC() {
  static const QString s = QStringLiteral(
      "select plc_comunicacao\n"
      "     , plc_tag_server\n"
      "     , plc_tag_identificador\n"
      "     , plc_tag_read_item1\n"
      "     , plc_tag_write_item1\n"
      "from tovra_pcp.parametro_balanca\n"
      "where codigo_empresa = :codigo_empresa\n"
      "and estacao        = :estacao");
  return s;
}

// Writes one handshake value and logs it as the window's log shows the handshake; a write that
// fails is logged too (the worker learns of a dead link from its next read).
void escreverHandshake(peripherals::ConexaoPLC& plc, JanelaLeitura& janela, int linha, const QString& rotulo,
                       const QString& tag, const QString& valor) {
  try {
    plc.escrever(linha, valor);
    janela.postarMonitoragem(rotulo + tag + QStringLiteral(" = ") + valor);
  } catch (const std::exception& e) {
    if (!plc.encerrado())
      janela.postarMonitoragem(rotulo + tag + QStringLiteral(" = ") + valor + QStringLiteral(" não escrito: ") +
                               QString::fromUtf8(e.what()));
  }
}

}  // namespace

FonteAsuan::FonteAsuan(AmbienteFonte ambiente) : amb_(std::move(ambiente)) {}

FonteAsuan::~FonteAsuan() {
  if (!preparoPLC_.joinable()) return;
  // The helper stops after the library call it is in (each one bounded) and lets the link go.
  if (plc_) plc_->desconectar();
  preparoPLC_.join();
}

Preparo FonteAsuan::VerificarPLC() {
  QtdeTagLeitura = ConexaoPLC::kQtdeTagLeitura;
  intervaloDtr_ = std::chrono::milliseconds(std::max(1, amb_.contexto.intervaloDtrMs));
  plc_ = std::make_shared<ConexaoPLC>();
  try {
    CarregarBibliotecaOPC();
    BuscarTagsPLC();
  } catch (const std::exception& e) {
    erroSetupPLC(erros::ERROR_9994, QString::fromUtf8(e.what()));
  }
  // The rest talks to the PLC: every library call may take up to its time-out. Its errors are
  // logged; the line starts all the same.
  preparandoPLC_.store(true);
  plc_->iniciarPreparo();
  preparoPLC_ = std::thread([this] { prepararPLC(); });
  Preparo p;
  p.emAndamento = textos::texto(textos::kConectandoClp);
  return p;
}

void FonteAsuan::prepararPLC() {
  // Helper thread; the worker's own thread has not started. What it logs and records goes
  // through the any-thread calls; the warning waits for ConcluirPLC().
  const auto parado = [this] { return amb_.parado() || plc_->encerrado(); };
  try {
    ConectarServidorOPC(TagServer);
    if (!parado()) AdicionarItemOPC(TagWrite, ConexaoPLC::kLinhaEscrita);
    if (!parado()) AdicionarItemOPC(TagIdent, ConexaoPLC::kLinhaIdentificador);
    try {
      for (int i = 0; i <= QtdeTagLeitura && !parado(); ++i)
        AdicionarItemOPC(TagRead + QLatin1Char('[') + QString::number(i) + QLatin1Char(']'), i);
    } catch (const std::exception& e) {
      erroSetupPLC(erros::ERROR_9993, QString::fromUtf8(e.what()));
    }
  } catch (...) {
    // What the set-up on the user-interface thread would have thrown (a lost database session
    // while a set-up error is recorded) reaches the window from ConcluirPLC().
    falhaPreparoPLC_ = std::current_exception();
  }
  plc_->concluirPreparo();
  preparandoPLC_.store(false);
  amb_.preparoConcluido();
}

Preparo FonteAsuan::ConcluirPLC() {
  if (preparoPLC_.joinable()) preparoPLC_.join();
  if (falhaPreparoPLC_) std::rethrow_exception(std::exchange(falhaPreparoPLC_, nullptr));
  Preparo p;
  p.saude.append({Equipamento::CLP, motivoSemPLC_.isEmpty() ? SinalSaude::respondeu() : SinalSaude::falhou(motivoSemPLC_)});
  if (!avisoServidorPLC_) return p;
  avisoServidorPLC_ = false;
  p.avisos.append({peripherals::kTituloAdvertencia, erros::ERROR_9995});
  p.pararProcesso = true;
  return p;
}

void FonteAsuan::erroSetupPLC(const QString& codigo, const QString& motivo) {
  amb_.janela.marcarErroThread(true, false);
  Monitoragem(codigo + QStringLiteral(" - ") + motivo);
  if (motivoSemPLC_.isEmpty()) motivoSemPLC_ = motivo;
  registrarErroSetup(codigo);
}

void FonteAsuan::registrarErroSetup(const QString& codigo) {
  // No box yet: the row names the selected line and nothing else.
  RegistroProducao r;
  r.idLinhaProducao = QVariant(qlonglong(amb_.contexto.linha.field(QStringLiteral("id_linha_producao")).asInteger()));
  r.mensagemErro = codigo;
  db::Query aux(amb_.conexao);
  db::Query insere(amb_.conexao);
  inserirProducaoAutomatica(aux, insere, r);
}

void FonteAsuan::CarregarBibliotecaOPC() {
  plc_->definirBiblioteca(peripherals::BibliotecaOPC::carregar(peripherals::pastaBibliotecaOPC(module::pastaExecutavel())));
}

void FonteAsuan::BuscarTagsPLC() {
  db::Query Q_ParametrosPLC(amb_.conexao, sqlParametrosPLC());
  Q_ParametrosPLC.setParam(QStringLiteral("codigo_empresa"),
                           QVariant(qlonglong(amb_.contexto.linha.field(QStringLiteral("codigo_empresa")).asInteger())));
  Q_ParametrosPLC.setParam(QStringLiteral("estacao"), amb_.contexto.nomeEstacao);
  Q_ParametrosPLC.open();
  if (Q_ParametrosPLC.eof())
    throw std::runtime_error(
        QStringLiteral("Estação \"%1\" sem parâmetros de PLC").arg(amb_.contexto.nomeEstacao).toStdString());
  TagServer = Q_ParametrosPLC.field(QStringLiteral("PLC_TAG_SERVER")).asString();
  TagIdent = Q_ParametrosPLC.field(QStringLiteral("PLC_TAG_IDENTIFICADOR")).asString();
  TagRead = Q_ParametrosPLC.field(QStringLiteral("PLC_TAG_READ_ITEM1")).asString();
  TagWrite = Q_ParametrosPLC.field(QStringLiteral("PLC_TAG_WRITE_ITEM1")).asString();
}

void FonteAsuan::ConectarServidorOPC(const QString& servidor) {
  QString motivo;
  try {
    if (!plc_->conectar(servidor)) {
      motivo = QStringLiteral("Servidor de tags não encontrado: ") + servidor;
      Monitoragem(motivo);
      avisoServidorPLC_ = true;  // left for the window by ConcluirPLC(), on the user-interface thread
    }
  } catch (const std::exception& e) {
    motivo = QString::fromUtf8(e.what());
    Monitoragem(erros::ERROR_9995 + QStringLiteral(" - ") + motivo);
  }
  if (motivo.isEmpty()) return;
  amb_.janela.marcarErroThread(true, false);
  if (motivoSemPLC_.isEmpty()) motivoSemPLC_ = motivo;
}

void FonteAsuan::AdicionarItemOPC(const QString& tag, int linha) {
  try {
    plc_->adicionarItem(tag, linha);
  } catch (const std::exception& e) {
    amb_.janela.marcarErroThread(true, false);
    Monitoragem(QStringLiteral("%1 - tag \"%2\": %3").arg(erros::ERROR_9996, tag, QString::fromUtf8(e.what())));
    if (motivoSemPLC_.isEmpty()) motivoSemPLC_ = QStringLiteral("tag \"%1\": %2").arg(tag, QString::fromUtf8(e.what()));
    // One row per set-up: with the server gone every one of the 34 tags fails the same way.
    if (!registroFalhaTag_) {
      registroFalhaTag_ = true;
      registrarErroSetup(erros::ERROR_9996);
    }
  }
}

void FonteAsuan::BaixarDSR() {
  // A link still being set up never raised DSR.
  if (!plc_ || plc_->encerrado() || preparando()) return;  // a run that ended by itself lowered it on its way out
  // The acknowledgement of a box already taken goes out first, while the link is still there:
  // left queued it would fail after the teardown and the PLC would offer that box again.
  while (espera_->executarProximo()) {
  }
  escreverHandshake(*plc_, amb_.janela, ConexaoPLC::kLinhaEscrita, QStringLiteral("DSR: "), TagWrite, QStringLiteral("0"));
}

void FonteAsuan::desconectar() {
  if (plc_) plc_->desconectar();
}

void FonteAsuan::acordar() {
  {
    const std::lock_guard lock(espera_->lock);  // a waiter between its test and its sleep sees it
  }
  espera_->cv.notify_all();
}

void FonteAsuan::encerrarPLC() {
  // Any thread. The worker's own end (after a fault) lowers DSR too: a PLC must never be left
  // believing that a line which has stopped is waiting for its next box.
  if (!plc_) return;
  if (plc_->conectado())
    escreverHandshake(*plc_, amb_.janela, ConexaoPLC::kLinhaEscrita, QStringLiteral("DSR: "), TagWrite, QStringLiteral("0"));
  plc_->desconectar();
}


void FonteAsuan::passoHandshake(std::function<void()> passo) {
  // Worker thread. The step runs on the user-interface thread; until it has, the PLC's flags may
  // still show the box just taken, so the worker does not look at them (esperarHandshake).
  {
    const std::lock_guard lock(espera_->lock);
    espera_->passos.push_back(std::move(passo));
  }
  amb_.janela.postarPasso([espera = espera_] { espera->executarProximo(); });
}

bool FonteAsuan::Espera::executarProximo() {
  std::function<void()> passo;
  {
    const std::lock_guard trava(lock);
    if (passos.empty()) return false;
    passo = std::move(passos.front());
    passos.pop_front();
    executando = true;
  }
  passo();
  {
    const std::lock_guard trava(lock);
    executando = false;
  }
  cv.notify_all();
  return true;
}

void FonteAsuan::esperarHandshake() {
  std::unique_lock lock(espera_->lock);
  espera_->cv.wait(lock, [this] { return (espera_->passos.empty() && !espera_->executando) || amb_.parado(); });
}

bool FonteAsuan::pausar(std::chrono::milliseconds tempo) {
  std::unique_lock lock(espera_->lock);
  return !espera_->cv.wait_for(lock, tempo, [this] { return amb_.parado(); });
}

void FonteAsuan::Aguardando() {
  passoHandshake([plc = plc_, &janela = amb_.janela, tag = TagWrite] {
    escreverHandshake(*plc, janela, ConexaoPLC::kLinhaEscrita, QStringLiteral("DSR: "), tag, QStringLiteral("1"));
  });
  amb_.janela.postarStatus(textos::texto(textos::kAguardandoRetorno));
}

void FonteAsuan::Sincronizar() {
  // Two steps with the status between them, all posted from here: a status posted from inside a
  // step would land behind the next box's "ready" status and stay on the line while it waits.
  passoHandshake([plc = plc_, &janela = amb_.janela, tag = TagWrite] {
    escreverHandshake(*plc, janela, ConexaoPLC::kLinhaEscrita, QStringLiteral("DSR: "), tag, QStringLiteral("0"));
  });
  amb_.janela.postarStatus(textos::texto(textos::kProcessandoRetorno));
  passoHandshake([plc = plc_, &janela = amb_.janela, tag = TagIdent] {
    escreverHandshake(*plc, janela, ConexaoPLC::kLinhaIdentificador, QStringLiteral("DTR: "), tag, QStringLiteral("0"));
  });
}

}  // namespace pa::production

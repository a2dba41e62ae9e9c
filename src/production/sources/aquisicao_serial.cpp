// Acquisition of one box at a serial station (worker thread): the reader's barcode, the pre-label
// and line checks, and the weighing. Every wait blocks: on the reader's queue until a barcode or a
// stop arrives, on the scale's slot until a string, the end of the weighing time or a stop.
#include "core/formato.h"
#include "db/query.h"
#include "io/conveyor_link.h"
#include "io/own_thread.h"
#include "io/serial_link.h"
#include "io/serial_packet_port.h"
#include "peripherals/codepage.h"
#include "peripherals/conveyor_messages.h"
#include "peripherals/receive_slots.h"
#include "production/erros_producao.h"
#include "production/sources/sql_pre_etiqueta.h"
#include "production/rules/leitura_caixa.h"
#include "production/sources/fonte_serial.h"
#include "production/textos_tela.h"

#include <QCoreApplication>
#include <chrono>
#include <stdexcept>

namespace pa::production {

using peripherals::Slot;

namespace {
const QString kLeituraInvalida = QString(29, QLatin1Char('0')) + QLatin1Char('g');
}  // namespace

Leitura FonteSerial::proximaLeitura() {
  // Nothing the reader or the scale sent for an earlier box may be taken for this one.
  amb_.janela.canais().clear(Slot::ComPortLeitor);
  amb_.janela.canais().clear(Slot::ComPortBalanca);
  return GetValueSerial();
}

void FonteSerial::acordar() {
  FonteEnlace::acordar();
  amb_.janela.canais().wakeAll();  // a weighing re-tests the stop at once
}

void FonteSerial::Aguardando() {
  // A scale the set-up could not reach must not look as if it were there.
  amb_.janela.postarStatus(textos::texto(motivoSemBalanca_.isEmpty() ? textos::kErpAguardando : textos::kErpAguardandoSemPeso));
}

void FonteSerial::Sincronizar() {
  if (!motivoSemBalanca_.isEmpty())
    amb_.janela.postarStatus(textos::texto(textos::kPesoNaoLido).arg(motivoSemBalanca_));
  else
    amb_.janela.postarStatus(textos::texto(textos::kLendoPeso));
}

bool FonteSerial::lidoComCaixaNaBalanca(quint64 numero) {
  while (!lidosComCaixaNaBalanca_.empty() && lidosComCaixaNaBalanca_.front().second < numero)
    lidosComCaixaNaBalanca_.pop_front();
  return !lidosComCaixaNaBalanca_.empty() && numero > lidosComCaixaNaBalanca_.front().first;
}

bool FonteSerial::caixaNaBalancaLidaDeNovo(const QString& codigo, bool naFila) const {
  return (naFila && codigo == codigoNaBalanca_) || (codigo == codigoPesado_ && !retornoZero_.voltou());
}

Leitura FonteSerial::GetValueSerial() {
  Leitura leitura;
  QString& vERRO = leitura.erro;
  auto* leitor = qobject_cast<io::SerialLink*>(link_.data());
  if (pesagemDesde_ && leitor) lidosComCaixaNaBalanca_.emplace_back(*pesagemDesde_, leitor->arrived());
  pesagemDesde_.reset();

  QString resultado;
  QString codigo;
  bool naoPesar = false;
  for (;;) {
    std::optional<io::Received> r = link_ ? link_->next(amb_.parado) : std::nullopt;
    if (!r) break;  // stopped while waiting
    if (r->kind == io::Received::Kind::LinkLost)
      throw std::runtime_error(QStringLiteral("Leitor de código de barras perdido: %1").arg(r->reason).toStdString());
    naoPesar = lidoComCaixaNaBalanca(++codigosTomados_);
    codigo = peripherals::trimBlanksAndControls(peripherals::deCodigoSistema(r->bytes));
    if (!codigo.isEmpty() && caixaNaBalancaLidaDeNovo(codigo, naoPesar)) {
      Monitoragem(QStringLiteral("Código lido de novo com a caixa na balança: ") + codigo);
      codigo.clear();
    }
    if (!codigo.isEmpty()) break;
  }

  if (!codigo.isEmpty()) {
    esteiraRespondeu();
    Monitoragem(QStringLiteral("Código lido: ") + codigo);
    if (codigo.size() == 25) {
      resultado = codigo;
    } else {
      resultado = kLeituraInvalida;
      vERRO = erros::ERROR_0019 + QStringLiteral(": ") + codigo;
    }
  }

  if (!resultado.isEmpty() && resultado != kLeituraInvalida) {
    const QString idPreEtiqueta = resultado.mid(9, 10);
    if (!leitura::preEtiquetaLegivel(idPreEtiqueta)) vERRO = erros::ERROR_0001;
    if (vERRO.isEmpty()) {
      Q_Aux->setSql(sql::sqlPreEtiquetaPorId());
      Q_Aux->setParam(QStringLiteral("id_pre_etiqueta"), pa::numeroDoTexto(idPreEtiqueta));
      Q_Aux->open();
      if (Q_Aux->eof()) vERRO = erros::ERROR_0004;
      else leitura.idLinhaProducao = Q_Aux->field(QStringLiteral("id_linha_producao")).asInteger();
      Q_Aux->close();
    }
    qint64 vLimite = 0;
    if (vERRO.isEmpty()) {
      const db::Query& linha = abreLinhaProducao(leitura.idLinhaProducao);
      if (linha.eof()) {
        vERRO = erros::ERROR_0014;
      } else {
        vLimite = linha.field(QStringLiteral("timeout_pesagem")).asInteger();
      }
    }
    if (vERRO.isEmpty() && naoPesar) {
      // Its box was not on the scale yet: weighing it now could give it the earlier box's weight.
      Monitoragem(QStringLiteral("Código lido com outra caixa na balança: caixa não pesada, leia o código novamente"));
      vERRO = erros::ERROR_0002;
    }
    if (vERRO.isEmpty()) {
      codigoNaBalanca_ = codigo;
      const QString peso = pesar(vLimite);
      if (peso.isEmpty()) vERRO = erros::ERROR_0002;
      else resultado += pa::numeroParaTexto(pa::numeroDoTexto(peso) * 1000) + QLatin1Char('g');
      if (!peso.isEmpty()) {
        // Until the scale is back near zero, a weight is still this box's.
        retornoZero_.caixaPesada(pa::numeroDoTexto(peso));
        codigoPesado_ = codigo;
        motivoSemBalanca_.clear();
        amb_.janela.postarSaude(Equipamento::Balanca, SinalSaude::respondeu());
      } else if (!motivoSemPeso_.isEmpty()) {
        amb_.janela.postarSaude(Equipamento::Balanca, SinalSaude::semPeso(motivoSemPeso_));
      }
    }
  }

  leitura.texto = resultado;
  return leitura;
}

QString FonteSerial::pesar(qint64 vLimite) {
  motivoSemPeso_.clear();
  if (balancaPerdida_ && parametroPeriferico.balancaComunicacao != QLatin1String("I")) {
    Monitoragem(QStringLiteral("Balança desconectada: caixa sem peso"));
    motivoSemPeso_ = QStringLiteral("Balança desconectada: caixa sem peso");
    return {};
  }
  // Every scan after this box's own is queued behind it.
  pesagemDesde_ = codigosTomados_;
  motivoRegraImpossivel_.clear();
  pesagemAtiva = true;
  Sincronizar();
  // Every weighing starts empty: nothing an earlier box left in the slots or in the scale object
  // can become this box's weight.
  const bool rede = parametroPeriferico.balancaComunicacao == QLatin1String("I");
  const Slot slot = rede ? Slot::ClientBalanca : Slot::ComPortBalanca;
  amb_.janela.canais().clear(slot);
  objBalanca.iniciarPesagem();
  // A serial scale streams all the time: strings it sent before this weighing began may still wait
  // in the port, unread. The port drops them first; until it has, nothing counts.
  const quint64 pesagem = ++numeroPesagem_;
  const bool esperaPortaLimpa = !rede && ComPortBalanca;
  if (esperaPortaLimpa) {
    QPointer<io::SerialPacketPort> porta = ComPortBalanca;
    io::postToThread(porta.data(), [this, porta, pesagem] {
      if (porta) porta->clearBuffers();
      amb_.janela.canais().clear(Slot::ComPortBalanca);
      pesagemLimpa_ = pesagem;
    });
  }

  QString ultimoPeso;  // this weighing's last accepted weight
  const auto fim = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max<qint64>(vLimite, 0));
  auto parar = [this] { return amb_.parado() || !pesagemAtiva; };
  while (pesagemAtiva) {
    QString recebido;
    const bool veio = amb_.janela.canais().waitForUntil(slot, fim, parar, [&](QString& texto) {
      if (texto.isEmpty()) return false;
      if (esperaPortaLimpa && pesagemLimpa_.load() != pesagem) {
        texto.clear();
        return false;
      }
      recebido = std::exchange(texto, QString());
      return true;
    });
    if (!veio) break;  // weighing time over, or stopped
    auto pesou = [&](const QString& peso) {
      if (peso.isEmpty() || peso == ultimoPeso) return;
      ultimoPeso = peso;
      Monitoragem(QStringLiteral("Peso lido: ") + peso);
    };
    if (rede) {
      for (QString quadro = objBalanca.geraStringLeitura(recebido); !quadro.isEmpty();
           quadro = objBalanca.geraStringLeitura(QString()))
        pesou(LeituraGenerica(quadro));
    } else {
      pesou(LeituraGenerica(recebido.trimmed()));
    }
    if (!motivoRegraImpossivel_.isEmpty()) break;  // no string can give a weight known to be stable
  }
  pesagemAtiva = false;
  if (!motivoRegraImpossivel_.isEmpty()) {
    motivoSemPeso_ = textos::texto(textos::kRegraEstabilidadeImpossivel).arg(motivoRegraImpossivel_);
    Monitoragem(motivoSemPeso_);
    amb_.janela.postarStatus(textos::texto(textos::kPesoNaoLido).arg(motivoSemPeso_));
    return {};
  }
  // A weighing cut short by a stop has not seen the box settle: what it read so far is no weight.
  const bool interrompida = std::chrono::steady_clock::now() < fim;
  if (interrompida && !ultimoPeso.isEmpty()) {
    Monitoragem(QStringLiteral("Pesagem interrompida: o peso ") + ultimoPeso + QStringLiteral(" não vale para a caixa"));
    return {};
  }
  // A weighing that ran its whole time without a weight is the scale's doing; a stop is not.
  if (ultimoPeso.isEmpty() && !interrompida) {
    motivoSemPeso_ = retornoZero_.voltou() ? QStringLiteral("Nenhum peso lido no tempo de pesagem")
                                           : QStringLiteral("A balança não voltou ao zero desde a caixa anterior");
    Monitoragem(motivoSemPeso_);
  }
  return ultimoPeso;
}

QString FonteSerial::LeituraGenerica(const QString& vString) {
  if (!pesagemAtiva) return {};
  objBalanca.processarString(vString);
  // A rejected string weighs nothing; where the station asks for stability, only a stable one.
  if (!objBalanca.StringProcessada()) {
    Monitoragem(QStringLiteral("String da balança rejeitada: ") + peripherals::textoVisivel(vString));
    return {};
  }
  if (objBalanca.exigeEstabilidade() && !objBalanca.motivoEstabilidadeImpossivel().isEmpty()) {
    // Taken unchecked, a misconfigured station would store whatever the scale showed.
    Monitoragem(QStringLiteral("String da balança recusada: ") + peripherals::textoVisivel(vString));
    motivoRegraImpossivel_ = objBalanca.motivoEstabilidadeImpossivel();
    return {};
  }
  if (objBalanca.exigeEstabilidade() && !objBalanca.PesoEstavel()) {
    Monitoragem(QStringLiteral("String da balança instável: ") + peripherals::textoVisivel(vString));
    return {};
  }
  return pa::numeroParaTexto(objBalanca.Peso());
}

}  // namespace pa::production

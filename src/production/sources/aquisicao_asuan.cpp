// Acquisition of one box's reading from an "Asuan" line's PLC (worker thread): wait for the PLC's
// ready flag (DTR), then read the reading's 32 character tags.
//
// The flag is read from the client library's cache, so looking at it costs no round trip; it is
// looked at every few milliseconds on a wait that a stop ends at once. Only readings of good
// quality count: a tag whose source the server has lost, or one the PLC is still writing, must
// never turn into a box.
#include "peripherals/codepage.h"
#include "peripherals/conexao_plc.h"
#include "production/erros_producao.h"
#include "production/sources/fonte_asuan.h"

namespace pa::production {

using peripherals::ConexaoPLC;

namespace {

// The PLC's link is up but what it gave cannot be taken as data.
class LeituraRecusada : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How long the worker leaves a PLC that gives bad data alone before it looks again.
constexpr std::chrono::milliseconds kPausaFalha{1000};
// How long the PLC may show the reading already taken before it is acknowledged again.
constexpr std::chrono::milliseconds kRepeticaoAceita{1000};
constexpr std::chrono::milliseconds kPausaRepetida{250};

}  // namespace

QString FonteAsuan::lerTagAsuan(int linha) {
  const peripherals::LeituraOPC leitura = plc_->ler(linha);
  if (!leitura.boa())
    throw LeituraRecusada(QStringLiteral("tag da linha %1 com qualidade %2").arg(linha).arg(leitura.qualidade).toStdString());
  return leitura.texto;
}

Leitura FonteAsuan::proximaLeitura() {
  Leitura leitura = GetValueAsuan();
  // The reading taken, whatever its outcome, is the one a repeat is compared with.
  if (!leitura.vazia()) FStringAnterior = leitura.texto;
  return leitura;
}

Leitura FonteAsuan::GetValueAsuan() {
  Monitoragem(QStringLiteral("Info: Aguardando DTR = 1 para inciar leitura da tag's \"GetValue myitemdata99\""));
  // The flags still show the last box until the window has written its acknowledgement.
  esperarHandshake();

  QString dtrAnterior;
  bool primeira = true;
  for (;;) {
    if (amb_.parado()) return {};
    QString dtr;
    try {
      dtr = lerTagAsuan(ConexaoPLC::kLinhaIdentificador);
    } catch (const LeituraRecusada& e) {
      return falhaLeituraPLC(erros::ERROR_9996, QString::fromUtf8(e.what()), false);
    } catch (const std::exception& e) {
      return falhaLeituraPLC(erros::ERROR_9996, QString::fromUtf8(e.what()), true);
    }
    // An idle line would fill the log with the same line fifty times a second, and the health
    // row with the same answer. A PLC still giving data it cannot read stays red until it gives
    // good data.
    if (primeira && falhaPLCAtiva_.isEmpty()) amb_.janela.postarSaude(Equipamento::CLP, SinalSaude::respondeu());
    if (primeira || dtr != dtrAnterior) Monitoragem(QStringLiteral("Valor DTR = ") + dtr);
    primeira = false;
    dtrAnterior = dtr;
    if (falhaPLCAtiva_.startsWith(erros::ERROR_9996)) {
      falhaPLCAtiva_.clear();
      Monitoragem(QStringLiteral("Leitura do PLC restabelecida"));
      amb_.janela.postarSaude(Equipamento::CLP, SinalSaude::respondeu());
    }
    if (dtr == QLatin1String("1")) break;
    if (!pausar(intervaloDtr_)) return {};
  }

  Monitoragem(QStringLiteral("Try Balança DATA"));
  QString resultado;
  try {
    bool vazia = false;
    for (int i = 0; i <= QtdeTagLeitura; ++i) {
      const QString texto = lerTagAsuan(i);
      Monitoragem(QStringLiteral("\"GetValue myitemdata%1\" : valor retornado ").arg(i) + texto);
      if (texto.isEmpty()) {
        vazia = true;
        continue;
      }
      // A character after an empty tag: the PLC is still writing the reading.
      if (vazia) throw LeituraRecusada(QStringLiteral("tag %1 com valor depois de tag vazia").arg(i).toStdString());
      bool ok = false;
      const int codigo = texto.toInt(&ok);
      if (!ok || codigo < 0 || codigo > 255)
        throw LeituraRecusada(QStringLiteral("tag %1 com valor \"%2\"").arg(i).arg(texto).toStdString());
      resultado += codigo == 0 ? QString(QChar(0)) : peripherals::deCodigoSistema(QByteArray(1, static_cast<char>(codigo)));
    }
  } catch (const LeituraRecusada& e) {
    return falhaLeituraPLC(erros::ERROR_9997, QString::fromUtf8(e.what()), false, resultado);
  } catch (const std::exception& e) {
    return falhaLeituraPLC(erros::ERROR_9997, QString::fromUtf8(e.what()), true, resultado);
  }
  if (falhaPLCAtiva_.startsWith(erros::ERROR_9997)) {
    falhaPLCAtiva_.clear();
    Monitoragem(QStringLiteral("Leitura do PLC restabelecida"));
    amb_.janela.postarSaude(Equipamento::CLP, SinalSaude::respondeu());
  }

  Monitoragem(QStringLiteral("String Lida Atual = ") + resultado);
  Monitoragem(QStringLiteral("FStringAnterior = ") + FStringAnterior);
  if (resultado == FStringAnterior) {
    resultado.clear();
    const auto agora = std::chrono::steady_clock::now();
    if (!repetidaDesde_) repetidaDesde_ = agora;
    if (agora - *repetidaDesde_ >= kRepeticaoAceita) {
      // The PLC has shown the reading already taken for a whole second: it missed the
      // acknowledgement, or sent the box twice. Without a new acknowledgement it would wait for
      // ever; the reading is still not a new box.
      Monitoragem(QStringLiteral("Leitura repetida descartada: ") + FStringAnterior);
      repetidaDesde_.reset();
      Sincronizar();
      Aguardando();
    } else {
      // Right after an acknowledgement the flag may show the box just taken for a moment more.
      pausar(kPausaRepetida);
    }
  } else {
    repetidaDesde_.reset();
  }
  Monitoragem(QStringLiteral("Valor Retorno Balanca: ") + resultado);
  Leitura leitura;
  leitura.texto = resultado;
  return leitura;
}

Leitura FonteAsuan::falhaLeituraPLC(const QString& codigo, const QString& motivo, bool enlacePerdido,
                                    const QString& parcial) {
  Leitura leitura;
  // The stop closes the link under a read: that read's error is the stop, not a fault.
  if (amb_.parado() || plc_->encerrado()) return leitura;
  leitura.texto = parcial;
  if (enlacePerdido) {
    // The library gives up a connection for good once a call on it failed: no later read will
    // succeed, so the run ends once this box is logged instead of logging the same loss forever.
    leitura.erro = codigo;
    leitura.encerrarLinha = motivoSemPLC_.isEmpty() ? motivo : motivoSemPLC_;
    Monitoragem(codigo + QStringLiteral(" - ") + motivo);
    amb_.janela.postarSaude(Equipamento::CLP, SinalSaude::falhou(codigo + QStringLiteral(" - ") + motivo));
    return leitura;
  }
  // The same failure again (a PLC that keeps its flag up over data it cannot give): logged once,
  // then looked at again now and then until the PLC gives good data, without a row per look.
  const QString falha = codigo + QLatin1Char('|') + parcial;
  if (falhaPLCAtiva_ == falha) {
    pausar(kPausaFalha);
    return {};
  }
  falhaPLCAtiva_ = falha;
  leitura.erro = codigo;
  Monitoragem(codigo + QStringLiteral(" - ") + motivo);
  amb_.janela.postarSaude(Equipamento::CLP, SinalSaude::falhou(codigo + QStringLiteral(" - ") + motivo));
  return leitura;
}

}  // namespace pa::production

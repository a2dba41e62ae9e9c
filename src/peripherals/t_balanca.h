#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace pa::peripherals {

// The characters 0 to 9 of `texto`, in order.
QString SomenteDigitos(const QString& texto);

// Turns a scale's strings into a weight in kilograms, by the station's field positions.
// Not thread-safe: one worker owns it.
class TBalanca {
 public:
  // Settings (copied from the station's parameters).
  int PosicaoCaracterEstabilizacao = 0;  // 1-based position of the stable-weight marker
  QString CaracterPesoEstavel;           // the marker
  int PosicaoInicioPeso = 0;             // 1-based position of the weight field
  int TamanhoPeso = 0;                   // length of the weight field
  int CasasDecimaisPeso = 0;             // implied decimals of a field without a decimal point
  int UtilizaEstabilizacaoBalanca = 0;   // 1: stability from the marker; 0: from equal readings
  int QuantidadeVerificacoesPeso = 0;    // equal readings needed when no marker is used
  bool UtilizaProtocoloPrt1 = false;     // every accepted weight counts as stable
  int ProtocoloCapturaPeso = 0;
  int CaracterInicioString = 0;          // code of the character that starts a network frame
  int TamanhoBuffer = 0;                 // expected string length; 0: no length test
  int FormaEnvioPeso = 0;
  int PosicaoInicioIndicadorPesagem = 0;
  int TamanhoIndicadorPesagem = 0;

  static constexpr qsizetype kMaxTextoRede = 200;  // accumulated network text kept at most

  // One scale string. An accepted string sets Peso and PesoEstavel and StringProcessada; a
  // rejected one (wrong length, field not a plain number, cut short) leaves StringProcessada false
  // and gives no weight of its own. Never throws.
  void processarString(const QString& stringBalanca);

  // Appends newly received network text and returns the next complete frame, or empty.
  QString geraStringLeitura(const QString& str);

  // A new weighing: forgets the previous weight, its stability, the equal-readings count and any
  // network text still pending, so nothing of an earlier box can become this box's weight.
  void iniciarPesagem();

  // The weight of a string by the field rules; nothing when the field is not a weight.
  std::optional<double> LerPeso(const QString& s) const;
  // The marker character of a string (line breaks removed), empty when the string is too short.
  QString LerCaracterEstabilizacao(const QString& s) const;
  double FatorDecimais() const;

  // True when the station holds its weights to a stability rule: a marker, or a count of equal
  // readings.
  bool exigeEstabilidade() const { return FExigeEstabilidade; }
  // Why the station's stability settings can never be met, as far as they tell without a string;
  // empty when they can.
  QString regraEstabilidadeImpossivel() const;
  // Why the rule could not be met by the last string (the settings' reason, or a marker position
  // past that string); empty when it could. Such a weight is not known to be stable: a station
  // refuses it rather than take it unchecked.
  const QString& motivoEstabilidadeImpossivel() const { return FMotivoImpossivel; }

  double Peso() const { return FPeso; }
  bool PesoEstavel() const { return FPesoEstavel; }
  bool StringProcessada() const { return FStringProcessada; }
  const QString& StringSerial() const { return FStringSerial; }

 private:
  double FPeso = 0;
  double FPesoAnterior = 0;
  bool FTemPesoAnterior = false;
  bool FPesoEstavel = false;
  bool FPesoEstavelAnterior = false;
  bool FStringProcessada = false;
  bool FExigeEstabilidade = false;
  QString FMotivoImpossivel;
  int QuantidadeVezesPesoVerificado = 0;
  QString FStringSerial;
};

}  // namespace pa::peripherals

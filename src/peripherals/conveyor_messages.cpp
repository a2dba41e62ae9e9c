#include "peripherals/conveyor_messages.h"

#include "core/formato.h"
#include "peripherals/campos_numericos.h"

#include <stdexcept>

namespace pa::peripherals {

namespace {

// 1-based substring that is empty past the end of the text, like the controllers' tooling.
QString posicoes(const QString& texto, int primeira, int quantidade) {
  return texto.mid(primeira - 1, quantidade);
}

}  // namespace

QString trimBlanksAndControls(const QString& texto) {
  qsizetype inicio = 0;
  qsizetype fim = texto.size();
  while (inicio < fim && texto[inicio].unicode() <= 0x20) ++inicio;
  while (fim > inicio && texto[fim - 1].unicode() <= 0x20) --fim;
  return texto.mid(inicio, fim - inicio);
}

QString textoVisivel(const QString& texto) {
  static const char* const kNomes[] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
                                       "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
                                       "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
  QString visivel;
  visivel.reserve(texto.size());
  for (const QChar c : texto) {
    const char16_t u = c.unicode();
    if (u < 0x20) visivel += QLatin1Char('<') + QLatin1String(kNomes[u]) + QLatin1Char('>');
    else if (u == 0x7f) visivel += QLatin1String("<DEL>");
    else visivel += c;
  }
  return visivel;
}

QString CompletarZerosEsquerda(const QString& texto, int tamanho) {
  if (texto.size() >= tamanho) return texto;
  return QString(tamanho - texto.size(), QLatin1Char('0')) + texto;
}

int codigoErroTorfresma(const QString& texto) {
  static const struct {
    const char* palavra;
    int codigo;
  } kErros[] = {{"ERRO1", 24}, {"ERRO2", 25}, {"ERRO3", 26}, {"ERRO4", 27}};
  for (const auto& e : kErros)
    if (texto.contains(QLatin1String(e.palavra))) return e.codigo;
  return 0;
}

bool aplipackNaoLido(const QString& msg) { return msg.contains(QLatin1String("NO LEIDO")); }

MensagemAplipack decomporAplipack(const QString& msg) {
  MensagemAplipack m;
  m.idAlfa = posicoes(msg, 3, 7);
  m.codigoProduto = posicoes(msg, 11, 6);
  if (!m.codigoProduto.isEmpty() && !inteiroDoCampo(m.codigoProduto.trimmed()))
    throw std::invalid_argument(QStringLiteral("'%1' is not a product code").arg(m.codigoProduto).toStdString());
  m.complemento = posicoes(msg, 17, 3);
  const QString peso = posicoes(msg, 21, 5);
  if (!peso.isEmpty()) {
    // Kilograms with "." (or the module's ","): digits only around it, no sign or exponent.
    const auto kg = decimalDoCampo(peso, u".,");
    if (!kg) throw std::invalid_argument(QStringLiteral("'%1' is not a weight").arg(peso).toStdString());
    m.gramas = pa::numeroParaTexto(*kg * 1000);
  }
  return m;
}

QString montarLeituraAplipack(const MensagemAplipack& msg, const QString& idPreEtiqueta) {
  // The field is right-aligned: blanks in front are its padding, not part of the number.
  const auto numero = inteiroDoCampo(msg.codigoProduto.trimmed());
  if (!numero) throw std::invalid_argument(QStringLiteral("'%1' is not a product code").arg(msg.codigoProduto).toStdString());
  const QString produto = QString::number(*numero);
  return CompletarZerosEsquerda(produto, 9) + CompletarZerosEsquerda(idPreEtiqueta, 10) +
         QLatin1String("R") + QLatin1String("1") + msg.complemento + QLatin1String("%") + msg.gramas +
         QLatin1String("g");
}

double TextoParaNumero(const QString& texto, double padrao) {
  // Whatever the decimal separator, the other one is a thousands mark and is dropped: a
  // pre-label number converts the same on every station.
  const QChar decimal = pa::formato().separadorDecimal;
  QString t = texto;
  t.remove(decimal == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(','));
  return pa::numeroDoTextoOpcional(t).value_or(padrao);
}

}  // namespace pa::peripherals

// The controllers' message shapes, run through the link framer: a stream cut anywhere gives
// the same messages.
#include "peripherals/frame_rules.h"

#include <gtest/gtest.h>

#include <random>

#include "io/framer.h"

using namespace pa::peripherals;
using pa::io::Frame;
using pa::io::Framer;

namespace {

const QByteArray kLeitura("000001234100000000112R005%12345g");

// Messages the framer gives for the stream fed whole, byte by byte and in random pieces, plus
// what a quiet line then hands out. All three must agree.
std::vector<QByteArray> mensagens(const pa::io::FrameEnd& regra, const QByteArray& fluxo) {
  std::vector<std::vector<QByteArray>> resultados;
  std::mt19937 rng(11);
  for (int modo = 0; modo < 3; ++modo) {
    Framer f(regra, 512);
    std::vector<QByteArray> saida;
    qsizetype i = 0;
    while (i < fluxo.size()) {
      const qsizetype n = modo == 0 ? fluxo.size() : modo == 1 ? 1 : 1 + qsizetype(rng() % 9);
      for (Frame& q : f.feed(QByteArrayView(fluxo).sliced(i, std::min(n, fluxo.size() - i)))) saida.push_back(q.bytes);
      i += n;
    }
    if (auto q = f.quiet()) saida.push_back(q->bytes);
    resultados.push_back(saida);
  }
  EXPECT_EQ(resultados[0], resultados[1]);
  EXPECT_EQ(resultados[0], resultados[2]);
  return resultados[0];
}

}  // namespace

TEST(FrameRules, TorfresmaReadingsAndErrorWords) {
  QByteArray comNul = kLeitura;
  comNul[13] = '\0';
  const struct {
    QByteArray fluxo;
    std::vector<QByteArray> esperado;
  } casos[] = {
      {kLeitura, {kLeitura}},
      {kLeitura + kLeitura, {kLeitura, kLeitura}},                                 // joined
      {"\x02" + kLeitura + "\x03\x02" + kLeitura + "\x03", {kLeitura, kLeitura}},  // STX/ETX framed
      {kLeitura + "\r\nERRO1\r\nERRO3", {kLeitura, "ERRO1", "ERRO3"}},             // error words end at their digit
      {"xxERRO3yy" + kLeitura, {"xxERRO3", "yy" + kLeitura}},                      // whatever stands before the word
      {"ERRO5 " + kLeitura, {"ERRO5 " + kLeitura}},                                // not an error word
      {"00000123410000000011", {"00000123410000000011"}},                          // incomplete: quiet time
      {comNul, {comNul}},                                                          // NUL inside
  };
  for (const auto& c : casos) EXPECT_EQ(mensagens(torfresmaFrameEnd, c.fluxo), c.esperado) << c.fluxo.toStdString();
}

TEST(FrameRules, AplipackFixedLengthOrLineBreak) {
  const QByteArray m("01AB12345 001234102 1.234");
  const struct {
    QByteArray fluxo;
    std::vector<QByteArray> esperado;
  } casos[] = {
      {m, {m}},
      {m + m, {m, m}},
      {m + "\r\n" + m + "\r\n", {m, m}},
      {"01 NO LEIDO\r\n" + m, {"01 NO LEIDO", m}},
      {"  NO LEIDO  ", {"NO LEIDO  "}},  // no line break: the quiet time takes it (trimmed later)
      {"01 NO LEIDO              " + m, {"01 NO LEIDO              ", m}},
      {"01AB12345 0012 4102 1.234" + m, {"01AB12345 0012 4102 1.234", m}},  // padding blank
      // Noise is one message per run, however long: up to its line break, else cut at the cap.
      {QByteArray(60, 'x') + "\r\n" + m, {QByteArray(60, 'x'), m}},
      {QByteArray(2000, 'x'), {QByteArray(512, 'x')}},
      {"01AB12345 001234102 0.8e1" + m, {"01AB12345 001234102 0.8e1" + m}},  // no line break: to the silence
  };
  for (const auto& c : casos) EXPECT_EQ(mensagens(aplipackFrameEnd, c.fluxo), c.esperado) << c.fluxo.toStdString();
}

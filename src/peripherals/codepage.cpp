#include "peripherals/codepage.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>
#include <string>

namespace pa::peripherals {

namespace {

constexpr const char* kCodigoSistema = "WINDOWS-1252";

// One conversion direction. Opening a descriptor costs far more than converting a reading, so each
// thread keeps one per direction; the code page has no shift state, and each conversion starts
// from the initial state anyway.
class Conversor {
 public:
  Conversor(const char* para, const char* de) : cd_(iconv_open(para, de)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1))
      throw std::runtime_error(std::string("iconv_open failed: ") + de + " -> " + para);
  }
  ~Conversor() { iconv_close(cd_); }
  Conversor(const Conversor&) = delete;
  Conversor& operator=(const Conversor&) = delete;

  // Converts `entrada`; on an input sequence the target cannot hold, `naoMapeado` decides how
  // many input bytes to skip and what to write instead.
  template <typename Substituto>
  QByteArray converter(const QByteArray& entrada, Substituto naoMapeado) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    QByteArray saida;
    saida.reserve(entrada.size() * 4 + 4);
    char* in = const_cast<char*>(entrada.constData());
    size_t inLeft = static_cast<size_t>(entrada.size());
    char buffer[256];
    while (inLeft > 0) {
      char* out = buffer;
      size_t outLeft = sizeof buffer;
      const size_t r = iconv(cd_, &in, &inLeft, &out, &outLeft);
      saida.append(buffer, static_cast<qsizetype>(out - buffer));
      if (r != static_cast<size_t>(-1)) continue;
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL (a truncated sequence at the end): substitute and step over it.
      const auto [pular, texto] = naoMapeado(reinterpret_cast<const unsigned char*>(in), inLeft);
      saida.append(texto);
      in += pular;
      inLeft -= pular;
    }
    return saida;
  }

 private:
  iconv_t cd_;
};

size_t tamanhoUtf8(unsigned char primeiro, size_t restante) {
  size_t n = 1;
  if (primeiro >= 0xF0) n = 4;
  else if (primeiro >= 0xE0) n = 3;
  else if (primeiro >= 0xC0) n = 2;
  return n < restante ? n : restante;
}

}  // namespace

QByteArray paraCodigoSistema(const QString& texto) {
  if (texto.isEmpty()) return {};
  thread_local Conversor c(kCodigoSistema, "UTF-8");
  return c.converter(texto.toUtf8(), [](const unsigned char* p, size_t restante) {
    return std::pair<size_t, QByteArray>(tamanhoUtf8(*p, restante), QByteArrayLiteral("?"));
  });
}

QString deCodigoSistema(const QByteArray& bytes) {
  if (bytes.isEmpty()) return {};
  thread_local Conversor c("UTF-8", kCodigoSistema);
  const QByteArray utf8 = c.converter(bytes, [](const unsigned char* p, size_t) {
    return std::pair<size_t, QByteArray>(1, QString(QChar(static_cast<char16_t>(*p))).toUtf8());
  });
  return QString::fromUtf8(utf8);
}

}  // namespace pa::peripherals

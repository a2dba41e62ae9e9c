#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace pa::test {

// A CUPS scheduler of the test run's own: its configuration, spool and logs in a temporary folder,
// listening on a free loopback port, reached by this process through CUPS_SERVER. Stopped and
// removed at destruction.
class CupsPrivado {
public:
  CupsPrivado();
  ~CupsPrivado();
  CupsPrivado(const CupsPrivado&) = delete;
  CupsPrivado& operator=(const CupsPrivado&) = delete;

  // Empty when the scheduler runs; otherwise why it could not start.
  const QString& erro() const { return erro_; }
  QString servidor() const { return QStringLiteral("127.0.0.1:%1").arg(porta_); }

  // A raw queue sending every job to socket://127.0.0.1:porta; optionally the default one.
  bool criarFila(const QString& nome, quint16 portaImpressora, bool padrao, QString* saida = nullptr);
  bool removerFila(const QString& nome);

private:
  bool lpadmin(const QStringList& args, QString* saida);

  QTemporaryDir dir_;
  QProcess cupsd_;
  quint16 porta_ = 0;
  QString erro_;
};

}  // namespace pa::test

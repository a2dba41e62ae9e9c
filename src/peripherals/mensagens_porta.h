#pragma once

#include <QString>
#include <QtGlobal>

namespace pa::peripherals {

// The texts below reach the operator in the set-up's warnings: they are marked for the screen's
// translation (module/textos_tela.h), and the window shows them translated.
inline constexpr char kModeloTituloAdvertencia[] = QT_TRANSLATE_NOOP("TextosTela", ".:: Advertência ::.");
inline constexpr char kModeloPortaInexistente[] =
    QT_TRANSLATE_NOOP("TextosTela", "Porta de Comunicação parametrizada \"%1\" não existe ou está indisponível.");
inline constexpr char kModeloFalhaAbrirPorta[] =
    QT_TRANSLATE_NOOP("TextosTela", "Não foi possível abrir a porta de comunicação \"%1\": %2");
inline constexpr char kModeloFalhaAbrirPortaIp[] =
    QT_TRANSLATE_NOOP("TextosTela", "Não foi possível abrir a porta de comunicação \"%1\"\r%2");

// Caption of every peripheral warning box.
inline const QString kTituloAdvertencia = QString::fromUtf8(kModeloTituloAdvertencia);

// A serial port that does not exist, or a socket that did not connect (then `porta` is
// host + ":" + port).
QString mensagemPortaInexistente(const QString& porta);

// How every port-open failure starts; whoever reads the message back looks for this.
inline const QString kFalhaAbrirPorta = QStringLiteral("Não foi possível abrir a porta de comunicação");

// A conveyor socket that could not be opened: names the port (or host:port), then `erro`, the
// socket's error text.
QString mensagemFalhaAbrirPorta(const QString& porta, const QString& erro);

// A scale socket that could not be opened: names the address, then the error on its own line.
QString mensagemFalhaAbrirPortaIp(const QString& host, quint16 porta, const QString& erro);

}  // namespace pa::peripherals

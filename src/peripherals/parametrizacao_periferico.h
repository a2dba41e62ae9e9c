#pragma once

#include <QString>
#include <QtGlobal>

#include "io/serial_settings.h"

namespace pa::peripherals {

enum TParidadePeriferico { ppNenhum = 0, ppPar = 1, ppImpar = 2, ppMarca = 3, ppEspaco = 4 };
enum TControleFluxo { cfNenhum = 0, cfHardware = 1, cfSoftware = 2 };

// Upper-cased column text to the enumerations. Parity: any text other than the four names, empty
// included, is space parity. Flow control: any other text is none.
TParidadePeriferico paridadeDeTexto(const QString& texto);
TControleFluxo controleFluxoDeTexto(const QString& texto);

// The station's peripherals, flat, as the ERP keeps them: the default (or a chosen) scale item
// over the station row, the reader, and equipment this module only carries along.
struct TParametrizacaoPeriferico {
  bool Parametrizado = false;
  bool ArmazenaBuffer = false;
  QString Balanca;
  QString TipoRotinaBalanca;
  QString PortaComunicacao;
  int TempoEspera = 0;
  QString CaracterEstab;
  QString CaracterOsc;
  QString MascaraStringPeso;
  int UtilizaEstabilizacaoBalanca = 1;
  int UtilizaEstabilizacaoBalancao = 1;
  int TamanhoBuffer = 0;
  int TamanhoString = 0;
  int NumeroDecimais = 0;
  int CaracterInicio = 0;
  int CaracterFim = 0;
  int PosicoesInicioPeso = 0;
  int PosicoesInicioEstab = 0;
  int QuantidadeVerificacaoPeso = 0;
  double VariacaoVerificacaoPeso = 0;
  int BitsSegundos = 0;
  int BitsDados = 0;
  double BitsParada = 0;
  TParidadePeriferico Paridade = ppNenhum;
  TControleFluxo ControleFluxo = cfNenhum;
  int IntervaloPeso = 0;
  QString PortaComunicacaoLeitor;
  QString TipoLeitor;
  QString StringInicioLeitor;
  QString StringFimLeitor;
  int BitsSegundosLeitor = 0;
  int BitsDadosLeitor = 0;
  double BitsParadaLeitor = 0;
  TParidadePeriferico ParidadeLeitor = ppNenhum;
  TControleFluxo ControleFluxoLeitor = cfNenhum;
  int EnviarFeedBackLeitorSerial = 0;
  int FormaEnvioPeso = 0;
  int PosicaoInicioIndicadorPesagem = 0;
  int TamanhoIndicadorPesagem = 0;
  int AtivaLeitor2 = 0;
  QString PortaComunicacaoLeitor2;
  QString TipoLeitor2;
  QString StringInicioLeitor2;
  QString StringFimLeitor2;
  int BitsSegundosLeitor2 = 0;
  int BitsDadosLeitor2 = 0;
  double BitsParadaLeitor2 = 0;
  TParidadePeriferico ParidadeLeitor2 = ppNenhum;
  TControleFluxo ControleFluxoLeitor2 = cfNenhum;
  int EnviarFeedBackLeitorSerial2 = 0;
  QString PortaComunicacaoLeitorPH;
  QString TipoLeitorPH;
  int BitsSegundosLeitorPH = 0;
  int BitsDadosLeitorPH = 0;
  double BitsParadaLeitorPH = 0;
  TParidadePeriferico ParidadeLeitorPH = ppNenhum;
  TControleFluxo ControleFluxoLeitorPH = cfNenhum;
  int TerminalPossuiLeitorPH = 0;
  QString StringInicioLeitorPH;
  QString StringFimLeitorPH;
  int TamanhoMedicaoPH = 0;
  int PosicaoInicioMedicaoPH = 0;
  int NumeroDecimaisMedicaoPH = 0;
  bool UsaSpoolImpressaoEtiqueta = false;
  int TerminalSemPortaSerial = 0;
  int utilizaRFID = 0;
  bool EquipClasConfirmacaoAuto = false;
  QString EquipClasCarcIniStr;
  QString EquipClasCarcFimStr;
  QString EquipClasPortaComunicacao;
  int EquipClasBitsSegundos = 0;
  int EquipClasBitsDados = 0;
  double EquipClasBitsParada = 0;
  TParidadePeriferico EquipClasParidade = ppNenhum;
  TControleFluxo EquipClasControleFluxo = cfNenhum;
  qint16 PosicaoInicialToucinho = 0;
  qint16 TamanhoToucinho = 0;
  qint16 PosicaoInicialLombo = 0;
  qint16 TamanhoLombo = 0;
  qint16 PosicaoCarneMagra = 0;
  qint16 TamanhoCarneMagra = 0;
  qint16 ComandoLeituraPrix = 0;
  qint16 protocoloBalancaPrix = 0;
  qint16 trocarProdBalancaZerada = 0;
  qint16 protocoloCapturaPeso = 0;
  QString portaImpressora1;
  QString portaImpressora2;
  QString balancaComunicacao;  // "S" serial scale, "I" network scale
  QString balancaIP;
  // A TCP port is kept whole: a port above 32767 must not turn negative.
  int balancaIpPorta = 0;
  qint16 terminalDIF = 0;
  qint16 detectar_porta_serial = 0;
  double id_parametro_balanca_item = 0;
  double id_parametro_balanca = 0;
};

// Serial settings of the station's scale and reader. `atual` is what the port has now: a rate or a
// data-bit count outside what the device accepts leaves the port's value as it is. Stop bits: one
// for exactly 1, one and a half for 1.5, two for anything else; parity and flow by enumeration.
io::SerialSettings configuracaoSerialBalanca(const TParametrizacaoPeriferico& p);
io::SerialSettings configuracaoSerialLeitor(const TParametrizacaoPeriferico& p);

// Rates each device accepts.
bool taxaAceitaBalanca(int bps);
bool taxaAceitaLeitor(int bps);

// The module's temporary folder, ending in "/": "BRENVOLL/" under the system's temporary folder.
// Created, with any missing parents, on every call. "PORT.INI" lives there.
QString PastaTemporaria();

// The one-character start or stop text of a scale packet (empty for code 0).
QByteArray textoDoCaracter(int codigo);

}  // namespace pa::peripherals

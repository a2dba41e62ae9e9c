/*
 * Loads the settings of a station's scale, readers and other devices from one database row into a
 * TParametrizacaoPeriferico, and saves a serial port back. CarregarParametrizacaoPeriferico picks
 * one of two SQL texts, by item or by default item, binds the same three parameters to either, and
 * copies the first row column by column through small conversion lambdas. The result carries the
 * item id that SalvarPortaSerialBalanca hands to a stored procedure, so a load comes before a
 * save. The column names in the SELECT and the names read further down must stay in step.
 */
#include "peripherals/carregar_parametrizacao.h"

#include "db/query.h"

namespace pa::peripherals {

namespace {

// Builds the shared SELECT and then adds one of two filters. COALESCE takes the first value that
// is not null: an item with BITS_DADOS 7 wins over a station with 8, and an item with none leaves
// the 8. A 0 in the item counts as a value and also wins.
QString montarSqlParametrizacao(bool porItem) {
  // The scale settings come from the item when it has them, else from the station row; the model
  // from the scale model. Outer joins: a station without items still has its row.
  QString sql = QStringLiteral(
      "SELECT /*ROTINASBALANCA*/\n"
      "COALESCE(PBI.ARMAZENA_BUFFER,P.ARMAZENA_BUFFER) ARMAZENA_BUFFER,\n"
      "COALESCE(PBI.BITS_DADOS,P.BITS_DADOS) BITS_DADOS,\n"
      "COALESCE(PBI.BITS_PARADA,P.BITS_PARADA) BITS_PARADA,\n"
      "COALESCE(PBI.BITS_SEGUNDOS,P.BITS_SEGUNDOS) BITS_SEGUNDOS,\n"
      "COALESCE(PBI.CARACTER_ESTAB,P.CARACTER_ESTAB) CARACTER_ESTAB,\n"
      "COALESCE(PBI.CARACTER_ZERADA,P.CARACTER_ZERADA) CARACTER_ZERADA,\n"
      "COALESCE(PBI.CASAS_DECIMAIS_ARREDONDA_PESO,P.CASAS_DECIMAIS_ARREDONDA_PESO) CASAS_DECIMAIS_ARREDONDA_PESO,\n"
      "COALESCE(PBI.CONTROLE_FLUXO,P.CONTROLE_FLUXO) CONTROLE_FLUXO,\n"
      "COALESCE(PBI.FIM_STRING,P.FIM_STRING) FIM_STRING,\n"
      "COALESCE(PBI.INICIO_STRING,P.INICIO_STRING) INICIO_STRING,\n"
      "COALESCE(PBI.INTERVALO_PESO,P.INTERVALO_PESO) INTERVALO_PESO,\n"
      "COALESCE(PBI.MASCARA_STRING_PESO,P.MASCARA_STRING_PESO) MASCARA_STRING_PESO,\n"
      "COALESCE(PBI.NUMERO_DECIMAIS,P.NUMERO_DECIMAIS) NUMERO_DECIMAIS,\n"
      "COALESCE(PBI.PARIDADE,P.PARIDADE) PARIDADE,\n"
      "COALESCE(PBI.PORTA,P.PORTA) PORTA,\n"
      "COALESCE(PBI.POSICOES_ESTAB,P.POSICOES_ESTAB) POSICOES_ESTAB,\n"
      "COALESCE(PBI.POSICOES_PESO,P.POSICOES_PESO) POSICOES_PESO,\n"
      "COALESCE(PBI.QUANTIDADE_VERIFICACAO_PESO,P.QUANTIDADE_VERIFICACAO_PESO) QUANTIDADE_VERIFICACAO_PESO,\n"
      "COALESCE(PBI.SLEEP,P.SLEEP) SLEEP,\n"
      "COALESCE(PBI.TAMANHO_STRING,P.TAMANHO_STRING) TAMANHO_STRING,\n"
      "COALESCE(PBI.UTILIZA_ESTABILIZACAO_BALANCA,P.UTILIZA_ESTABILIZACAO_BALANCA) UTILIZA_ESTABILIZACAO_BALANCA,\n"
      "COALESCE(PBI.VARIACAO_VERIFICACAO_PESO,P.VARIACAO_VERIFICACAO_PESO) VARIACAO_VERIFICACAO_PESO,\n"
      "COALESCE(B.NOME_MODELO_BALANCA, P.BALANCA) NOME_MODELO_BALANCA,\n"
      "COALESCE(B.ROTINA, 'G') ROTINA  ,\n"
      "P.UTILIZA_ESTABILIZACAO_BALANCAO, P.PORTA_LEITOR, P.TIPO_LEITOR, P.STRING_INICIO_LEITOR,\n"
      "P.STRING_FIM_LEITOR, P.BITS_SEGUNDOS_LEITOR, P.BITS_DADOS_LEITOR, P.BITS_PARADA_LEITOR,\n"
      "P.USA_SPOOL_IMPRESSAO_ETIQUETA, P.TERMINAL_SEM_PORTA_SERIAL, P.PARIDADE_LEITOR, P.CONTROLE_FLUXO_LEITOR,\n"
      "P.TAMANHO_STRING_LEITOR_PH, P.NUMERO_DECIMAIS_MEDICAO_PH, P.POSICAO_INICIO_MEDICAO_PH, P.TAMANHO_MEDICAO_PH,\n"
      "P.STRING_FIM_LEITOR_PH, P.STRING_INICIO_LEITOR_PH, P.CONTROLE_FLUXO_LEITOR_PH, P.BITS_PARADA_LEITOR_PH,\n"
      "P.PARIDADE_LEITOR_PH, P.BITS_DADOS_LEITOR_PH, P.BITS_SEGUNDOS_LEITOR_PH, P.PORTA_LEITOR_PH, P.TIPO_LEITOR_PH,\n"
      "P.UTILIZA_RFID, P.UTILIZA_LEITOR_PH, P.EQUIP_CLAS_CONFIRMACAO_AUTO, P.EQUIP_CLAS_CARC_INI_STR,\n"
      "P.EQUIP_CLAS_CARC_FIM_STR, P.EQUIP_CLAS_UTILIZA, P.EQUIP_CLAS_PORTA, P.EQUIP_CLAS_BITS_SEGUNDOS,\n"
      "P.EQUIP_CLAS_BITS_DADOS, P.EQUIP_CLAS_PARIDADE, P.EQUIP_CLAS_BITS_PARADA, P.EQUIP_CLAS_CONTROLE_FLUXO,\n"
      "P.EQUIP_CLAS_INICIO_TOUCINHO, P.EQUIP_CLAS_TAMANHO_TOUCINHO, P.EQUIP_CLAS_INICIO_LOMBO,\n"
      "P.EQUIP_CLAS_TAMANHO_LOMBO, P.EQUIP_CLAS_INICIO_PCM, P.EQUIP_CLAS_TAMANHO_PCM,\n"
      "PBI.COMANDO_LEITURA_BALANCA, PBI.PROTOCOLO_CAPTURA_PESO, P.TROCAR_PROD_BALANCA_ZERADA,\n"
      "PBI.COMUNICACAO, PBI.ID_PARAMETRO_BALANCA_ITEM, PBI.DETECTAR_PORTA_SERIAL, PBI.IP, PBI.IP_PORTA,\n"
      "P.PORTA_IMPRESSORA_1, P.PORTA_IMPRESSORA_2, P.TERMINAL_DIF,\n"
      "COALESCE(PBI.TAMANHO_BUFFER,0) TAMANHO_BUFFER,\n"
      "P.ENVIAR_FEEDBACK_LEITOR_SERIAL, P.TIPO_LEITOR_2, P.PORTA_LEITOR_2, P.BITS_SEGUNDOS_LEITOR_2,\n"
      "P.BITS_DADOS_LEITOR_2, P.PARIDADE_LEITOR_2, P.BITS_PARADA_LEITOR_2, P.CONTROLE_FLUXO_LEITOR_2,\n"
      "P.TAMANHO_STRING_LEITOR_2, P.STRING_INICIO_LEITOR_2, P.STRING_FIM_LEITOR_2,\n"
      "P.ENV_FEEDBACK_LEITOR_SERIAL_2, P.ATIVA_LEITOR_2, P.ID_PARAMETRO_BALANCA,\n"
      "COALESCE(PBI.FORMA_ENVIO_PESO,B.FORMA_ENVIO_PESO) FORMA_ENVIO_PESO,\n"
      "COALESCE(PBI.POSICAO_INICIO_SEQ_PESAGEM,B.POSICAO_INICIO_SEQ_PESAGEM) POSICAO_INICIO_SEQ_PESAGEM,\n"
      "COALESCE(PBI.TAMANHO_SEQ_PESAGEM,B.TAMANHO_SEQ_PESAGEM) TAMANHO_SEQ_PESAGEM\n"
      "FROM TOVRA_PCP.PARAMETRO_BALANCA P\n"
      "LEFT JOIN TOVRA_PCP.PARAMETRO_BALANCA_ITEM PBI ON PBI.ID_PARAMETRO_BALANCA = P.ID_PARAMETRO_BALANCA\n"
      "LEFT JOIN TOVRA_PCP.BALANCA B ON B.ID_BALANCA = PBI.ID_BALANCA\n"
      "WHERE P.ESTACAO                  = :NOME_ESTACAO\n"
      "AND P.CODIGO_EMPRESA           = :CODIGO_EMPRESA\n");
  // By item, the condition on PBI drops rows without an item, so an unknown id gives no row
  // despite the outer join. By default, COALESCE(PBI.PADRAO,1) accepts an item marked 1, an
  // unmarked one and a station with no items; comparing :ITEM_BALANCA with itself filters nothing
  // for the number bound, and lets the caller bind the same parameters to both texts.
  if (porItem)
    sql += QStringLiteral("AND PBI.ID_PARAMETRO_BALANCA_ITEM = :ITEM_BALANCA");
  else
    sql += QStringLiteral("AND COALESCE(PBI.PADRAO,1)            = 1\nAND :ITEM_BALANCA = :ITEM_BALANCA");
  // The ERP keeps one default item per station; should there be two, the lowest id is the one.
  sql += QStringLiteral("\nORDER BY PBI.ID_PARAMETRO_BALANCA_ITEM");
  return sql;
}

// Both texts are built on the first call and live until the process ends, so the returned
// reference stays valid.
const QString& sqlParametrizacao(bool porItem) {
  static const QString doItem = montarSqlParametrizacao(true);
  static const QString doPadrao = montarSqlParametrizacao(false);
  return porItem ? doItem : doPadrao;
}

const QString& sqlSalvaPortaSerial() {
  static const QString s = QStringLiteral("CALL pkg_parametro_balanca_item.setar_porta_serial_balanca("
                                          ":p_id_parametro_balanca_item, :p_porta)");
  return s;
}

}  // namespace

// itemBalanca 0 asks for the station's default item, any other value for that very item. When no
// row is found, the settings come back as constructed, without Parametrizado having been set here.
TParametrizacaoPeriferico CarregarParametrizacaoPeriferico(db::Connection& conexao, qint64 empresa,
                                                           const QString& estacao, qint64 itemBalanca) {
  TParametrizacaoPeriferico p;
  db::Query q(conexao, sqlParametrizacao(itemBalanca != 0));
  q.setParam(QStringLiteral("NOME_ESTACAO"), estacao);
  q.setParam(QStringLiteral("CODIGO_EMPRESA"), QVariant(qlonglong(empresa)));
  q.setParam(QStringLiteral("ITEM_BALANCA"), QVariant(qlonglong(itemBalanca)));
  q.open();
  // Only the first row is ever read, so the ORDER BY decides which item wins if several match.
  if (q.eof()) return p;

  // These lambdas hold q by reference and read its current row, so they work only between open and
  // the end of this function.
  auto texto = [&q](const char* c) { return q.field(QString::fromLatin1(c)).asString(); };
  auto maiusc = [&](const char* c) { return texto(c).toUpper(); };
  auto inteiro = [&q](const char* c) { return static_cast<int>(q.field(QString::fromLatin1(c)).asInteger()); };
  // Narrows to 16 bits, so it suits only columns whose values stay within -32768 to 32767.
  auto curto = [&](const char* c) { return static_cast<qint16>(inteiro(c)); };
  auto real = [&q](const char* c) { return q.field(QString::fromLatin1(c)).asFloat(); };
  // Only 1 counts as true; 0, 2 or -1 give false.
  auto um = [&](const char* c) { return inteiro(c) == 1; };
  auto primeiro = [&](const char* c) { return texto(c).left(1); };

  p.ArmazenaBuffer = um("ARMAZENA_BUFFER");
  p.Balanca = maiusc("NOME_MODELO_BALANCA");
  // The SQL falls back to 'G' when no scale model is joined or its routine is null. Uppercased, so
  // a lowercase code in the table reads the same.
  p.TipoRotinaBalanca = maiusc("ROTINA");
  // Trimmed first so the prefix test sees the name itself: " com3 " ends as "COM3", while
  // "/dev/ttyS0" keeps its case.
  p.PortaComunicacao = texto("PORTA").trimmed();
  // Linux device names are case-sensitive: only the COMn names of the old stations are folded.
  if (p.PortaComunicacao.startsWith(QLatin1String("com"), Qt::CaseInsensitive) && !p.PortaComunicacao.contains(QLatin1Char('/')))
    p.PortaComunicacao = p.PortaComunicacao.toUpper();
  p.TempoEspera = inteiro("SLEEP");
  p.CaracterEstab = primeiro("CARACTER_ESTAB");
  p.CaracterOsc = primeiro("CARACTER_ZERADA");
  p.MascaraStringPeso = texto("MASCARA_STRING_PESO");
  p.UtilizaEstabilizacaoBalanca = inteiro("UTILIZA_ESTABILIZACAO_BALANCA");
  // Differs from the line above by the final O: another column, read from the station row alone,
  // with no value from the item.
  p.UtilizaEstabilizacaoBalancao = inteiro("UTILIZA_ESTABILIZACAO_BALANCAO");
  // Has no station fallback: without a value in the item the SQL gives 0.
  p.TamanhoBuffer = inteiro("TAMANHO_BUFFER");
  p.TamanhoString = inteiro("TAMANHO_STRING");
  p.NumeroDecimais = inteiro("NUMERO_DECIMAIS");
  p.CaracterInicio = inteiro("INICIO_STRING");
  p.CaracterFim = inteiro("FIM_STRING");
  p.PosicoesInicioPeso = inteiro("POSICOES_PESO");
  p.PosicoesInicioEstab = inteiro("POSICOES_ESTAB");
  p.QuantidadeVerificacaoPeso = inteiro("QUANTIDADE_VERIFICACAO_PESO");
  p.VariacaoVerificacaoPeso = inteiro("VARIACAO_VERIFICACAO_PESO");
  p.BitsSegundos = inteiro("BITS_SEGUNDOS");
  p.BitsDados = inteiro("BITS_DADOS");
  // A real, because serial lines also know 1.5 stop bits, which an integer would cut to 1.
  p.BitsParada = real("BITS_PARADA");
  // Parity and flow control are read as text; the two helpers turn them into what the fields hold,
  // here and for each reader below.
  p.Paridade = paridadeDeTexto(texto("PARIDADE"));
  p.ControleFluxo = controleFluxoDeTexto(texto("CONTROLE_FLUXO"));
  p.IntervaloPeso = inteiro("INTERVALO_PESO");
  // Same rule as for the scale's port: trimmed, and put in capitals only for COMn names. The
  // reader columns come from the station row, whatever the item says.
  p.PortaComunicacaoLeitor = texto("PORTA_LEITOR").trimmed();
  if (p.PortaComunicacaoLeitor.startsWith(QLatin1String("com"), Qt::CaseInsensitive) &&
      !p.PortaComunicacaoLeitor.contains(QLatin1Char('/')))
    p.PortaComunicacaoLeitor = p.PortaComunicacaoLeitor.toUpper();
  p.TipoLeitor = texto("TIPO_LEITOR");
  p.StringInicioLeitor = texto("STRING_INICIO_LEITOR");
  p.StringFimLeitor = texto("STRING_FIM_LEITOR");
  p.BitsSegundosLeitor = inteiro("BITS_SEGUNDOS_LEITOR");
  p.BitsDadosLeitor = inteiro("BITS_DADOS_LEITOR");
  p.BitsParadaLeitor = real("BITS_PARADA_LEITOR");
  p.ParidadeLeitor = paridadeDeTexto(texto("PARIDADE_LEITOR"));
  p.ControleFluxoLeitor = controleFluxoDeTexto(texto("CONTROLE_FLUXO_LEITOR"));
  p.EnviarFeedBackLeitorSerial = inteiro("ENVIAR_FEEDBACK_LEITOR_SERIAL");
  // These three take the item's value, else the scale model's; the station row plays no part.
  // Without either, the column is null.
  p.FormaEnvioPeso = inteiro("FORMA_ENVIO_PESO");
  p.PosicaoInicioIndicadorPesagem = inteiro("POSICAO_INICIO_SEQ_PESAGEM");
  p.TamanhoIndicadorPesagem = inteiro("TAMANHO_SEQ_PESAGEM");
  p.AtivaLeitor2 = inteiro("ATIVA_LEITOR_2");
  p.PortaComunicacaoLeitor2 = maiusc("PORTA_LEITOR_2");
  p.TipoLeitor2 = texto("TIPO_LEITOR_2");
  p.StringInicioLeitor2 = texto("STRING_INICIO_LEITOR_2");
  p.StringFimLeitor2 = texto("STRING_FIM_LEITOR_2");
  p.BitsSegundosLeitor2 = inteiro("BITS_SEGUNDOS_LEITOR_2");
  p.BitsDadosLeitor2 = inteiro("BITS_DADOS_LEITOR_2");
  p.BitsParadaLeitor2 = real("BITS_PARADA_LEITOR_2");
  p.ParidadeLeitor2 = paridadeDeTexto(texto("PARIDADE_LEITOR_2"));
  p.ControleFluxoLeitor2 = controleFluxoDeTexto(texto("CONTROLE_FLUXO_LEITOR_2"));
  p.EnviarFeedBackLeitorSerial2 = inteiro("ENV_FEEDBACK_LEITOR_SERIAL_2");
  p.PortaComunicacaoLeitorPH = maiusc("PORTA_LEITOR_PH");
  p.TipoLeitorPH = texto("TIPO_LEITOR_PH");
  p.BitsSegundosLeitorPH = inteiro("BITS_SEGUNDOS_LEITOR_PH");
  p.BitsDadosLeitorPH = inteiro("BITS_DADOS_LEITOR_PH");
  p.BitsParadaLeitorPH = real("BITS_PARADA_LEITOR_PH");
  p.ParidadeLeitorPH = paridadeDeTexto(texto("PARIDADE_LEITOR_PH"));
  p.ControleFluxoLeitorPH = controleFluxoDeTexto(texto("CONTROLE_FLUXO_LEITOR_PH"));
  p.TerminalPossuiLeitorPH = inteiro("UTILIZA_LEITOR_PH");
  p.StringInicioLeitorPH = texto("STRING_INICIO_LEITOR_PH");
  p.StringFimLeitorPH = texto("STRING_FIM_LEITOR_PH");
  p.TamanhoMedicaoPH = inteiro("TAMANHO_MEDICAO_PH");
  p.PosicaoInicioMedicaoPH = inteiro("POSICAO_INICIO_MEDICAO_PH");
  p.NumeroDecimaisMedicaoPH = inteiro("NUMERO_DECIMAIS_MEDICAO_PH");
  p.UsaSpoolImpressaoEtiqueta = um("USA_SPOOL_IMPRESSAO_ETIQUETA");
  p.TerminalSemPortaSerial = inteiro("TERMINAL_SEM_PORTA_SERIAL");
  p.utilizaRFID = inteiro("UTILIZA_RFID");
  p.EquipClasConfirmacaoAuto = um("EQUIP_CLAS_CONFIRMACAO_AUTO");
  p.EquipClasCarcIniStr = texto("EQUIP_CLAS_CARC_INI_STR");
  p.EquipClasCarcFimStr = texto("EQUIP_CLAS_CARC_FIM_STR");
  p.EquipClasPortaComunicacao = maiusc("EQUIP_CLAS_PORTA");
  p.EquipClasBitsSegundos = inteiro("EQUIP_CLAS_BITS_SEGUNDOS");
  p.EquipClasBitsDados = inteiro("EQUIP_CLAS_BITS_DADOS");
  p.EquipClasBitsParada = inteiro("EQUIP_CLAS_BITS_PARADA");
  p.EquipClasParidade = paridadeDeTexto(texto("EQUIP_CLAS_PARIDADE"));
  p.EquipClasControleFluxo = controleFluxoDeTexto(texto("EQUIP_CLAS_CONTROLE_FLUXO"));
  p.PosicaoInicialToucinho = curto("EQUIP_CLAS_INICIO_TOUCINHO");
  p.TamanhoToucinho = curto("EQUIP_CLAS_TAMANHO_TOUCINHO");
  p.PosicaoInicialLombo = curto("EQUIP_CLAS_INICIO_LOMBO");
  p.TamanhoLombo = curto("EQUIP_CLAS_TAMANHO_LOMBO");
  p.PosicaoCarneMagra = curto("EQUIP_CLAS_INICIO_PCM");
  p.TamanhoCarneMagra = curto("EQUIP_CLAS_TAMANHO_PCM");
  // The item's command and protocol have no fallback, so a station without items has null in these
  // columns.
  p.ComandoLeituraPrix = curto("COMANDO_LEITURA_BALANCA");
  p.protocoloBalancaPrix = curto("PROTOCOLO_CAPTURA_PESO");
  p.trocarProdBalancaZerada = curto("TROCAR_PROD_BALANCA_ZERADA");
  // Reads the same column as protocoloBalancaPrix, so a change to what that column holds reaches
  // both fields.
  p.protocoloCapturaPeso = curto("PROTOCOLO_CAPTURA_PESO");
  p.portaImpressora1 = texto("PORTA_IMPRESSORA_1");
  p.portaImpressora2 = texto("PORTA_IMPRESSORA_2");
  p.balancaComunicacao = texto("COMUNICACAO");
  p.balancaIP = texto("IP");
  p.balancaIpPorta = inteiro("IP_PORTA");
  p.terminalDIF = curto("TERMINAL_DIF");
  p.detectar_porta_serial = curto("DETECTAR_PORTA_SERIAL");
  // This id is what SalvarPortaSerialBalanca passes on. The column is null for a station without
  // items.
  p.id_parametro_balanca_item = real("ID_PARAMETRO_BALANCA_ITEM");
  p.id_parametro_balanca = real("ID_PARAMETRO_BALANCA");
  // Set last, after every column has been read, so an exception on the way never hands out a
  // half-filled set marked as loaded.
  p.Parametrizado = true;
  return p;
}

// A blank port returns before any query is made, so this call leaves the stored one alone. p
// should come from a load that found an item, since its item id goes to the procedure.
void SalvarPortaSerialBalanca(db::Connection& conexao, const TParametrizacaoPeriferico& p, const QString& porta) {
  if (porta.trimmed().isEmpty()) return;
  db::Query q(conexao, sqlSalvaPortaSerial());
  q.setParam(QStringLiteral("p_id_parametro_balanca_item"), p.id_parametro_balanca_item);
  q.setParam(QStringLiteral("p_porta"), porta);
  q.execute();
}

}  // namespace pa::peripherals

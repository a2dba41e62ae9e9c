// A stand-in for libopcclient.so that writes every call it gets, one line each, to the file
// named by OPC_GRAVADORA_ARQUIVO: the order of the module's calls (which no server can show) is
// then plain to read. Connects to any name but "", has every tag. Its DTR never rises unless
// OPC_GRAVADORA_DTR gives its value; OPC_GRAVADORA_DADOS gives the character tags, comma-separated
// (an empty field is an empty tag). A value "B" reads with bad quality.
// Built twice: whole, and without _ReadOPCItem (OPC_SEM_LEITURA), a library that lacks an entry.
#define OPCCLIENT_DECLARE_ENTRY_POINTS
#include "opcclient/opcclient.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#define EXPORT __attribute__((visibility("default")))

static int32_t proximo_item = 1;

static void gravar(const char* formato, const char* texto, long a, long b) {
  const char* arquivo = getenv("OPC_GRAVADORA_ARQUIVO");
  FILE* f;
  if (!arquivo) return;
  f = fopen(arquivo, "a");
  if (!f) return;
  fprintf(f, formato, texto, a, b);
  fputc('\n', f);
  fclose(f);
}

EXPORT int32_t _ConnectOPC(const char* machineName, const char* serverName, int32_t enableBuffering) {
  (void)machineName;
  (void)enableBuffering;
  gravar("connect %s", serverName, 0, 0);
  return serverName[0] ? 7 : -1;
}

EXPORT int32_t _AddOPCGroup(int32_t connection, const char* groupName, int32_t* updateRateMs, float* deadband) {
  (void)connection;
  (void)groupName;
  (void)updateRateMs;
  (void)deadband;
  gravar("group%s", "", 0, 0);
  return 3;
}

EXPORT int32_t _NumberOfOPCItems(int32_t connection) {
  (void)connection;
  return 1;
}

EXPORT int32_t _GetOPCItemName(int32_t connection, int32_t index, char* buffer, int32_t bufferLength) {
  (void)connection;
  (void)index;
  snprintf(buffer, (size_t)bufferLength, "ns=2;s=Gravadora");
  return 0;
}

EXPORT int32_t _AddOPCItem(int32_t connection, int32_t group, const char* itemName) {
  (void)connection;
  (void)group;
  gravar("add %s = %ld", itemName, proximo_item, 0);
  return proximo_item++;
}

#ifndef OPC_SEM_LEITURA
// Field `indice` of a comma-separated list; null when the list is shorter.
static const char* campo(const char* lista, int indice, size_t* tamanho) {
  for (int i = 0; i < indice; ++i) {
    lista = strchr(lista, ',');
    if (!lista) return NULL;
    ++lista;
  }
  const char* fim = strchr(lista, ',');
  *tamanho = fim ? (size_t)(fim - lista) : strlen(lista);
  return lista;
}

EXPORT int32_t _ReadOPCItem(int32_t connection, int32_t group, int32_t item, OpcVariant* value, uint64_t* fileTime,
                            int32_t* quality) {
  (void)connection;
  (void)group;
  OpcVariantClear(value);
  *fileTime = 0;
  *quality = OPC_QUALITY_GOOD;
  // Each worker registers 34 items in the same order: DSR, DTR, then the 32 characters.
  const int posicao = (item - 1) % 34;
  const char* texto = NULL;
  size_t tamanho = 0;
  if (posicao == 1) {
    texto = getenv("OPC_GRAVADORA_DTR");
    if (!texto) texto = "0";
    tamanho = strlen(texto);
  } else if (posicao >= 2 && getenv("OPC_GRAVADORA_DADOS")) {
    texto = campo(getenv("OPC_GRAVADORA_DADOS"), posicao - 2, &tamanho);
  }
  if (!texto || tamanho == 0) return 0;  // an empty tag
  if (texto[0] == 'B') {
    *quality = OPC_QUALITY_BAD;
    return 0;
  }
  char numero[32] = {0};
  memcpy(numero, texto, tamanho < sizeof numero - 1 ? tamanho : sizeof numero - 1);
  char* resto = NULL;
  const long v = strtol(numero, &resto, 10);
  if (*resto) {
    value->vt = OPC_VT_BSTR;
    uint16_t unidades[32];
    size_t n = strlen(numero);
    for (size_t i = 0; i < n; ++i) unidades[i] = (uint8_t)numero[i];
    value->u.bstrVal = OpcSysAllocStringLen(unidades, (uint32_t)n);
  } else {
    value->vt = OPC_VT_I2;
    value->u.iVal = (int16_t)v;
  }
  return 0;
}
#endif

EXPORT int32_t _ConvertFileTimeToVBDate(const uint64_t* fileTime, double* date) {
  (void)fileTime;
  *date = 0;
  return 0;
}

EXPORT int32_t _WriteOPCItem(int32_t connection, int32_t group, int32_t item, const OpcVariant* value,
                             int32_t reserved) {
  char texto[16] = {0};
  uint32_t i;
  (void)connection;
  (void)group;
  (void)reserved;
  for (i = 0; i < OpcSysStringLen(value->u.bstrVal) && i + 1 < sizeof texto; i++) texto[i] = (char)value->u.bstrVal[i];
  gravar("write %s -> %ld", texto, item, 0);
  return 0;
}

EXPORT int32_t _RemoveOPCItem(int32_t connection, int32_t group, int32_t item) {
  (void)connection;
  (void)group;
  gravar("remove%s %ld", "", item, 0);
  return 0;
}

EXPORT int32_t _RemoveOPCGroup(int32_t connection, int32_t group) {
  (void)connection;
  (void)group;
  gravar("removegroup%s", "", 0, 0);
  return 0;
}

EXPORT int32_t _DisconnectOPC(int32_t connection) {
  (void)connection;
  gravar("disconnect%s", "", 0, 0);
  return 0;
}

-- Schema tovra_pcp: production lines, orders, pre-labels, boxes, lots and station parameters.
-- Flags are numeric 0/1; one-letter codes ('S'/'N', 'A'/'M', 'A'/'F'/'C') are varchar.

CREATE TABLE tovra_pcp.linha_producao (
  id_linha_producao               numeric PRIMARY KEY,
  codigo_empresa                  numeric,
  descricao                       varchar,
  ativa                           numeric,
  utiliza_esteira_automatizada    numeric,
  fornecedor_esteira_automat      varchar,   -- 'Asuan', 'Aplipack', 'Torfresma', other/empty: serial station
  codigo_almoxarifado_producao    numeric,
  id_layout_pre_etq_produto       numeric,
  layout_pre_etq_quantidade       numeric,
  tipo_processo                   varchar,   -- 'D', 'E', 'M', 'I', 'T', 'RE', 'RP', 'RC'
  codigo_fabrica                  numeric,
  desativar_controle_pc_produz    numeric,
  permite_selecionar_op           numeric,
  lote_abate_etiqueta_op_destino  numeric,
  informar_qtde_pecas             numeric,
  possui_etapas_producao          numeric,
  localiza_op_said_prod_codbarra  numeric,
  identifica_produto_produzir     numeric,
  permite_alt_dt_impres_sd_prd    numeric,
  id_layout_etq_entrada_desossa   numeric,
  id_layout_pre_etq_erro          numeric,
  imprime_etiqueta_erro           numeric,
  timeout_pesagem                 numeric,   -- milliseconds
  host_automatizacao              varchar,
  port_automatizacao              numeric
);

CREATE TABLE tovra_pcp.processo (
  id_processo  numeric PRIMARY KEY,
  descricao    varchar,                      -- selected as descricao_processo by the monitor
  sigla        varchar,
  ativo        numeric
);

CREATE TABLE tovra_pcp.linha_producao_processo (
  id_linha_producao_processo  numeric PRIMARY KEY,
  id_linha_producao           numeric,
  id_processo                 numeric,
  sequencia                   numeric,
  pesagem_entrada             varchar,       -- 'A' automatic, 'M' manual
  pesagem_saida               varchar,       -- 'A' automatic, 'M' manual
  agrupar                     numeric,
  imprimir_etiqueta           numeric,
  codigo_almoxarifado         numeric
);

-- Database users and the lines they may run. usuario is kept as the role name the server
-- resolves it to (tovra.nome_papel), as in tovra.empresa_usuario.
CREATE TABLE tovra_pcp.usuario_linha_producao (
  usuario            varchar,
  id_linha_producao  numeric,
  PRIMARY KEY (usuario, id_linha_producao)
);

CREATE TRIGGER usuario_linha_producao_normaliza BEFORE INSERT OR UPDATE OF usuario ON tovra_pcp.usuario_linha_producao
  FOR EACH ROW EXECUTE FUNCTION tovra.normaliza_usuario();

-- Production orders (OP).
CREATE TABLE tovra_pcp.tabela_pcp (
  id_tabela_pcp         numeric PRIMARY KEY,
  codigo_empresa        numeric,
  descricao             varchar,
  id_linha_producao     numeric,
  data_programacao      timestamp,         -- the production day the order is programmed for (midnight)
  situacao              varchar,           -- 'A' open
  prioridade            numeric,
  operacao              varchar,           -- 'P' production, 'RP' reprocess, 'RC' reclassification ...
  id_ordem_venda        numeric,
  id_familia            numeric,
  lote_abate_etiqueta   numeric,
  data_criacao          timestamp,
  data_fechamento       timestamp,
  usuario_fechamento    varchar,
  data_encerramento     timestamp,
  hora_inicio_turno     varchar,           -- 'HH24:MI'; with hora_fim_turno, the shift the order is shown in
  hora_fim_turno        varchar
);

CREATE TABLE tovra_pcp.item_tabela_pcp (
  id_item_tabela_pcp             numeric PRIMARY KEY,
  id_tabela_pcp                  numeric,
  sequencial_produto             numeric,
  situacao                       varchar,  -- 'A' open, 'C' concluded, 'P' ...
  prioridade_producao            numeric,
  quantidade_produzir            numeric,
  quantidade_produzida           numeric,
  tolerancia                     numeric,  -- percent over quantidade_produzir
  tipo_unidade_medida            varchar,  -- 'U' units, 'P' weight
  id_processo                    numeric,
  id_ordem_venda                 numeric,
  origem                         varchar,
  data_producao                  timestamp,
  data_etiqueta                  timestamp,
  data_abate                     timestamp,
  qtd_minima_pecas               numeric,
  qtd_maxima_pecas               numeric,
  dias_validade                  numeric,
  dias_congelamento              numeric,
  limite_minimo_peso             numeric,
  limite_maximo_peso             numeric,
  percentual_variacao_embalagem  numeric,
  id_parametro_lote              numeric,
  tara_ordem_producao            numeric,
  tara_embalagem                 numeric,
  id_idioma                      numeric,
  imprime_validade               numeric,
  sexo                           varchar,
  id_layout_exp                  numeric,
  id_layout_exp_reprocesso       numeric,
  imprime_etiqueta_pallet        numeric,
  id_layout_etiqueta_pallet      numeric,
  quantidade_produzida_pallet    numeric,
  unidade_produzida_pallet       varchar,  -- 'C' boxes, else kg
  enderecar_automaticamente      numeric,
  id_endereco_almoxarifado       numeric,
  fator_rastreabilidade_desossa  numeric
);

-- Production order header on the PCP side (links deboning weighings to an OP).
CREATE TABLE tovra_pcp.ordem_producao (
  id_ordem_producao  numeric PRIMARY KEY,
  id_tabela_pcp      numeric,
  id_linha_producao  numeric,
  codigo_empresa     numeric,
  data_producao      timestamp
);

-- Start/stop history of an OP (production control).
CREATE TABLE tovra_pcp.historico_horas_tabela_pcp (
  id_historico_horas_tabela_pcp  numeric PRIMARY KEY,
  id_tabela_pcp                  numeric,
  data_inicio                    timestamp,
  data_fim                       timestamp,
  situacao                       varchar,  -- 'A' running, 'S' stopped (paused), 'F' finished
  usuario                        varchar
);

-- Pre-printed pre-labels; one box each.
CREATE TABLE tovra_pcp.pre_etiqueta (
  id_pre_etiqueta         numeric PRIMARY KEY,   -- 10 digits
  id_alfa                 varchar,               -- 7-character alphanumeric id (Aplipack)
  sequencial_produto      numeric,
  id_linha_producao       numeric,
  id_tabela_pcp           numeric,
  amostra                 varchar,               -- 'S' selected as sample, 'N' not
  amostra_automatica      numeric,
  data_coleta_amostra     timestamp,
  user_separacao_amostra  varchar,
  data_separacao_amostra  timestamp,
  peso_liquido            numeric,
  tara                    numeric,
  pecas                   numeric,
  id_lote_separacao       numeric,
  sequencia_etiqueta      numeric,
  ultima_etiqueta_lote    numeric,
  data_criacao            timestamp,
  data_impressao          timestamp
);

-- One row per outcome of the automated line.
CREATE TABLE tovra_pcp.producao_automatica (
  id_producao_automatica  numeric PRIMARY KEY,
  id_linha_producao       numeric,
  id_pre_etiqueta         numeric,
  id_lote_entrada         numeric,
  id_tabela_pcp           numeric,
  data_producao           timestamp,
  data_criacao            timestamp,
  usuario_criacao         varchar,
  string_plc              varchar,
  mensagem_erro           varchar,
  origem_automatica       numeric DEFAULT 1
);

-- Box records.
CREATE TABLE tovra_pcp.lote_entrada (
  id_lote_entrada            numeric PRIMARY KEY,
  numero_caixa               varchar,
  sequencial_produto         numeric,
  id_tabela_pcp              numeric,
  id_item_tabela_pcp         numeric,
  id_linha_producao          numeric,
  id_processo                numeric,
  id_parametro_lote          numeric,
  id_ordem_venda             numeric,
  id_idioma                  numeric,
  peso                       numeric,
  peso_padrao_real           numeric,
  quantidade                 numeric,
  tara_total                 numeric,
  tara_embalagem             numeric,
  tara_caixa                 numeric,
  peso_recipiente            numeric,
  qtde_vara                  numeric,
  tara_total_vara            numeric,
  tipo_movimento             numeric,
  especie_movimento          varchar,
  tipo_embalagem             varchar,
  codigo_almoxarifado        numeric,
  codigo_sif                 numeric,
  estorno                    numeric,
  segunda_via                numeric,
  reprocessamento            numeric,
  reimpressao                numeric,
  producao                   numeric,
  liberado                   numeric,
  utiliza_processo_producao  numeric,
  data_producao              timestamp,
  data_validade              timestamp,
  data_etiqueta              timestamp,
  data_impressa              timestamp,
  data_abate                 timestamp,
  usuario_criacao            varchar,
  sexo                       varchar,
  origem                     varchar,
  nome_terminal              varchar
);

-- Separation lots.
CREATE TABLE tovra_pcp.lote_separacao (
  id_lote_separacao   numeric PRIMARY KEY,
  codigo_empresa      numeric,
  data_lote           timestamp,
  sequencial_produto  numeric,
  sequencia_lote      numeric,
  peso_limite_lote    numeric,
  peso_produzido      numeric,
  total_amostras      numeric,
  situacao            varchar    -- 'A' open, 'F' closed
);

CREATE TABLE tovra_pcp.parametro_lote (
  id_parametro_lote  numeric PRIMARY KEY,
  descricao          varchar,
  numero_lote        varchar,
  operacao_lote      varchar    -- 'RP', 'RC' or other
);

-- Box numbering per company.
CREATE TABLE tovra_pcp.parametro_numero_etiqueta (
  codigo_empresa        numeric PRIMARY KEY,
  formato_numero_caixa  varchar,  -- picture, e.g. '00000000'
  imprime_empresa       numeric   -- 1: factory code ("000") appended to the box number
);

-- Production parameters per company.
CREATE TABLE tovra_pcp.parametros (
  codigo_empresa              numeric PRIMARY KEY,
  hora_inicio_dia             varchar,   -- 'HH24:MI' at which the production day starts
  producao                    numeric,   -- stock movement type of production (tovra_mat.tipo_movimentacao)
  tara_carretilha             numeric,
  tara_gancheira              numeric,
  sif                         numeric,
  informar_layout_reprocesso  numeric,
  habilitado_ue               numeric,
  id_tabela_pcp               numeric,   -- the company's default order
  utiliza_controle_producao   numeric
);

CREATE TABLE tovra_pcp.grupo_materia_prima (
  id_grupo_materia_prima  numeric PRIMARY KEY,
  id_grupo                numeric,
  sequencial_produto      numeric,
  descricao               varchar
);

CREATE TABLE tovra_pcp.familia_composicao_produto (
  id_familia_composicao_produto  numeric PRIMARY KEY,
  sequencial_produto             numeric,   -- the product composed
  sequencial_produto_composicao  numeric,   -- a product that goes into it
  id_grupo                       numeric
);

-- Scale models.
CREATE TABLE tovra_pcp.balanca (
  id_balanca                  numeric PRIMARY KEY,
  descricao_balanca           varchar,
  nome_modelo_balanca         varchar,
  rotina                      varchar,
  forma_envio_peso            numeric,
  posicao_inicio_seq_pesagem  numeric,
  tamanho_seq_pesagem         numeric
);

-- Station peripheral parameters: one row per station name and company.
CREATE TABLE tovra_pcp.parametro_balanca (
  id_parametro_balanca            numeric PRIMARY KEY,
  estacao                         varchar,
  codigo_empresa                  numeric,
  balanca                         varchar,
  -- scale settings (a scale item may override each of them)
  armazena_buffer                 numeric,
  bits_dados                      numeric,
  bits_parada                     numeric,
  bits_segundos                   numeric,
  caracter_estab                  varchar,
  caracter_zerada                 varchar,
  casas_decimais_arredonda_peso   numeric,
  controle_fluxo                  varchar,
  fim_string                      numeric,
  inicio_string                   numeric,
  intervalo_peso                  numeric,
  mascara_string_peso             varchar,
  numero_decimais                 numeric,
  paridade                        varchar,
  porta                           varchar,
  posicoes_estab                  numeric,
  posicoes_peso                   numeric,
  quantidade_verificacao_peso     numeric,
  sleep                           numeric,
  tamanho_string                  numeric,
  utiliza_estabilizacao_balanca   numeric,
  variacao_verificacao_peso       numeric,
  utiliza_estabilizacao_balancao  numeric,
  trocar_prod_balanca_zerada      numeric,
  -- barcode reader
  porta_leitor                    varchar,
  tipo_leitor                     varchar,
  string_inicio_leitor            varchar,
  string_fim_leitor               varchar,
  bits_segundos_leitor            numeric,
  bits_dados_leitor               numeric,
  bits_parada_leitor              numeric,
  paridade_leitor                 varchar,
  controle_fluxo_leitor           varchar,
  enviar_feedback_leitor_serial   numeric,
  -- second reader
  ativa_leitor_2                  numeric,
  tipo_leitor_2                   varchar,
  porta_leitor_2                  varchar,
  bits_segundos_leitor_2          numeric,
  bits_dados_leitor_2             numeric,
  paridade_leitor_2               varchar,
  bits_parada_leitor_2            numeric,
  controle_fluxo_leitor_2         varchar,
  tamanho_string_leitor_2         numeric,
  string_inicio_leitor_2          varchar,
  string_fim_leitor_2             varchar,
  env_feedback_leitor_serial_2    numeric,
  -- pH reader
  utiliza_leitor_ph               numeric,
  porta_leitor_ph                 varchar,
  tipo_leitor_ph                  varchar,
  bits_segundos_leitor_ph         numeric,
  bits_dados_leitor_ph            numeric,
  bits_parada_leitor_ph           numeric,
  paridade_leitor_ph              varchar,
  controle_fluxo_leitor_ph        varchar,
  string_inicio_leitor_ph         varchar,
  string_fim_leitor_ph            varchar,
  tamanho_string_leitor_ph        numeric,
  tamanho_medicao_ph              numeric,
  posicao_inicio_medicao_ph       numeric,
  numero_decimais_medicao_ph      numeric,
  -- classification equipment
  equip_clas_utiliza              numeric,
  equip_clas_confirmacao_auto     numeric,
  equip_clas_carc_ini_str         varchar,
  equip_clas_carc_fim_str         varchar,
  equip_clas_porta                varchar,
  equip_clas_bits_segundos        numeric,
  equip_clas_bits_dados           numeric,
  equip_clas_paridade             varchar,
  equip_clas_bits_parada          numeric,
  equip_clas_controle_fluxo       varchar,
  equip_clas_inicio_toucinho      numeric,
  equip_clas_tamanho_toucinho     numeric,
  equip_clas_inicio_lombo         numeric,
  equip_clas_tamanho_lombo        numeric,
  equip_clas_inicio_pcm           numeric,
  equip_clas_tamanho_pcm          numeric,
  -- printers and other equipment
  usa_spool_impressao_etiqueta    numeric,
  porta_impressora_1              varchar,
  porta_impressora_2              varchar,
  resolucao_impressora_zebra      varchar,   -- '1' 203 dpi, '2' 300 dpi, '3' 600 dpi
  terminal_sem_porta_serial       numeric,
  terminal_dif                    numeric,
  utiliza_rfid                    numeric,
  -- PLC (Asuan lines)
  plc_comunicacao                 varchar,
  plc_tag_server                  varchar,
  plc_tag_identificador           varchar,
  plc_tag_read_item1              varchar,
  plc_tag_write_item1             varchar
);

-- Scales connected to a station; padrao = 1 marks the default one.
CREATE TABLE tovra_pcp.parametro_balanca_item (
  id_parametro_balanca_item      numeric PRIMARY KEY,
  id_parametro_balanca           numeric,
  id_balanca                     numeric,
  descricao                      varchar,
  padrao                         numeric,
  comunicacao                    varchar,   -- 'S' serial, 'I' network
  ip                             varchar,
  ip_porta                       numeric,
  detectar_porta_serial          numeric,
  comando_leitura_balanca        numeric,
  protocolo_captura_peso         numeric,
  tamanho_buffer                 numeric,
  forma_envio_peso               numeric,
  posicao_inicio_seq_pesagem     numeric,
  tamanho_seq_pesagem            numeric,
  -- overrides of the station's scale settings
  armazena_buffer                numeric,
  bits_dados                     numeric,
  bits_parada                    numeric,
  bits_segundos                  numeric,
  caracter_estab                 varchar,
  caracter_zerada                varchar,
  casas_decimais_arredonda_peso  numeric,
  controle_fluxo                 varchar,
  fim_string                     numeric,
  inicio_string                  numeric,
  intervalo_peso                 numeric,
  mascara_string_peso            varchar,
  numero_decimais                numeric,
  paridade                       varchar,
  porta                          varchar,
  posicoes_estab                 numeric,
  posicoes_peso                  numeric,
  quantidade_verificacao_peso    numeric,
  sleep                          numeric,
  tamanho_string                 numeric,
  utiliza_estabilizacao_balanca  numeric,
  variacao_verificacao_peso      numeric
);

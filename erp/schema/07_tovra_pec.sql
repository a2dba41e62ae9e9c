-- Schema tovra_pec: slaughter destinations, slaughter-side orders and the traceability sources.

CREATE TABLE tovra_pec.destino_abate (
  id_destino_abate             numeric PRIMARY KEY,
  sigla                        varchar,
  descricao                    varchar,
  mercado_interno              numeric,
  tipo_destino                 varchar,   -- 'D' domestic
  modelo_rastreabilidade       varchar,   -- 'N', 'S', 'B'
  utiliza_controle_peca        numeric,
  data_producao_data_abate     numeric,
  pallet_distinto              numeric,
  exige_etiqueta_interna       numeric,
  -- lot separation and sampling
  utiliza_separacao_lote       numeric,
  qtde_maxima_kg_lote          numeric,
  formatacao_lote              varchar,
  tempo_parada_lote            numeric,   -- days
  coleta_primeira_caixa_lote   numeric,
  coleta_ultima_caixa_lote     numeric,
  coleta_aleatoria_caixa_lote  numeric,
  qtde_caixa_coleta_lote       numeric,
  utiliza_coleta_lote          numeric,
  controle_lote_por_op         numeric,
  programado_op                numeric
);

CREATE TABLE tovra_pec.ordem_producao (
  id_ordem_producao  numeric PRIMARY KEY,
  id_tabela_pcp      numeric,
  codigo_empresa     numeric,
  sif                numeric,
  data_producao      timestamp
);

CREATE TABLE tovra_pec.pesagem_desossa (
  id_pesagem_desossa  numeric PRIMARY KEY,
  id_ordem_producao   numeric,
  id_linha_producao   numeric,
  sequencial_produto  numeric,
  quantidade          numeric,
  peso                numeric,
  data_pesagem        timestamp
);

CREATE TABLE tovra_pec.ordem_compra_gado (
  id_ordem_compra_gado  numeric PRIMARY KEY,
  codigo_empresa        numeric,
  data_compra           timestamp,
  id_destino_abate      numeric
);

CREATE TABLE tovra_pec.lote_abate (
  id_lote_abate         numeric PRIMARY KEY,
  codigo_empresa        numeric,
  id_ordem_compra_gado  numeric,
  data_abate            timestamp
);

CREATE TABLE tovra_pec.registro_abate (
  id_registro_abate     numeric PRIMARY KEY,
  codigo_empresa        numeric,
  id_lote_abate         numeric,
  id_ordem_compra_gado  numeric,
  data_abate            timestamp
);

CREATE TABLE tovra_pec.carcaca_pesagem (
  id_carcaca_pesagem        numeric PRIMARY KEY,
  codigo_empresa            numeric,
  id_lote_abate             numeric,
  id_registro_abate         numeric,
  id_linha_producao         numeric,
  sequencia                 numeric,
  peso                      numeric,
  resultado_classificacao   varchar,   -- 'EX', 'NR', ...
  data_pesagem              timestamp
);

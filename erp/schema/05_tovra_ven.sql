-- Schema tovra_ven: products, product lines, sales orders, packaging and label layouts.

CREATE TABLE tovra_ven.linha (
  sequencial_linha  numeric PRIMARY KEY,
  descricao         varchar,
  origem            varchar    -- product origin: 'P', 'E', 'M', 'I', 'T'
);

CREATE TABLE tovra_ven.embalagem (
  id_embalagem                numeric PRIMARY KEY,
  descricao                   varchar,
  peso                        numeric,   -- outer box weight, kg
  utiliza_embalagem_plastica  numeric,
  peso_embalagem_plastica     numeric,   -- kg
  peso_embalagem_interna      numeric    -- inner wrap per piece, kg (peso_bruto_produto)
);

CREATE TABLE tovra_ven.produto (
  sequencial_produto           numeric PRIMARY KEY,
  codigo_produto               numeric,
  descricao                    varchar,
  codigo_barra                 varchar,
  sequencial_linha             numeric,
  codigo_material              numeric,
  id_embalagem                 numeric,
  ativo                        numeric,
  permite_peso_padrao          numeric,
  tipo_peso_padrao             varchar,  -- 'V' standard weight with variation band
  valida_producao_peso_padrao  numeric,
  variacao_peso_padrao_minimo  numeric,
  variacao_peso_padrao_maximo  numeric,
  quantidade_embalagem         numeric,
  embalagem_individual         numeric,
  embalagem_coletiva           numeric,
  especie_volume               varchar,
  peso_liquido                 numeric,
  peso_bruto                   numeric,
  tara_producao                numeric,
  tipo_classificacao           varchar,  -- 'CCO' carcass
  utiliza_gancheira            numeric,
  tara_gancheira               numeric,
  tara_carretilha              numeric,
  dias_validade                numeric,
  calcula_validade_sobre       varchar,  -- 'E' label date, other: slaughter date
  exige_etiqueta_interna       numeric
);

CREATE TABLE tovra_ven.ordem_venda (
  id_ordem_venda    numeric PRIMARY KEY,
  codigo_empresa    numeric,
  codigo_cliente    numeric,
  id_destino_abate  numeric,
  data_emissao      timestamp,
  situacao          varchar
);

-- Label layouts: a data query (sql) plus either ZPL templates per resolution (novo_layout = 1)
-- or records and fields (layout_exp_registro, layout_exp_campo).
CREATE TABLE tovra_ven.layout_exp (
  id_layout_exp           numeric PRIMARY KEY,
  descricao               varchar,
  prefixo                 varchar,
  extensao                varchar,
  tipo                    varchar,
  id_idioma               numeric,
  sql                     varchar,
  ativo                   numeric,
  novo_layout             numeric,
  layout_etiqueta         varchar,   -- 203 dpi
  layout_etiqueta_300dpi  varchar,
  layout_etiqueta_600dpi  varchar,
  data_utilizacao         timestamp  -- set by pkg_layout_exp.setar_data_utilizacao
);

CREATE TABLE tovra_ven.layout_exp_registro (
  id_layout_exp_registro  numeric PRIMARY KEY,
  id_layout_exp           numeric,
  ordem                   numeric,
  fixo                    numeric,
  descricao               varchar
);

CREATE TABLE tovra_ven.layout_exp_campo (
  id_layout_exp_campo     numeric PRIMARY KEY,
  id_layout_exp_registro  numeric,
  ordem                   numeric,
  tipo                    varchar,   -- 'V' column value, 'U' column value as UTF-16 hex, other: constant
  formato                 varchar,
  tamanho                 numeric,
  conteudo                varchar,
  nome                    varchar,
  elimina_espaco_vazio    numeric
);

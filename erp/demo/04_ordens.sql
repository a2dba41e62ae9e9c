-- Demo plant: destinations, sales orders and today's production orders (one per active line).

-- Destination 1: domestic market, no lot separation. Destination 2: export with separation lots
-- of 500 kg, a sample from the first box of every lot and two interval samples per lot.
INSERT INTO tovra_pec.destino_abate
  (id_destino_abate, sigla, descricao, mercado_interno, tipo_destino, modelo_rastreabilidade,
   utiliza_controle_peca, data_producao_data_abate, pallet_distinto, exige_etiqueta_interna,
   utiliza_separacao_lote, qtde_maxima_kg_lote, formatacao_lote, tempo_parada_lote,
   coleta_primeira_caixa_lote, coleta_ultima_caixa_lote, coleta_aleatoria_caixa_lote,
   qtde_caixa_coleta_lote, utiliza_coleta_lote, controle_lote_por_op, programado_op)
VALUES
  (1, 'MI', 'Mercado interno',           1, 'D', 'N', 0, 0, 0, 0,  0, NULL, NULL,                 NULL,      0, 0, 0, 0, 0, 0, 0),
  (2, 'UE', 'Exportação União Europeia', 0, 'E', 'S', 0, 0, 0, 0,  1, 500,  '{DD}{MM}{AA}-{SEQ}', 1.0 / 24, 1, 0, 1, 2, 1, 0, 0);

INSERT INTO tovra_ven.ordem_venda (id_ordem_venda, codigo_empresa, codigo_cliente, id_destino_abate, data_emissao, situacao)
VALUES
  (5001, 1, 9001, 2, current_date - 2, 'A'),
  (5002, 1, 9002, 1, current_date - 1, 'A');

INSERT INTO tovra_pcp.parametro_lote (id_parametro_lote, descricao, numero_lote, operacao_lote)
VALUES (1, 'Lote de produção', '1', 'PR');

-- Orders programmed for today.
INSERT INTO tovra_pcp.tabela_pcp
  (id_tabela_pcp, codigo_empresa, descricao, id_linha_producao, data_programacao, situacao,
   prioridade, operacao, id_ordem_venda, lote_abate_etiqueta, data_criacao)
VALUES
  (1001, 1, 'OP Desossa Asuan',         1, current_date, 'A', 1, 'P', NULL, 0, current_date - 1),
  (1002, 1, 'OP Embalagem Aplipack',    2, current_date, 'A', 1, 'P', NULL, 0, current_date - 1),
  (1003, 1, 'OP Cortes Torfresma',      3, current_date, 'A', 1, 'P', NULL, 0, current_date - 1),
  (1004, 1, 'OP Miúdos Estação Serial', 4, current_date, 'A', 1, 'P', NULL, 0, current_date - 1);

-- The slaughter side of each order (the product detail query joins it).
INSERT INTO tovra_pec.ordem_producao (id_ordem_producao, id_tabela_pcp, codigo_empresa, sif, data_producao)
SELECT t.id_tabela_pcp, t.id_tabela_pcp, 1, 1234, t.data_programacao FROM tovra_pcp.tabela_pcp t;

-- Items: planned in kilograms (tipo_unidade_medida 'P'), 1 to 40 pieces, 5 to 35 kg net; the
-- carcass quarters of the serial station are planned in units (40 quarters, closed at the 40th). The
-- costela item of the Torfresma order is sold to the export destination, so its boxes go through
-- lot separation and sampling.
INSERT INTO tovra_pcp.item_tabela_pcp
  (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao, prioridade_producao,
   quantidade_produzir, quantidade_produzida, tolerancia, tipo_unidade_medida, id_processo,
   id_ordem_venda, qtd_minima_pecas, qtd_maxima_pecas, limite_minimo_peso, limite_maximo_peso,
   id_parametro_lote, id_idioma, imprime_validade, id_layout_exp)
VALUES
  (10011, 1001, 101, 'A', 1, 20000, 0, 10, 'P', 1, NULL, 1, 40, 5, 35, 1,    1, 1, 1),
  (10012, 1001, 102, 'A', 2, 20000, 0, 10, 'P', 1, NULL, 1, 40, 5, 35, 1,    1, 1, 1),
  (10021, 1002, 101, 'A', 1, 20000, 0, 10, 'P', 1, NULL, 1, 40, 5, 35, NULL, 1, 1, 1),
  (10022, 1002, 103, 'A', 2, 20000, 0, 10, 'P', 1, NULL, 1, 40, 5, 35, NULL, 1, 1, 1),
  (10031, 1003, 102, 'A', 1, 20000, 0, 10, 'P', 1, NULL, 1, 40, 5, 35, NULL, 1, 1, 1),
  (10032, 1003, 105, 'A', 2, 20000, 0, 10, 'P', 1, 5001, 1, 40, 5, 35, NULL, 1, 1, 1),
  (10041, 1004, 104, 'A', 1, 20000, 0, 10, 'P', 1, NULL, 1, 40, 5, 35, NULL, 1, 1, 2),
  (10042, 1004, 106, 'A', 2,    40, 0,  0, 'U', 1, NULL, 1,  1, 40, 90, NULL, 1, 1, 1);

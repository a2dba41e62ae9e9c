-- Demo plant: production lines, one of each conveyor kind, plus an inactive one. All belong to
-- company 1 and are assigned to the database user erp_operador.

INSERT INTO tovra_pcp.linha_producao
  (id_linha_producao, codigo_empresa, descricao, ativa, utiliza_esteira_automatizada,
   fornecedor_esteira_automat, tipo_processo, codigo_fabrica, codigo_almoxarifado_producao,
   imprime_etiqueta_erro, id_layout_pre_etq_erro, timeout_pesagem, host_automatizacao, port_automatizacao,
   desativar_controle_pc_produz, permite_selecionar_op)
VALUES
  (1, 1, 'Desossa Asuan',              1, 1, 'Asuan',     'D', 1, 10, 1, 3, 7000, NULL,        NULL,  0, 0),
  (2, 1, 'Embalagem Aplipack',         1, 1, 'Aplipack',  'D', 1, 10, 0, 3, 7000, '127.0.0.1', 47102, 0, 0),
  (3, 1, 'Cortes Torfresma',           1, 1, 'Torfresma', 'D', 1, 10, 1, 3, 7000, '127.0.0.1', 47101, 0, 0),
  (4, 1, 'Miúdos Estação Serial',      1, 1, '',          'D', 1, 10, 0, 3, 5000, NULL,        NULL,  0, 0),
  (5, 1, 'Linha Antiga (desativada)',  0, 1, 'Torfresma', 'D', 1, 10, 0, 3, 7000, '127.0.0.1', 47109, 0, 0);

INSERT INTO tovra_pcp.usuario_linha_producao (usuario, id_linha_producao)
SELECT 'erp_operador', l.id_linha_producao FROM tovra_pcp.linha_producao l;

-- Processes: every line weighs its output by hand ('M'), which is what the monitor lists.
INSERT INTO tovra_pcp.processo (id_processo, descricao, sigla, ativo) VALUES
  (1, 'Desossa', 'DES', 1),
  (2, 'Embalagem', 'EMB', 1);

INSERT INTO tovra_pcp.linha_producao_processo
  (id_linha_producao_processo, id_linha_producao, id_processo, sequencia, pesagem_entrada,
   pesagem_saida, agrupar, imprimir_etiqueta, codigo_almoxarifado)
SELECT l.id_linha_producao, l.id_linha_producao, 1, 1, 'A', 'M', 1, 1, 10
  FROM tovra_pcp.linha_producao l;

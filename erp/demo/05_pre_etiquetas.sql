-- Demo plant: 100 pre-labels per active line. Ids have ten digits (1000 + line + five-digit label number, e.g. 1000100001),
-- the alphanumeric id has seven characters ('L' + line + five digits). Each line's labels
-- alternate between the products of its order; peso_liquido is the nominal net weight, which an
-- equipment simulator can use to make up plausible readings.

INSERT INTO tovra_pcp.pre_etiqueta
  (id_pre_etiqueta, id_alfa, sequencial_produto, id_linha_producao, id_tabela_pcp, amostra,
   amostra_automatica, peso_liquido, data_impressao)
SELECT 1000000000 + l.linha * 100000 + n,
       'L' || l.linha || lpad(n::text, 5, '0'),
       i.sequencial_produto,
       l.linha,
       t.id_tabela_pcp,
       'N',
       0,
       p.peso_liquido + ((n % 7) - 3) * 0.1,
       current_date - 1
  FROM (VALUES (1), (2), (3), (4)) AS l(linha)
  JOIN tovra_pcp.tabela_pcp t ON t.id_linha_producao = l.linha AND t.data_programacao = current_date
  CROSS JOIN generate_series(1, 100) AS n
  JOIN LATERAL (
    SELECT it.sequencial_produto
      FROM tovra_pcp.item_tabela_pcp it
     WHERE it.id_tabela_pcp = t.id_tabela_pcp
     ORDER BY it.prioridade_producao
    OFFSET (n - 1) % (SELECT count(*) FROM tovra_pcp.item_tabela_pcp c WHERE c.id_tabela_pcp = t.id_tabela_pcp)
     LIMIT 1) i ON true
  JOIN tovra_ven.produto p ON p.sequencial_produto = i.sequencial_produto;

-- A box selected as a sample whose sample was not collected yet: read again, it fails.
UPDATE tovra_pcp.pre_etiqueta
   SET amostra = 'S', amostra_automatica = 1, data_separacao_amostra = current_date,
       user_separacao_amostra = 'erp_operador', data_coleta_amostra = NULL
 WHERE id_pre_etiqueta = 1000300100;

-- Labels printed for the old line before it was switched off: read today, their line is refused.
INSERT INTO tovra_pcp.pre_etiqueta
  (id_pre_etiqueta, id_alfa, sequencial_produto, id_linha_producao, amostra, amostra_automatica, peso_liquido, data_impressao)
VALUES (1000500001, 'L500001', 102, 5, 'N', 0, 20.0, current_date - 30),
       (1000500002, 'L500002', 102, 5, 'N', 0, 20.0, current_date - 30);

-- Package pkg_historico_horas_tabela_pcp: state of an order under production control.
--
-- How callers invoke them (in the order queries):
--   tovra_pcp.pkg_historico_horas_tabela_pcp.situacao_tabela_pcp(t.id_tabela_pcp) = 'Iniciada'
--   tovra_pcp.pkg_historico_horas_tabela_pcp.situacao_historico(t.id_tabela_pcp) in ('A', 'S')
--     ->  pkg_historico_horas_tabela_pcp.situacao_tabela_pcp(t.id_tabela_pcp)
--         pkg_historico_horas_tabela_pcp.situacao_historico(t.id_tabela_pcp)
-- situacao_tabela_pcp: 'Encerrada' when the order has a data_encerramento, 'Iniciada' when its
-- history has a start, 'Não Iniciada' otherwise (also for an unknown order).
-- situacao_historico: situacao of the order's latest history row ('A' running, 'S' stopped,
-- 'F' finished), null without history.

CREATE FUNCTION pkg_historico_horas_tabela_pcp.situacao_tabela_pcp(p_id_tabela_pcp numeric)
RETURNS varchar
LANGUAGE sql STABLE
AS $$
  SELECT CASE
           WHEN EXISTS (SELECT 1 FROM tovra_pcp.tabela_pcp t
                         WHERE t.id_tabela_pcp = p_id_tabela_pcp
                           AND t.data_encerramento IS NOT NULL) THEN 'Encerrada'
           WHEN EXISTS (SELECT 1 FROM tovra_pcp.historico_horas_tabela_pcp h
                         WHERE h.id_tabela_pcp = p_id_tabela_pcp
                           AND h.data_inicio IS NOT NULL) THEN 'Iniciada'
           ELSE 'Não Iniciada'
         END::varchar
$$;

CREATE FUNCTION pkg_historico_horas_tabela_pcp.situacao_historico(p_id_tabela_pcp numeric)
RETURNS varchar
LANGUAGE sql STABLE
AS $$
  SELECT h.situacao
    FROM tovra_pcp.historico_horas_tabela_pcp h
   WHERE h.id_tabela_pcp = p_id_tabela_pcp
   ORDER BY h.data_inicio DESC NULLS LAST, h.id_historico_horas_tabela_pcp DESC
   LIMIT 1
$$;

-- Package pkg_linha_producao: whether an order is shown in the current shift.
--
-- How callers invoke it (in the order queries):
--   nvl(tovra_pcp.pkg_linha_producao.visualizaOpTurno(t.id_tabela_pcp, lp.id_linha_producao, 'I'), 1) = 1
--     ->  coalesce(pkg_linha_producao.visualizaopturno(t.id_tabela_pcp, lp.id_linha_producao, 'I'), 1) = 1
-- 1 when the order has no shift (hora_inicio_turno / hora_fim_turno empty) or the server's
-- current time lies in it (a shift may cross midnight); 0 otherwise; null for an unknown order.
-- p_tipo is the caller's purpose ('I' box input); every purpose follows the same rule.

CREATE FUNCTION pkg_linha_producao.visualizaopturno(
  p_id_tabela_pcp      numeric,
  p_id_linha_producao  numeric,
  p_tipo               varchar
) RETURNS numeric
LANGUAGE sql STABLE
AS $$
  SELECT CASE
           WHEN nullif(trim(t.hora_inicio_turno), '') IS NULL
             OR nullif(trim(t.hora_fim_turno), '') IS NULL THEN 1
           WHEN t.hora_inicio_turno <= t.hora_fim_turno THEN
             CASE WHEN to_char(localtimestamp, 'HH24:MI') BETWEEN t.hora_inicio_turno AND t.hora_fim_turno
                  THEN 1 ELSE 0 END
           ELSE
             CASE WHEN to_char(localtimestamp, 'HH24:MI') >= t.hora_inicio_turno
                    OR to_char(localtimestamp, 'HH24:MI') <= t.hora_fim_turno
                  THEN 1 ELSE 0 END
         END::numeric
    FROM tovra_pcp.tabela_pcp t
   WHERE t.id_tabela_pcp = p_id_tabela_pcp
$$;

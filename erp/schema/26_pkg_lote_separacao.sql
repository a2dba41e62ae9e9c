-- Package pkg_lote_separacao: the printed text of a separation lot.
--
-- How callers invoke it (in the select list of the pre-label query):
--   tovra_pcp.pkg_lote_separacao.etiqueta_lote(s.data_lote, pr.codigo_produto, s.sequencia_lote, d.formatacao_lote)
--     ->  pkg_lote_separacao.etiqueta_lote(s.data_lote, pr.codigo_produto, s.sequencia_lote, d.formatacao_lote)
-- p_formatacao is the destination's lot format with the markers {DD}, {MM}, {AA}, {AAAA} (lot
-- date), {PRODUTO} (product code) and {SEQ} (lot number, three digits); an empty format
-- gives '{DD}{MM}{AA}-{SEQ}', e.g. 050324-007.

CREATE FUNCTION pkg_lote_separacao.etiqueta_lote(
  p_data_lote       timestamp,
  p_codigo_produto  numeric,
  p_sequencia_lote  numeric,
  p_formatacao      varchar
) RETURNS varchar
LANGUAGE sql IMMUTABLE
AS $$
  SELECT replace(replace(replace(replace(replace(replace(
           coalesce(nullif(trim(p_formatacao), ''), '{DD}{MM}{AA}-{SEQ}'),
           '{AAAA}', coalesce(to_char(p_data_lote, 'YYYY'), '')),
           '{AA}', coalesce(to_char(p_data_lote, 'YY'), '')),
           '{MM}', coalesce(to_char(p_data_lote, 'MM'), '')),
           '{DD}', coalesce(to_char(p_data_lote, 'DD'), '')),
           '{PRODUTO}', coalesce(p_codigo_produto::text, '')),
           '{SEQ}', coalesce(lpad(p_sequencia_lote::text, 3, '0'), ''))
$$;

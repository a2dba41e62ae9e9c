-- Package pkg_layout_exp: marks a label layout as used.
--
-- How callers invoke it:
--   begin tovra_ven.pkg_layout_exp.setar_data_utilizacao(:id_layout_exp); end;
--     ->  CALL pkg_layout_exp.setar_data_utilizacao($1)

CREATE PROCEDURE pkg_layout_exp.setar_data_utilizacao(p_id_layout_exp numeric)
LANGUAGE sql
AS $$
  UPDATE tovra_ven.layout_exp
     SET data_utilizacao = localtimestamp
   WHERE id_layout_exp = p_id_layout_exp;
$$;

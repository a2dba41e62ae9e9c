-- Package pkg_inconsistencia_contabil: the inconsistencies of a failed online accounting posting.
--
-- How callers invoke it:
--   BEGIN TOVRA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; END;
--     ->  CALL pkg_inconsistencia_contabil.grava_inconsistencia()
--   BEGIN TOVRA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia; DELETE TOVRA_FIS.INCONSISTENCIA_CONTABILIZACAO; END;
--     ->  CALL pkg_inconsistencia_contabil.zera_inconsistencia(); DELETE FROM tovra_fis.inconsistencia_contabilizacao
-- The posting leaves what it found in tovra_fis.inconsistencia_contabil_pendente;
-- grava_inconsistencia moves it into tovra_fis.inconsistencia_contabilizacao, for the list shown to
-- the operator; zera_inconsistencia discards whatever is still pending.

CREATE PROCEDURE pkg_inconsistencia_contabil.grava_inconsistencia()
LANGUAGE sql
AS $$
  INSERT INTO tovra_fis.inconsistencia_contabilizacao
         (codigo_empresa, data, chave, especie, documento, descricao_erro)
  SELECT codigo_empresa, data, chave, especie, documento, descricao_erro
    FROM tovra_fis.inconsistencia_contabil_pendente
   ORDER BY id_inconsistencia_pendente;
  DELETE FROM tovra_fis.inconsistencia_contabil_pendente;
$$;

CREATE PROCEDURE pkg_inconsistencia_contabil.zera_inconsistencia()
LANGUAGE sql
AS $$
  DELETE FROM tovra_fis.inconsistencia_contabil_pendente;
$$;

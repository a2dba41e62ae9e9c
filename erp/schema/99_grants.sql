-- Privileges. Objects belong to the superuser; tovra_user may use every object of the ERP
-- schemas and packages, and erp_operador inherits that. tovra_sessao stays private (the views
-- tovra.tovra_session and tovra.clausula_in are the way in).
DO $$
DECLARE
  s text;
BEGIN
  FOREACH s IN ARRAY ARRAY['tovra', 'tovra_pcp', 'tovra_ven', 'tovra_fis', 'tovra_mat', 'tovra_pec',
                           'pkg_tovra', 'pkg_erro', 'pkg_layout_exp', 'pkg_parametro_balanca_item',
                           'pkg_inconsistencia_contabil', 'pkg_lote_separacao',
                           'pkg_historico_horas_tabela_pcp', 'pkg_linha_producao']
  LOOP
    EXECUTE format('GRANT USAGE ON SCHEMA %I TO tovra_user', s);
    EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %I TO tovra_user', s);
    EXECUTE format('GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA %I TO tovra_user', s);
    EXECUTE format('GRANT EXECUTE ON ALL ROUTINES IN SCHEMA %I TO tovra_user', s);
    -- Objects a fixture or a later script adds as superuser are usable as well.
    EXECUTE format('ALTER DEFAULT PRIVILEGES IN SCHEMA %I GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO tovra_user', s);
    EXECUTE format('ALTER DEFAULT PRIVILEGES IN SCHEMA %I GRANT USAGE, SELECT ON SEQUENCES TO tovra_user', s);
    EXECUTE format('ALTER DEFAULT PRIVILEGES IN SCHEMA %I GRANT EXECUTE ON ROUTINES TO tovra_user', s);
  END LOOP;
END
$$;

GRANT SELECT ON public.dual TO tovra_user;

-- ERP schemas. Every stored package of the ERP becomes a schema of its own, so that the
-- package-qualified call tovra.pkg_tovra.set_empresa(...) is ported as pkg_tovra.set_empresa(...).
CREATE SCHEMA IF NOT EXISTS tovra;
CREATE SCHEMA IF NOT EXISTS tovra_pcp;
CREATE SCHEMA IF NOT EXISTS tovra_ven;
CREATE SCHEMA IF NOT EXISTS tovra_fis;
CREATE SCHEMA IF NOT EXISTS tovra_mat;
CREATE SCHEMA IF NOT EXISTS tovra_pec;

-- Packages.
CREATE SCHEMA IF NOT EXISTS pkg_tovra;                       -- tovra.pkg_tovra
CREATE SCHEMA IF NOT EXISTS pkg_erro;                        -- tovra.pkg_erro
CREATE SCHEMA IF NOT EXISTS pkg_layout_exp;                  -- tovra_ven.pkg_layout_exp
CREATE SCHEMA IF NOT EXISTS pkg_parametro_balanca_item;      -- tovra_pcp.pkg_parametro_balanca_item
CREATE SCHEMA IF NOT EXISTS pkg_inconsistencia_contabil;     -- tovra_fis.pkg_inconsistencia_contabil
CREATE SCHEMA IF NOT EXISTS pkg_lote_separacao;              -- tovra_pcp.pkg_lote_separacao
CREATE SCHEMA IF NOT EXISTS pkg_historico_horas_tabela_pcp;  -- tovra_pcp.pkg_historico_horas_tabela_pcp
CREATE SCHEMA IF NOT EXISTS pkg_linha_producao;              -- tovra_pcp.pkg_linha_producao

-- Rows private to one database session live here, out of reach of tovra_user; the session sees
-- its own rows through the views tovra.tovra_session and tovra.clausula_in.
CREATE SCHEMA IF NOT EXISTS tovra_sessao;

-- Oracle's one-row table, so that ported "select ... from dual" statements keep working.
CREATE OR REPLACE VIEW public.dual AS SELECT 'X'::varchar AS dummy;

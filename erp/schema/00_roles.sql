-- Cluster-wide roles of the reference ERP database.
-- tovra_user carries the object privileges (granted in 99_grants.sql); erp_operador is the login
-- the module's programs use. Both are created here too, so that the schema loads on any cluster.
DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'tovra_user') THEN
    CREATE ROLE tovra_user NOLOGIN;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'erp_operador') THEN
    CREATE ROLE erp_operador LOGIN INHERIT NOSUPERUSER NOCREATEDB NOCREATEROLE;
  END IF;
END
$$;

GRANT tovra_user TO erp_operador;

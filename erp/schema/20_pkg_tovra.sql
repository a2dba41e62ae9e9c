-- Package pkg_tovra and tovra.set_nls_parameters: the session's current company and formats.
--
-- How callers invoke them (Oracle form -> PostgreSQL form):
--   BEGIN TOVRA.PKG_TOVRA.SET_EMPRESA(:empresa); END;      ->  CALL pkg_tovra.set_empresa($1)
--   select TOVRA.PKG_TOVRA.Get_Empresa EMPRESA from dual   ->  SELECT pkg_tovra.get_empresa() AS empresa
--   BEGIN TOVRA.SET_NLS_PARAMETERS; END;                   ->  CALL tovra.set_nls_parameters()
-- The company lives in the session setting tovra.empresa: it belongs to the connection and is
-- seen by every statement of that connection, whichever thread sends it.

CREATE PROCEDURE pkg_tovra.set_empresa(p_empresa numeric)
LANGUAGE plpgsql
AS $$
BEGIN
  PERFORM set_config('tovra.empresa', coalesce(p_empresa::text, ''), false);
END
$$;

-- Null while the session never set a company.
CREATE FUNCTION pkg_tovra.get_empresa() RETURNS numeric
LANGUAGE sql STABLE
AS $$
  SELECT nullif(current_setting('tovra.empresa', true), '')::numeric
$$;

-- Formats the ERP expects of a session: day-first dates, so that texts such as '05/03/2024' and
-- '05/03/2024 14:30:00' convert as dd/mm/yyyy.
CREATE PROCEDURE tovra.set_nls_parameters()
LANGUAGE plpgsql
AS $$
BEGIN
  PERFORM set_config('DateStyle', 'ISO, DMY', false);
  PERFORM set_config('IntervalStyle', 'postgres', false);
END
$$;

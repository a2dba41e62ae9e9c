-- Package pkg_parametro_balanca_item: stores a detected serial port of a station's scale.
--
-- How callers invoke it:
--   begin tovra_pcp.pkg_parametro_balanca_item.setar_porta_serial_balanca(:p_id_parametro_balanca_item, :p_porta); end;
--     ->  CALL pkg_parametro_balanca_item.setar_porta_serial_balanca($1, $2)
-- From then on the scale item's porta is that name, exactly as given: device names such as
-- /dev/ttyUSB0 are case-sensitive.

CREATE PROCEDURE pkg_parametro_balanca_item.setar_porta_serial_balanca(
  p_id_parametro_balanca_item  numeric,
  p_porta                      varchar)
LANGUAGE sql
AS $$
  UPDATE tovra_pcp.parametro_balanca_item
     SET porta = p_porta
   WHERE id_parametro_balanca_item = p_id_parametro_balanca_item;
$$;

-- Identifier sequences. Oracle's "select tovra_pcp.sq_x.nextval from dual" is ported as
-- "select nextval('tovra_pcp.sq_x')".
CREATE SEQUENCE tovra_pcp.sq_producao_automatica;
CREATE SEQUENCE tovra_pcp.sq_lote_entrada;
CREATE SEQUENCE tovra_pcp.sq_lote_separacao;
CREATE SEQUENCE tovra_pcp.sq_numero_caixa;

-- tovra_ven.peso_bruto_produto: gross weight of a product's box for a piece count.
--
-- How callers invoke it (inside the tare query):
--   tovra_ven.peso_bruto_produto(p.sequencial_produto, 0, :p_qtd_pc, 1, i.tara_ordem_producao)
--   tovra_ven.peso_bruto_produto(p.sequencial_produto, 0, :p_qtd_pc, 1, 0)
-- Result (kg) = p_peso_liquido + the packaging tare when p_inclui_embalagem is 1. The packaging
-- tare is the outer box (the order's tare p_tara_ordem_producao when it is not 0, else the
-- packaging's peso) plus the inner wrap of every piece (peso_embalagem_interna x pieces; the
-- product's quantidade_embalagem when no piece count is given). With p_peso_liquido 0 the result
-- is the packaging tare alone. An unknown product gives p_peso_liquido.

CREATE FUNCTION tovra_ven.peso_bruto_produto(
  p_sequencial_produto   numeric,
  p_peso_liquido         numeric,
  p_quantidade_pecas     numeric,
  p_inclui_embalagem     numeric,
  p_tara_ordem_producao  numeric
) RETURNS numeric
LANGUAGE sql STABLE
AS $$
  SELECT coalesce(p_peso_liquido, 0)
       + coalesce((
           SELECT CASE WHEN p_inclui_embalagem = 1 THEN
                    coalesce(nullif(p_tara_ordem_producao, 0), e.peso, 0)
                  + coalesce(nullif(p_quantidade_pecas, 0), p.quantidade_embalagem, 0)
                    * coalesce(e.peso_embalagem_interna, 0)
                  ELSE 0 END
             FROM tovra_ven.produto p
             LEFT JOIN tovra_ven.embalagem e ON e.id_embalagem = p.id_embalagem
            WHERE p.sequencial_produto = p_sequencial_produto), 0)
$$;

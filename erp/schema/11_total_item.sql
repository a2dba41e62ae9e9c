-- Running totals of the registered boxes of each order item (producao = 1): how many and their
-- weight. An item may close after every box (VerificaQuantidadeProduzida), and summing its boxes
-- there costs in proportion to the boxes it already has; reading one row keeps a box's cost flat
-- however big the item grows.
--
-- The totals are kept by statement triggers on the box records, in the transaction that writes
-- them: a box rolled back takes its share with it, and whatever writes box records (the module,
-- a reversal, a fix by hand) keeps them right. The row of an item is locked by the box that adds
-- to it until that box commits, so two stations on the same item add in turn and neither count
-- is lost; items are touched in id order, so statements over several items cannot deadlock.
CREATE TABLE tovra_pcp.total_item_tabela_pcp (
  id_item_tabela_pcp  numeric PRIMARY KEY,
  quantidade_caixas   numeric NOT NULL DEFAULT 0,
  quantidade_peso     numeric NOT NULL DEFAULT 0
);

-- The change of each item: the boxes a statement wrote, less the ones it took away or changed.
-- A transition table exists only for the events that have it, so each event reads its own.
CREATE FUNCTION tovra_pcp.lote_entrada_total_item() RETURNS trigger
LANGUAGE plpgsql
AS $$
BEGIN
  IF TG_OP = 'INSERT' THEN
    INSERT INTO tovra_pcp.total_item_tabela_pcp AS t (id_item_tabela_pcp, quantidade_caixas, quantidade_peso)
    SELECT c.id_item_tabela_pcp, count(*), coalesce(sum(c.peso), 0)
      FROM novas c
     WHERE c.producao = 1 AND c.id_item_tabela_pcp IS NOT NULL
     GROUP BY c.id_item_tabela_pcp
     ORDER BY c.id_item_tabela_pcp
    ON CONFLICT (id_item_tabela_pcp) DO UPDATE
       SET quantidade_caixas = t.quantidade_caixas + excluded.quantidade_caixas,
           quantidade_peso   = t.quantidade_peso + excluded.quantidade_peso;
  ELSIF TG_OP = 'DELETE' THEN
    INSERT INTO tovra_pcp.total_item_tabela_pcp AS t (id_item_tabela_pcp, quantidade_caixas, quantidade_peso)
    SELECT c.id_item_tabela_pcp, -count(*), -coalesce(sum(c.peso), 0)
      FROM antigas c
     WHERE c.producao = 1 AND c.id_item_tabela_pcp IS NOT NULL
     GROUP BY c.id_item_tabela_pcp
     ORDER BY c.id_item_tabela_pcp
    ON CONFLICT (id_item_tabela_pcp) DO UPDATE
       SET quantidade_caixas = t.quantidade_caixas + excluded.quantidade_caixas,
           quantidade_peso   = t.quantidade_peso + excluded.quantidade_peso;
  ELSE
    INSERT INTO tovra_pcp.total_item_tabela_pcp AS t (id_item_tabela_pcp, quantidade_caixas, quantidade_peso)
    SELECT m.id_item_tabela_pcp, sum(m.caixas), sum(m.peso)
      FROM (SELECT c.id_item_tabela_pcp, 1 caixas, coalesce(c.peso, 0) peso
              FROM novas c WHERE c.producao = 1 AND c.id_item_tabela_pcp IS NOT NULL
            UNION ALL
            SELECT c.id_item_tabela_pcp, -1, -coalesce(c.peso, 0)
              FROM antigas c WHERE c.producao = 1 AND c.id_item_tabela_pcp IS NOT NULL) m
     GROUP BY m.id_item_tabela_pcp
    HAVING sum(m.caixas) <> 0 OR sum(m.peso) <> 0
     ORDER BY m.id_item_tabela_pcp
    ON CONFLICT (id_item_tabela_pcp) DO UPDATE
       SET quantidade_caixas = t.quantidade_caixas + excluded.quantidade_caixas,
           quantidade_peso   = t.quantidade_peso + excluded.quantidade_peso;
  END IF;
  RETURN NULL;
END
$$;

CREATE TRIGGER lote_entrada_total_item_ins AFTER INSERT ON tovra_pcp.lote_entrada
  REFERENCING NEW TABLE AS novas FOR EACH STATEMENT EXECUTE FUNCTION tovra_pcp.lote_entrada_total_item();
CREATE TRIGGER lote_entrada_total_item_upd AFTER UPDATE ON tovra_pcp.lote_entrada
  REFERENCING OLD TABLE AS antigas NEW TABLE AS novas FOR EACH STATEMENT EXECUTE FUNCTION tovra_pcp.lote_entrada_total_item();
CREATE TRIGGER lote_entrada_total_item_del AFTER DELETE ON tovra_pcp.lote_entrada
  REFERENCING OLD TABLE AS antigas FOR EACH STATEMENT EXECUTE FUNCTION tovra_pcp.lote_entrada_total_item();

-- A database that already holds boxes starts from their totals. The file is applied in one
-- transaction; the lock keeps boxes from being written between the triggers and this sum.
LOCK TABLE tovra_pcp.lote_entrada IN SHARE ROW EXCLUSIVE MODE;
INSERT INTO tovra_pcp.total_item_tabela_pcp (id_item_tabela_pcp, quantidade_caixas, quantidade_peso)
SELECT id_item_tabela_pcp, count(*), coalesce(sum(peso), 0)
  FROM tovra_pcp.lote_entrada
 WHERE producao = 1 AND id_item_tabela_pcp IS NOT NULL
 GROUP BY id_item_tabela_pcp
ON CONFLICT (id_item_tabela_pcp) DO NOTHING;

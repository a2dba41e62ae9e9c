-- What each box of the automated line still owes after it was registered: its label, and the
-- answer its controller waits for. The row is written in the transaction that writes the box
-- record, so a box that is stored always carries its debts, whatever stops the line between the
-- COMMIT and the printer or the answer (a killed process, a session lost with the COMMIT's reply,
-- a printer that refuses). Reading the box's pre-label again settles what is still owed instead of
-- refusing a good box as already used.
--
-- The module's own table: the ERP's box records keep their meaning, and a box stored before this
-- table existed has no row here and owes nothing. There is no foreign key to the box record, so
-- that nothing the ERP does to its box records (a reversal, a TRUNCATE) fails because of it; a
-- row whose box is gone owes nothing (the module reads the two joined).
CREATE TABLE IF NOT EXISTS tovra_pcp.conclusao_caixa (
  id_lote_entrada    numeric PRIMARY KEY,
  id_pre_etiqueta    numeric NOT NULL,
  id_linha_producao  numeric,
  nome_terminal      varchar,                  -- the station that registered the box
  etiqueta_devida    numeric NOT NULL DEFAULT 1,  -- 1 until the printer took the label
  copias_impressas   numeric,
  data_etiqueta      timestamp,
  resposta_devida    numeric NOT NULL DEFAULT 1,  -- 1 until the controller was told "200"
  data_resposta      timestamp,
  data_criacao       timestamp NOT NULL DEFAULT localtimestamp
);

-- A pre-label read again looks for what its box owes; settled rows are not indexed.
CREATE INDEX IF NOT EXISTS conclusao_caixa_devida_ix ON tovra_pcp.conclusao_caixa (id_pre_etiqueta)
  WHERE etiqueta_devida = 1 OR resposta_devida = 1;

-- Indexes for every lookup the module makes by key or by day, so that the cost of one box stays
-- flat while years of history accumulate.
--
-- Day filters. Oracle's "trunc(col) = :d" is ported either as a range
--   col >= :d AND col < :d + interval '1 day'
-- which the plain (…, col) indexes serve, or as the equality
--   date_trunc('day', col) = :d
-- which the expression indexes on date_trunc('day', col) serve (date_trunc on timestamp without
-- time zone is immutable, so it can be indexed).

-- Pre-labels: by id (primary key), by the Aplipack alphanumeric id, by lot, and by product /
-- order / creation day (the newest pre-label of a product, order and day; active-order totals).
CREATE INDEX pre_etiqueta_id_alfa_ix        ON tovra_pcp.pre_etiqueta (id_alfa);
CREATE INDEX pre_etiqueta_lote_ix           ON tovra_pcp.pre_etiqueta (id_lote_separacao);
CREATE INDEX pre_etiqueta_produto_dia_ix    ON tovra_pcp.pre_etiqueta (sequencial_produto, data_criacao);       -- range form
CREATE INDEX pre_etiqueta_dia_ix            ON tovra_pcp.pre_etiqueta (date_trunc('day', data_criacao), sequencial_produto);  -- equality form
CREATE INDEX pre_etiqueta_op_produto_ix     ON tovra_pcp.pre_etiqueta (id_tabela_pcp, sequencial_produto);

-- Automatic-production log: "already used" check by pre-label, and the monitor grid by day and line.
-- The grid filters the line as coalesce(id_linha_producao, 0) (rows without a line count as line 0)
-- and the day as a range; it walks the newest rows of the day backwards on these indexes when it
-- loads, and after each box reads only the rows above its last id through the primary key.
CREATE INDEX producao_automatica_pre_etq_ix ON tovra_pcp.producao_automatica (id_pre_etiqueta) WHERE id_lote_entrada IS NOT NULL;
CREATE INDEX producao_automatica_linha_ix   ON tovra_pcp.producao_automatica (coalesce(id_linha_producao, 0), data_criacao);  -- one line
CREATE INDEX producao_automatica_dia_ix     ON tovra_pcp.producao_automatica (data_criacao);  -- line 0 "TODAS"

-- Boxes: by order item (item closing), by order and product (piece traceability), by box number.
CREATE INDEX lote_entrada_item_ix           ON tovra_pcp.lote_entrada (id_item_tabela_pcp, producao);
CREATE INDEX lote_entrada_op_produto_ix     ON tovra_pcp.lote_entrada (id_tabela_pcp, sequencial_produto);
CREATE INDEX lote_entrada_numero_caixa_ix   ON tovra_pcp.lote_entrada (numero_caixa);

-- Separation lots: the current lot of a product and date; the date's highest lot number.
CREATE INDEX lote_separacao_data_produto_ix ON tovra_pcp.lote_separacao (data_lote, sequencial_produto, id_lote_separacao);

-- Orders and items: the line's orders of a day; the items of an order for a product.
CREATE INDEX tabela_pcp_linha_data_ix       ON tovra_pcp.tabela_pcp (id_linha_producao, data_programacao);
CREATE INDEX item_tabela_pcp_op_produto_ix  ON tovra_pcp.item_tabela_pcp (id_tabela_pcp, sequencial_produto);
CREATE INDEX item_tabela_pcp_produto_ix     ON tovra_pcp.item_tabela_pcp (sequencial_produto);
CREATE INDEX historico_horas_op_ix          ON tovra_pcp.historico_horas_tabela_pcp (id_tabela_pcp, data_inicio);
CREATE INDEX ordem_producao_pcp_op_ix       ON tovra_pcp.ordem_producao (id_tabela_pcp);
CREATE INDEX ordem_producao_pec_op_ix       ON tovra_pec.ordem_producao (id_tabela_pcp);
CREATE INDEX pesagem_desossa_op_ix          ON tovra_pec.pesagem_desossa (id_ordem_producao);

-- Products by code; lines by company; a user's lines (the primary key leads with usuario).
CREATE INDEX produto_codigo_ix              ON tovra_ven.produto (codigo_produto);
CREATE INDEX linha_producao_empresa_ix      ON tovra_pcp.linha_producao (codigo_empresa);
CREATE INDEX usuario_linha_linha_ix         ON tovra_pcp.usuario_linha_producao (id_linha_producao);
CREATE INDEX linha_producao_processo_ix     ON tovra_pcp.linha_producao_processo (id_linha_producao, sequencia);

-- Station parameters: by company and station; by upper(estacao) for the label parameter MAQUINA.
CREATE INDEX parametro_balanca_estacao_ix   ON tovra_pcp.parametro_balanca (codigo_empresa, estacao);
CREATE INDEX parametro_balanca_upper_ix     ON tovra_pcp.parametro_balanca (upper(estacao));
CREATE INDEX parametro_balanca_item_pb_ix   ON tovra_pcp.parametro_balanca_item (id_parametro_balanca);

-- Record layouts.
CREATE INDEX layout_exp_registro_layout_ix  ON tovra_ven.layout_exp_registro (id_layout_exp, ordem);
CREATE INDEX layout_exp_campo_registro_ix   ON tovra_ven.layout_exp_campo (id_layout_exp_registro, ordem);

-- Permitted companies by user.
CREATE INDEX empresa_usuario_usuario_ix     ON tovra.empresa_usuario (usuario);

-- Box rules. Open orders of a line and open items of a product (the priority search runs over
-- every date, so the closed history must not be walked); the traceability sources by order, date
-- and group.
CREATE INDEX tabela_pcp_linha_aberta_ix     ON tovra_pcp.tabela_pcp (id_linha_producao) WHERE situacao = 'A';
CREATE INDEX item_tabela_pcp_aberto_ix      ON tovra_pcp.item_tabela_pcp (sequencial_produto, id_tabela_pcp) WHERE situacao = 'A';
CREATE INDEX lote_abate_empresa_data_ix     ON tovra_pec.lote_abate (codigo_empresa, data_abate);
CREATE INDEX carcaca_pesagem_lote_ix        ON tovra_pec.carcaca_pesagem (id_lote_abate);
CREATE INDEX grupo_materia_prima_produto_ix ON tovra_pcp.grupo_materia_prima (sequencial_produto);
CREATE INDEX grupo_materia_prima_grupo_ix   ON tovra_pcp.grupo_materia_prima (id_grupo);
CREATE INDEX familia_composicao_produto_ix  ON tovra_pcp.familia_composicao_produto (sequencial_produto);
CREATE INDEX familia_composicao_grupo_ix    ON tovra_pcp.familia_composicao_produto (id_grupo);
-- The lots of a date across products (the date's highest lot number).
CREATE INDEX lote_separacao_data_ix         ON tovra_pcp.lote_separacao (data_lote, sequencia_lote);

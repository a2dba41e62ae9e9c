-- Demo plant: label layouts.
--   1  box label, ZPL template (novo_layout 1), 203/300/600 dpi
--   2  box label, record layout (records and fields, one output line per record)
--   3  error label, ZPL template
-- The data queries use the label parameters (:NUMERO_CAIXA, :PESO_LIQUIDO ...) and name their
-- columns in upper case, in quotes, so that the placeholders <<COLUMN>> and the record fields
-- find them as written.
-- Each declares the character set it reaches the printer in: the templates go out in UTF-8
-- (^CI28), the record layout's label file in Windows-1252 (^CI27). Labels are 4 x 3 inches (^PW,
-- ^LL at each resolution). The box label's tare and gross weight are the box record's: the
-- request's PESO_BRUTO adds only an outer box around plastic packaging.

INSERT INTO tovra_ven.layout_exp
  (id_layout_exp, descricao, prefixo, extensao, tipo, id_idioma, ativo, novo_layout, sql,
   layout_etiqueta, layout_etiqueta_300dpi, layout_etiqueta_600dpi)
VALUES
(1, 'Etiqueta de caixa (ZPL)', 'CX', 'zpl', 'E', 1, 1, 1,
$sql$select p.codigo_produto as "CODIGO_PRODUTO",
       p.descricao as "DESCRICAO",
       replace(to_char(cast(:PESO_LIQUIDO as numeric), 'FM99990.000'), '.', ',') as "PESO_LIQUIDO",
       replace(to_char(le.tara_total, 'FM99990.000'), '.', ',') as "TARA",
       replace(to_char(coalesce(le.peso_padrao_real, le.peso) + le.tara_total, 'FM99990.000'), '.', ',') as "PESO_BRUTO",
       to_char(cast(:DATA_PRODUCAO as timestamp), 'DD/MM/YYYY') as "DATA_PRODUCAO",
       to_char(cast(:DATA_VALIDADE as timestamp), 'DD/MM/YYYY') as "DATA_VALIDADE",
       cast(:NUMERO_CAIXA as varchar) as "NUMERO_CAIXA",
       lpad(p.codigo_produto::text, 6, '0') || cast(:NUMERO_CAIXA as varchar) as "CODIGO_BARRAS",
       e.razao_social as "EMPRESA",
       e.sif as "SIF"
  from tovra_ven.produto p
  left join tovra_fis.empresa e on e.codigo_empresa = cast(:CODIGO_EMPRESA as numeric)
  left join lateral (select l.peso, l.peso_padrao_real, l.tara_total from tovra_pcp.lote_entrada l
                      where l.numero_caixa = cast(:NUMERO_CAIXA as varchar)
                      order by l.id_lote_entrada desc limit 1) le on true
 where p.codigo_produto = cast(:CODIGO_PRODUTO as numeric)$sql$,
$zpl$^XA
^CI28
^PW812^LL609
^FO30,20^A0N,28,28^FD<<EMPRESA>> - SIF <<SIF>>^FS
^FO30,60^A0N,44,44^FD<<DESCRICAO>>^FS
^FO30,120^A0N,30,30^FDProduto: <<CODIGO_PRODUTO>>^FS
^FO30,160^A0N,30,30^FDPeso líquido: <<PESO_LIQUIDO>> kg   Tara: <<TARA>> kg^FS
^FO30,200^A0N,30,30^FDPeso bruto: <<PESO_BRUTO>> kg^FS
^FO30,240^A0N,30,30^FDProdução: <<DATA_PRODUCAO>>   Validade: <<DATA_VALIDADE>>^FS
^FO30,280^A0N,30,30^FDCaixa: <<NUMERO_CAIXA>>^FS
^FO30,330^BY2^BCN,100,Y,N,N^FD<<CODIGO_BARRAS>>^FS
^XZ$zpl$,
$zpl$^XA
^CI28
^PW1218^LL914
^FO45,30^A0N,42,42^FD<<EMPRESA>> - SIF <<SIF>>^FS
^FO45,90^A0N,66,66^FD<<DESCRICAO>>^FS
^FO45,180^A0N,45,45^FDProduto: <<CODIGO_PRODUTO>>^FS
^FO45,240^A0N,45,45^FDPeso líquido: <<PESO_LIQUIDO>> kg   Tara: <<TARA>> kg^FS
^FO45,300^A0N,45,45^FDPeso bruto: <<PESO_BRUTO>> kg^FS
^FO45,360^A0N,45,45^FDProdução: <<DATA_PRODUCAO>>   Validade: <<DATA_VALIDADE>>^FS
^FO45,420^A0N,45,45^FDCaixa: <<NUMERO_CAIXA>>^FS
^FO45,495^BY3^BCN,150,Y,N,N^FD<<CODIGO_BARRAS>>^FS
^XZ$zpl$,
$zpl$^XA
^CI28
^PW2436^LL1827
^FO90,60^A0N,84,84^FD<<EMPRESA>> - SIF <<SIF>>^FS
^FO90,180^A0N,132,132^FD<<DESCRICAO>>^FS
^FO90,360^A0N,90,90^FDProduto: <<CODIGO_PRODUTO>>^FS
^FO90,480^A0N,90,90^FDPeso líquido: <<PESO_LIQUIDO>> kg   Tara: <<TARA>> kg^FS
^FO90,600^A0N,90,90^FDPeso bruto: <<PESO_BRUTO>> kg^FS
^FO90,720^A0N,90,90^FDProdução: <<DATA_PRODUCAO>>   Validade: <<DATA_VALIDADE>>^FS
^FO90,840^A0N,90,90^FDCaixa: <<NUMERO_CAIXA>>^FS
^FO90,990^BY6^BCN,300,Y,N,N^FD<<CODIGO_BARRAS>>^FS
^XZ$zpl$),

(2, 'Etiqueta de caixa (registros)', 'CX', 'txt', 'E', 1, 1, 0,
$sql$select p.codigo_produto as "CODIGO_PRODUTO",
       p.descricao as "DESCRICAO",
       cast(:PESO_LIQUIDO as numeric) as "PESO_LIQUIDO",
       cast(:DATA_PRODUCAO as timestamp) as "DATA_PRODUCAO",
       cast(:NUMERO_CAIXA as varchar) as "NUMERO_CAIXA",
       lpad(p.codigo_produto::text, 6, '0') || cast(:NUMERO_CAIXA as varchar) as "CODIGO_BARRAS"
  from tovra_ven.produto p
 where p.codigo_produto = cast(:CODIGO_PRODUTO as numeric)$sql$,
NULL, NULL, NULL),

(3, 'Etiqueta de erro (ZPL)', 'ER', 'zpl', 'E', 1, 1, 1,
$sql$select pa.id_producao_automatica as "REGISTRO",
       coalesce(pa.id_pre_etiqueta::text, nullif(trim(substr(pa.string_plc, 10, 10)), ''), '-') as "PRE_ETIQUETA",
       pa.mensagem_erro as "MENSAGEM",
       to_char(pa.data_criacao, 'DD/MM/YYYY HH24:MI:SS') as "DATA"
  from tovra_pcp.producao_automatica pa
 where pa.id_producao_automatica = cast(:NUMERO_CAIXA as numeric)$sql$,
$zpl$^XA
^CI28
^PW812^LL609
^FO30,30^A0N,40,40^FDCAIXA REJEITADA^FS
^FO30,90^A0N,28,28^FDRegistro <<REGISTRO>> - <<DATA>>^FS
^FO30,130^A0N,28,28^FDPré-etiqueta: <<PRE_ETIQUETA>>^FS
^FO30,180^A0N,26,26^FB740,4,0,L^FD<<MENSAGEM>>^FS
^XZ$zpl$,
$zpl$^XA
^CI28
^PW1218^LL914
^FO45,45^A0N,60,60^FDCAIXA REJEITADA^FS
^FO45,135^A0N,42,42^FDRegistro <<REGISTRO>> - <<DATA>>^FS
^FO45,195^A0N,42,42^FDPré-etiqueta: <<PRE_ETIQUETA>>^FS
^FO45,270^A0N,39,39^FB1110,4,0,L^FD<<MENSAGEM>>^FS
^XZ$zpl$,
$zpl$^XA
^CI28
^PW2436^LL1827
^FO90,90^A0N,120,120^FDCAIXA REJEITADA^FS
^FO90,270^A0N,84,84^FDRegistro <<REGISTRO>> - <<DATA>>^FS
^FO90,390^A0N,84,84^FDPré-etiqueta: <<PRE_ETIQUETA>>^FS
^FO90,540^A0N,78,78^FB2220,4,0,L^FD<<MENSAGEM>>^FS
^XZ$zpl$);

-- Record layout 2: eight records, each one line of ZPL.
INSERT INTO tovra_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo, descricao) VALUES
  (21, 2, 1, 0, 'Início'),
  (22, 2, 2, 0, 'Descrição'),
  (23, 2, 3, 1, 'Produto'),
  (24, 2, 4, 0, 'Peso'),
  (25, 2, 5, 0, 'Produção'),
  (26, 2, 6, 0, 'Caixa'),
  (27, 2, 7, 0, 'Código de barras'),
  (28, 2, 8, 0, 'Fim');

INSERT INTO tovra_ven.layout_exp_campo
  (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio)
VALUES
  (211, 21, 1, 'C', NULL,          NULL, '^XA^CI27^PW812^LL609',         'inicio',     0),
  (221, 22, 1, 'C', NULL,          NULL, '^FO30,30^A0N,40,40^FD',        'prefixo',    0),
  (222, 22, 2, 'V', NULL,          NULL, 'DESCRICAO',                    'descricao',  1),
  (223, 22, 3, 'C', NULL,          NULL, '^FS',                          'sufixo',     0),
  (231, 23, 1, 'C', NULL,          22,   '^FO30,90^A0N,30,30^FD',        'prefixo',    0),
  (232, 23, 2, 'V', 'FM000000',    6,    'CODIGO_PRODUTO',               'produto',    0),
  (233, 23, 3, 'C', NULL,          3,    '^FS',                          'sufixo',     0),
  (241, 24, 1, 'C', NULL,          NULL, '^FO30,130^A0N,30,30^FDPeso: ', 'prefixo',    0),
  (242, 24, 2, 'V', 'FM99990D000', NULL, 'PESO_LIQUIDO',                 'peso',       1),
  (243, 24, 3, 'C', NULL,          NULL, ' kg^FS',                       'sufixo',     0),
  (251, 25, 1, 'C', NULL,          NULL, '^FO30,170^A0N,30,30^FDProdução: ', 'prefixo', 0),
  (252, 25, 2, 'V', 'DD/MM/YYYY',  NULL, 'DATA_PRODUCAO',                'producao',   1),
  (253, 25, 3, 'C', NULL,          NULL, '^FS',                          'sufixo',     0),
  (261, 26, 1, 'C', NULL,          NULL, '^FO30,210^A0N,30,30^FDCaixa: ', 'prefixo',   0),
  (262, 26, 2, 'V', NULL,          NULL, 'NUMERO_CAIXA',                 'caixa',      1),
  (263, 26, 3, 'C', NULL,          NULL, '^FS',                          'sufixo',     0),
  (271, 27, 1, 'C', NULL,          NULL, '^FO30,260^BY2^BCN,100,Y,N,N^FD', 'prefixo',  0),
  (272, 27, 2, 'V', NULL,          NULL, 'CODIGO_BARRAS',                'codigo',     1),
  (273, 27, 3, 'C', NULL,          NULL, '^FS',                          'sufixo',     0),
  (281, 28, 1, 'C', NULL,          NULL, '^XZ',                          'fim',        0);

-- Demo plant: packaging, materials, product lines and products. Product codes have at most six
-- digits, so that the Aplipack message can carry them.

INSERT INTO tovra_ven.embalagem
  (id_embalagem, descricao, peso, utiliza_embalagem_plastica, peso_embalagem_plastica, peso_embalagem_interna)
VALUES
  (1, 'Caixa de papelão 27 kg',            0.800, 0, 0,     0),
  (2, 'Caixa de papelão com saco plástico', 0.600, 1, 0.050, 0.010);

INSERT INTO tovra_mat.material (codigo_material, descricao, id_layout_exp, codigo_almoxarifado) VALUES
  (1, 'Carne bovina resfriada', 1, 10),
  (2, 'Miúdos bovinos congelados', 2, 10);

INSERT INTO tovra_ven.linha (sequencial_linha, descricao, origem) VALUES
  (1, 'Bovinos resfriados', 'P'),
  (2, 'Miúdos congelados', 'P');

INSERT INTO tovra_ven.produto
  (sequencial_produto, codigo_produto, descricao, codigo_barra, sequencial_linha, codigo_material,
   id_embalagem, ativo, permite_peso_padrao, tipo_peso_padrao, variacao_peso_padrao_minimo,
   variacao_peso_padrao_maximo, quantidade_embalagem, embalagem_individual, embalagem_coletiva,
   especie_volume, peso_liquido, peso_bruto, tara_producao, tipo_classificacao, utiliza_gancheira,
   tara_gancheira, tara_carretilha, dias_validade, calcula_validade_sobre, exige_etiqueta_interna)
VALUES
  (101, 100101, 'Picanha bovina resfriada',     '7890000101011', 1, 1, 1, 1, 0, NULL, 0,   0,   8, 0, 1, 'CX', 18.0, 18.8, 0, 'CST', 0, 0, 0,  30, 'E', 0),
  (102, 100102, 'Alcatra bovina resfriada',     '7890000101028', 1, 1, 1, 1, 0, NULL, 0,   0,  10, 0, 1, 'CX', 20.0, 20.8, 0, 'CST', 0, 0, 0,  30, 'E', 0),
  -- Standard weight: recorded as 20 kg when the net weight is between 19.8 and 20.3 kg.
  (103, 100103, 'Contrafilé bovino congelado',  '7890000101035', 1, 1, 1, 1, 1, 'V',  0.2, 0.3, 12, 0, 1, 'CX', 20.0, 20.8, 0, 'CST', 0, 0, 0, 365, 'E', 0),
  (104, 200104, 'Fígado bovino congelado',      '7890000201049', 2, 2, 2, 1, 0, NULL, 0,   0,   6, 1, 1, 'CX', 12.0, 12.7, 0, 'MIU', 0, 0, 0, 365, 'E', 0),
  (105, 100105, 'Costela bovina resfriada',     '7890000101059', 1, 1, 1, 1, 0, NULL, 0,   0,   4, 0, 1, 'CX', 24.0, 24.8, 0, 'CST', 0, 0, 0,  30, 'E', 0),
  -- Carcass quarter weighed on its trolley and hook: the company's trolley (1.2 kg) and hook
  -- (0.5 kg) tares join the box tare.
  (106, 100106, 'Quarto traseiro bovino',       '7890000101066', 1, 1, 1, 1, 0, NULL, 0,   0,   1, 0, 1, 'UN', 60.0, 60.8, 0, 'CCO', 1, 0, 0,  15, 'E', 0);

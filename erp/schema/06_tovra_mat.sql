-- Schema tovra_mat: materials and stock movement types.

CREATE TABLE tovra_mat.material (
  codigo_material      numeric PRIMARY KEY,
  descricao            varchar,
  id_layout_exp        numeric,
  codigo_almoxarifado  numeric
);

CREATE TABLE tovra_mat.tipo_movimentacao (
  codigo_tipo_movimentacao  numeric PRIMARY KEY,
  descricao                 varchar,
  codigo_especie            varchar
);

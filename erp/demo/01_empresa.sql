-- Demo plant: the company, its parameters and the error message translations.
-- Loaded into a fresh database by `scripts/pg create NAME --demo` (and by the test fixture);
-- dates are relative to the day of loading.

INSERT INTO tovra_fis.empresa (codigo_empresa, razao_social, nome_fantasia, cnpj, sif, logotipo)
VALUES (1, 'Frigorífico Demonstração Ltda', 'Frigo Demo', '00.000.000/0001-00', 1234, NULL);

-- Company 1 is permitted to every user (usuario left empty).
INSERT INTO tovra.empresas_permitidas (codigo_empresa) VALUES (1);

INSERT INTO tovra.config_tovra (id_config_tovra, utiliza_rendimento, descricao)
VALUES (1, 0, 'Configuração da planta de demonstração');

-- Production parameters: the production day starts at midnight, so today's orders are found at
-- any hour.
INSERT INTO tovra_mat.tipo_movimentacao (codigo_tipo_movimentacao, descricao, codigo_especie)
VALUES (1, 'Entrada de produção', 'PRD');

INSERT INTO tovra_pcp.parametros
  (codigo_empresa, hora_inicio_dia, producao, tara_carretilha, tara_gancheira, sif,
   informar_layout_reprocesso, habilitado_ue, id_tabela_pcp, utiliza_controle_producao)
VALUES (1, '00:00', 1, 1.2, 0.5, 1234, 0, 0, NULL, 0);

INSERT INTO tovra_pcp.parametro_numero_etiqueta (codigo_empresa, formato_numero_caixa, imprime_empresa)
VALUES (1, '00000000', 0);

INSERT INTO tovra.mensagem_erro_traducao (id_mensagem_erro_traducao, padrao, mensagem) VALUES
  (1, '%duplicate key value violates unique constraint%', 'Registro já cadastrado.'),
  (2, '%violates foreign key constraint%', 'Registro está relacionado a outros cadastros.'),
  (3, '%permission denied%', 'Usuário sem permissão para esta operação.'),
  (4, '%could not connect to server%', 'Não foi possível conectar ao banco de dados.'),
  (5, '%canceling statement due to statement timeout%', 'Operação cancelada: tempo de resposta excedido.');

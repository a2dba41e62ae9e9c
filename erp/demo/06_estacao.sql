-- Demo plant: peripherals of the work station ESTACAO-DEMO (company 1).
-- The scale speaks the continuous output of an industrial indicator: STX, "S" (stable) or "M"
-- (in motion), the weight right-aligned in a fixed 8-character field with its own decimal point,
-- "kg", CR LF (STX S  12.500kg CR LF). The barcode reader ends its packets with a carriage return.
-- Both sit on the pseudo-terminals the demo's simulators create: /tmp/pa-demo-balanca and
-- /tmp/pa-demo-leitor here, which scripts/demo --serial points at links in a directory of its own
-- run, so that two runs never share a device. Box labels go to a network label printer on
-- 127.0.0.1:47110 (scripts/demo starts label-printer-sim there); the second port is a file.
-- The Asuan line's PLC is an OPC UA server on 127.0.0.1:47120 (scripts/demo --asuan starts
-- plc_sim there): DSR is the tag the module writes, DTR the one the PLC raises, and the reading's
-- characters sit in Line1.Data[0] to [31].

INSERT INTO tovra_pcp.balanca
  (id_balanca, descricao_balanca, nome_modelo_balanca, rotina, forma_envio_peso,
   posicao_inicio_seq_pesagem, tamanho_seq_pesagem)
VALUES (1, 'Balança de plataforma', 'GENERICA', 'G', 0, 0, 0);

INSERT INTO tovra_pcp.parametro_balanca
  (id_parametro_balanca, estacao, codigo_empresa, balanca,
   armazena_buffer, bits_dados, bits_parada, bits_segundos, caracter_estab, caracter_zerada,
   controle_fluxo, inicio_string, fim_string, numero_decimais, paridade, porta, posicoes_estab,
   posicoes_peso, quantidade_verificacao_peso, sleep, tamanho_string, utiliza_estabilizacao_balanca,
   variacao_verificacao_peso, utiliza_estabilizacao_balancao, trocar_prod_balanca_zerada,
   porta_leitor, tipo_leitor, string_inicio_leitor, string_fim_leitor, bits_segundos_leitor,
   bits_dados_leitor, bits_parada_leitor, paridade_leitor, controle_fluxo_leitor,
   enviar_feedback_leitor_serial, ativa_leitor_2, utiliza_leitor_ph, equip_clas_utiliza,
   usa_spool_impressao_etiqueta, porta_impressora_1, porta_impressora_2, resolucao_impressora_zebra,
   terminal_sem_porta_serial, terminal_dif, utiliza_rfid,
   plc_comunicacao, plc_tag_server, plc_tag_identificador, plc_tag_read_item1, plc_tag_write_item1)
VALUES
  (1, 'ESTACAO-DEMO', 1, 'GENERICA',
   0, 8, 1, 9600, 'S', 'M',
   'NENHUM', 2, 13, 3, 'NENHUM', '/tmp/pa-demo-balanca', 1,
   2, 3, 100, 8, 1,
   0, 1, 0,
   '/tmp/pa-demo-leitor', 'SERIAL', '', chr(13), 9600,
   8, 1, 'NENHUM', 'NENHUM',
   0, 0, 0, 0,
   0, 'tcp://127.0.0.1:47110', '/tmp/pa-demo-impressora-2.prn', '1',
   0, 0, 0,
   'OPC', 'opc.tcp://127.0.0.1:47120', 'ns=2;s=Line1.DTR', 'ns=2;s=Line1.Data', 'ns=2;s=Line1.DSR');

-- Default scale: serial, on the station's port. A second, network scale on 127.0.0.1:47103.
INSERT INTO tovra_pcp.parametro_balanca_item
  (id_parametro_balanca_item, id_parametro_balanca, id_balanca, descricao, padrao, comunicacao,
   porta, ip, ip_porta, detectar_porta_serial, comando_leitura_balanca, protocolo_captura_peso,
   tamanho_buffer, forma_envio_peso)
VALUES
  (1, 1, 1, 'Balança serial da esteira', 1, 'S', NULL,   NULL,        NULL,  0, 0, 0, 0, 0),
  (2, 1, 1, 'Balança de rede',           0, 'I', NULL,   '127.0.0.1', 47103, 0, 0, 0, 0, 0);

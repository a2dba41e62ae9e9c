<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES" sourcelanguage="pt_BR">
<context>
    <name>AbrirMonitor</name>
    <message>
        <source>Aviso</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>Data/hora do servidor é muito diferente do computador local.</source>
        <translation>La fecha/hora del servidor es muy diferente a la de este equipo.</translation>
    </message>
</context>
<context>
    <name>CatalogoErros</name>
    <message>
        <source>ERROR_0001: Não leitura de pré-etiqueta na balança</source>
        <translation>ERROR_0001: Pre-etiqueta no leída en la balanza</translation>
    </message>
    <message>
        <source>ERROR_0002: Não leitura de peso na balança</source>
        <translation>ERROR_0002: Peso no leído en la balanza</translation>
    </message>
    <message>
        <source>ERROR_0003: Peso fora do range ou diferente com o primário</source>
        <translation>ERROR_0003: Peso fuera de rango o distinto del primario</translation>
    </message>
    <message>
        <source>ERROR_0004: Código não gerado no encaixotamento (Caixa não existe)</source>
        <translation>ERROR_0004: Código no generado en el encajonado (la caja no existe)</translation>
    </message>
    <message>
        <source>ERROR_0005: Código com etiqueta de caixa gerada (Caixa já utilizada)</source>
        <translation>ERROR_0005: Código con etiqueta de caja ya generada (caja ya utilizada)</translation>
    </message>
    <message>
        <source>ERROR_0006: Código sem ordem de produção</source>
        <translation>ERROR_0006: Código sin orden de producción</translation>
    </message>
    <message>
        <source>ERROR_0007: Peso médio não coincide com pesagem</source>
        <translation>ERROR_0007: El peso medio no coincide con el pesaje</translation>
    </message>
    <message>
        <source>ERROR_0008: Peso abaixo do permitido</source>
        <translation>ERROR_0008: Peso por debajo del permitido</translation>
    </message>
    <message>
        <source>ERROR_0009: Peso acima do permitido</source>
        <translation>ERROR_0009: Peso por encima del permitido</translation>
    </message>
    <message>
        <source>ERROR_0010: Não leitura de quantidade de peças</source>
        <translation>ERROR_0010: Cantidad de piezas no leída</translation>
    </message>
    <message>
        <source>ERROR_0011: Quantidade de peças abaixo do permitido</source>
        <translation>ERROR_0011: Cantidad de piezas por debajo de la permitida</translation>
    </message>
    <message>
        <source>ERROR_0012: Quantidade de peças acima do permitido</source>
        <translation>ERROR_0012: Cantidad de piezas por encima de la permitida</translation>
    </message>
    <message>
        <source>ERROR_0013: Quantidade de OP acima do permitido</source>
        <translation>ERROR_0013: Cantidad de la OP por encima de la permitida</translation>
    </message>
    <message>
        <source>ERROR_0014: Linha de produção não está ativa ou não pertence a linha automática</source>
        <translation>ERROR_0014: La línea de producción no está activa o no es una línea automática</translation>
    </message>
    <message>
        <source>ERROR_0015: Utilização de peso padrão fora do limite mínimo e máximo permitidos</source>
        <translation>ERROR_0015: Peso estándar fuera de los límites mínimo y máximo permitidos</translation>
    </message>
    <message>
        <source>ERROR_0016: Item já concluído!</source>
        <translation>ERROR_0016: ¡Ítem ya concluido!</translation>
    </message>
    <message>
        <source>ERROR_0017: Quantidade de peça informada ultrapassou a quantidade restante possível em relação a matéria prima que entrou na produção!</source>
        <translation>ERROR_0017: ¡La cantidad de piezas informada supera la cantidad restante posible según la materia prima que entró en producción!</translation>
    </message>
    <message>
        <source>ERROR_0018: Coleta de amostra não realizada!</source>
        <translation>ERROR_0018: ¡Recolección de muestra no realizada!</translation>
    </message>
    <message>
        <source>ERROR_0019: Layout de etiqueta com diferença no tamanho de caracteres permitidos.</source>
        <translation>ERROR_0019: Diseño de etiqueta con diferencia en el tamaño de caracteres permitido.</translation>
    </message>
    <message>
        <source>ERROR_0020: Caixa selecionada para amostra.</source>
        <translation>ERROR_0020: Caja seleccionada para muestra.</translation>
    </message>
    <message>
        <source>ERROR_0021: Esta O.P já atingiu a quantidade de peso programada para este produto!</source>
        <translation>ERROR_0021: ¡Esta O.P ya alcanzó el peso programado para este producto!</translation>
    </message>
    <message>
        <source>ERROR_0022: Falta pesar o restante da O.P</source>
        <translation>ERROR_0022: Falta pesar el resto de la O.P</translation>
    </message>
    <message>
        <source>ERROR_0023: Não leitura de pré-etiqueta na Aplipack</source>
        <translation>ERROR_0023: Pre-etiqueta no leída en la Aplipack</translation>
    </message>
    <message>
        <source>ERROR_0024: Timeout do leitor (ERRO1) Torfresma</source>
        <translation>ERROR_0024: Tiempo agotado del lector (ERRO1) Torfresma</translation>
    </message>
    <message>
        <source>ERROR_0025: Falha na leitura (ERRO2) Torfresma</source>
        <translation>ERROR_0025: Falla de lectura (ERRO2) Torfresma</translation>
    </message>
    <message>
        <source>ERROR_0026: Falha comunicaçõa balança (ERRO3) Torfresma</source>
        <translation>ERROR_0026: Falla de comunicación con la balanza (ERRO3) Torfresma</translation>
    </message>
    <message>
        <source>ERROR_0027: Falha balança (ERRO4) Torfresma</source>
        <translation>ERROR_0027: Falla de la balanza (ERRO4) Torfresma</translation>
    </message>
    <message>
        <source>ERROR_9992: Erro na impressão da etiqueta testeira</source>
        <translation>ERROR_9992: Error al imprimir la etiqueta de caja</translation>
    </message>
    <message>
        <source>ERROR_9993: Erro ao montar estrutura de leitura: Quantidade de tag&apos;s divergente</source>
        <translation>ERROR_9993: Error al armar la estructura de lectura: cantidad de tags divergente</translation>
    </message>
    <message>
        <source>ERROR_9994: Erro ao buscar nomes da tag&apos;s na tabela de parâmetros</source>
        <translation>ERROR_9994: Error al buscar los nombres de los tags en la tabla de parámetros</translation>
    </message>
    <message>
        <source>ERROR_9995: Tag referente ao servidor divergente ou não parametrizada</source>
        <translation>ERROR_9995: Tag del servidor divergente o no parametrizado</translation>
    </message>
    <message>
        <source>ERROR_9996: Tag referente ao identificador de leitura divergente ou não parametrizada</source>
        <translation>ERROR_9996: Tag del identificador de lectura divergente o no parametrizado</translation>
    </message>
    <message>
        <source>ERROR_9997: Tag referente aos dados da balança divergente ou não parametrizada</source>
        <translation>ERROR_9997: Tag de los datos de la balanza divergente o no parametrizado</translation>
    </message>
    <message>
        <source>ERROR_9998: Tag referente a confirmação de leitura divergente ou não parametrizada</source>
        <translation>ERROR_9998: Tag de confirmación de lectura divergente o no parametrizado</translation>
    </message>
    <message>
        <source>ERROR_9999: Erro geral</source>
        <translation>ERROR_9999: Error general</translation>
    </message>
</context>
<context>
    <name>GradeProducao</name>
    <message>
        <source>Registro</source>
        <translation>Registro</translation>
    </message>
    <message>
        <source>Serial</source>
        <translation>Serie</translation>
    </message>
    <message>
        <source>Produto</source>
        <translation>Producto</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Descripción</translation>
    </message>
    <message>
        <source>Peso Bruto</source>
        <translation>Peso bruto</translation>
    </message>
    <message>
        <source>Tara</source>
        <translation>Tara</translation>
    </message>
    <message>
        <source>Peso Liquido</source>
        <translation>Peso neto</translation>
    </message>
    <message>
        <source>Qtd</source>
        <translation>Cant.</translation>
    </message>
    <message>
        <source>OP</source>
        <translation>OP</translation>
    </message>
    <message>
        <source>Número</source>
        <translation>N.º caja</translation>
    </message>
    <message>
        <source>Mensagem</source>
        <translation>Mensaje</translation>
    </message>
</context>
<context>
    <name>IndicadoresSaude</name>
    <message>
        <source>Banco</source>
        <translation>Base de datos</translation>
    </message>
    <message>
        <source>Esteira</source>
        <translation>Cinta</translation>
    </message>
    <message>
        <source>Balança</source>
        <translation>Balanza</translation>
    </message>
    <message>
        <source>Impressora</source>
        <translation>Impresora</translation>
    </message>
    <message>
        <source>CLP</source>
        <translation>PLC</translation>
    </message>
    <message>
        <source>Respondendo</source>
        <translation>Respondiendo</translation>
    </message>
    <message>
        <source>Com falha</source>
        <translation>Con falla</translation>
    </message>
    <message>
        <source>Aguardando resposta</source>
        <translation>Esperando respuesta</translation>
    </message>
    <message>
        <source>Última resposta: %1</source>
        <translation>Última respuesta: %1</translation>
    </message>
    <message>
        <source>Nenhuma resposta ainda</source>
        <translation>Ninguna respuesta todavía</translation>
    </message>
    <message>
        <source>Caixas seguidas sem peso: %1 (vermelho a partir de %2)</source>
        <translation>Cajas seguidas sin peso: %1 (rojo a partir de %2)</translation>
    </message>
    <message>
        <source>Motivo: %1</source>
        <translation>Motivo: %1</translation>
    </message>
    <message>
        <source>Leitor</source>
        <translation>Lector</translation>
    </message>
</context>
<context>
    <name>MostrarErro</name>
    <message>
        <source>Erro</source>
        <translation>Error</translation>
    </message>
</context>
<context>
    <name>MotivoParada</name>
    <message>
        <source>Parado</source>
        <translation>Detenido</translation>
    </message>
    <message>
        <source>CLP sem resposta</source>
        <translation>PLC sin respuesta</translation>
    </message>
    <message>
        <source>leitor desconectado</source>
        <translation>lector desconectado</translation>
    </message>
    <message>
        <source>conexão com a esteira perdida</source>
        <translation>conexión con la cinta perdida</translation>
    </message>
    <message>
        <source>Não foi possível abrir a porta de comunicação %1</source>
        <translation>No se pudo abrir el puerto de comunicación %1</translation>
    </message>
    <message>
        <source>sessão com o banco de dados perdida</source>
        <translation>sesión con la base de datos perdida</translation>
    </message>
    <message>
        <source>não foi possível iniciar</source>
        <translation>no se pudo iniciar</translation>
    </message>
</context>
<context>
    <name>PainelTurno</name>
    <message>
        <source>Turno</source>
        <translation>Turno</translation>
    </message>
    <message>
        <source>Recusas por código</source>
        <translation>Rechazos por código</translation>
    </message>
    <message>
        <source>Código</source>
        <translation>Código</translation>
    </message>
    <message>
        <source>Caixas</source>
        <translation>Cajas</translation>
    </message>
    <message>
        <source>Caixas registradas</source>
        <translation>Cajas registradas</translation>
    </message>
    <message>
        <source>Caixas por minuto (últimos 10 minutos)</source>
        <translation>Cajas por minuto (últimos 10 minutos)</translation>
    </message>
    <message>
        <source>Caixas registradas: %1</source>
        <translation>Cajas registradas: %1</translation>
    </message>
    <message>
        <source>Peso líquido: %1 kg</source>
        <translation>Peso neto: %1 kg</translation>
    </message>
    <message>
        <source>Item da ordem: nenhum</source>
        <translation>Ítem de la orden: ninguno</translation>
    </message>
    <message>
        <source>Item %1: %2 de %3 caixas</source>
        <translation>Ítem %1: %2 de %3 cajas</translation>
    </message>
    <message>
        <source>Item %1: %2 de %3 kg</source>
        <translation>Ítem %1: %2 de %3 kg</translation>
    </message>
    <message>
        <source>Caixas por minuto (%1 – %2)</source>
        <translation>Cajas por minuto (%1 – %2)</translation>
    </message>
</context>
<context>
    <name>TextosTela</name>
    <message>
        <source>Verifique a existência do Layout Informado(%1)!</source>
        <translation>¡Verifique que exista el diseño indicado (%1)!</translation>
    </message>
    <message>
        <source>O Layout Informado(%1) encontra-se inativo! Por favor, verifique!</source>
        <translation>¡El diseño indicado (%1) está inactivo! Por favor, verifique.</translation>
    </message>
    <message>
        <source>Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !<byte value="xd"/>%1 - %2!<byte value="xd"/><byte value="xd"/>%3</source>
        <translation>Error al imprimir la etiqueta. ¡Verifique el diseño de impresión!<byte value="xd"/>%1 - %2!<byte value="xd"/><byte value="xd"/>%3</translation>
    </message>
    <message>
        <source>Etiqueta não impressa, faça a pesagem novamente.Layout (%1) ! Parametros: %2Total parametros: %3</source>
        <translation>Etiqueta no impresa, pese la caja de nuevo. Diseño (%1). Parámetros: %2Total de parámetros: %3</translation>
    </message>
    <message>
        <source>Problemas ao ler o arquivo de impressão &quot;%1&quot;!</source>
        <translation>¡Problemas al leer el archivo de impresión &quot;%1&quot;!</translation>
    </message>
    <message>
        <source>Etiqueta vazia: nada foi enviado para a impressora %1 !</source>
        <translation>Etiqueta vacía: ¡no se envió nada a la impresora %1!</translation>
    </message>
    <message>
        <source>Problemas ao abrir conexão com a porta %1 da impressora !</source>
        <translation>¡Problemas al abrir la conexión con el puerto %1 de la impresora!</translation>
    </message>
    <message>
        <source>Problemas ao abrir a porta %1 da impressora !</source>
        <translation>¡Problemas al abrir el puerto %1 de la impresora!</translation>
    </message>
    <message>
        <source>Problemas ao enviar dados para a impressora !</source>
        <translation>¡Problemas al enviar datos a la impresora!</translation>
    </message>
    <message>
        <source>Problemas ao fechar a conexão com a impressora !</source>
        <translation>¡Problemas al cerrar la conexión con la impresora!</translation>
    </message>
    <message>
        <source>Impressora Padrão não localizada !<byte value="xd"/>Caso não exista impressora Padrão Instale uma ou use impressão diretamente para porta da Impressora selecionando por exemplo a porta &quot;LPT1&quot;!</source>
        <translation>¡No se encontró la impresora predeterminada!<byte value="xd"/>Si no hay impresora predeterminada, instale una o imprima directamente al puerto de la impresora, seleccionando por ejemplo el puerto &quot;LPT1&quot;.</translation>
    </message>
    <message>
        <source>Problemas ao transferir dados da impressão para fila de Impressão!<byte value="xd"/><byte value="xd"/>Código Técnico do Erro =&gt; %1</source>
        <translation>¡Problemas al transferir los datos de impresión a la cola de impresión!<byte value="xd"/><byte value="xd"/>Código técnico del error =&gt; %1</translation>
    </message>
    <message>
        <source>Etiqueta vazia: nada foi enviado para a fila de Impressão!</source>
        <translation>Etiqueta vacía: ¡no se envió nada a la cola de impresión!</translation>
    </message>
    <message>
        <source>Problemas ao adicionar a impressão na fila de Impressão!<byte value="xd"/><byte value="xd"/>Código Técnico do Erro =&gt; %1</source>
        <translation>¡Problemas al añadir la impresión a la cola de impresión!<byte value="xd"/><byte value="xd"/>Código técnico del error =&gt; %1</translation>
    </message>
    <message>
        <source>Problemas ao escalonar impressão na fila de Impressão!<byte value="xd"/><byte value="xd"/>Código Técnico do Erro =&gt; %1</source>
        <translation>¡Problemas al programar la impresión en la cola de impresión!<byte value="xd"/><byte value="xd"/>Código técnico del error =&gt; %1</translation>
    </message>
    <message>
        <source>.:: Advertência ::.</source>
        <translation>.:: Advertencia ::.</translation>
    </message>
    <message>
        <source>Porta de Comunicação parametrizada &quot;%1&quot; não existe ou está indisponível.</source>
        <translation>El puerto de comunicación configurado &quot;%1&quot; no existe o no está disponible.</translation>
    </message>
    <message>
        <source>Não foi possível abrir a porta de comunicação &quot;%1&quot;: %2</source>
        <translation>No se pudo abrir el puerto de comunicación &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Não foi possível abrir a porta de comunicação &quot;%1&quot;<byte value="xd"/>%2</source>
        <translation>No se pudo abrir el puerto de comunicación &quot;%1&quot;<byte value="xd"/>%2</translation>
    </message>
    <message>
        <source>ERP Disponível - Aguardando...</source>
        <translation>ERP disponible - Esperando...</translation>
    </message>
    <message>
        <source>Lendo Peso...</source>
        <translation>Leyendo peso...</translation>
    </message>
    <message>
        <source>ERP Disponível - Aguardando Retorno Server Aplipack...</source>
        <translation>ERP disponible - Esperando respuesta del servidor Aplipack...</translation>
    </message>
    <message>
        <source>Executando Processo...</source>
        <translation>Ejecutando proceso...</translation>
    </message>
    <message>
        <source>ERP Disponível - Aguardando Retorno...</source>
        <translation>ERP disponible - Esperando respuesta...</translation>
    </message>
    <message>
        <source>Processando Retorno...</source>
        <translation>Procesando respuesta...</translation>
    </message>
    <message>
        <source>Conectando ao CLP...</source>
        <translation>Conectando al PLC...</translation>
    </message>
    <message>
        <source>Conexão com o equipamento perdida: %1</source>
        <translation>Conexión con el equipo perdida: %1</translation>
    </message>
    <message>
        <source>Balança desconectada: %1</source>
        <translation>Balanza desconectada: %1</translation>
    </message>
    <message>
        <source>Balança reconectada</source>
        <translation>Balanza reconectada</translation>
    </message>
    <message>
        <source>Balança de rede desconectada: %1</source>
        <translation>Balanza de red desconectada: %1</translation>
    </message>
    <message>
        <source>ATENÇÃO! Não existem balanças parametrizadas. Por favor verifique.</source>
        <translation>¡ATENCIÓN! No hay balanzas configuradas. Por favor, verifique.</translation>
    </message>
    <message>
        <source>ATENÇÃO! Terminal sem porta serial configurada. Por favor verifique.</source>
        <translation>¡ATENCIÓN! Terminal sin puerto serie configurado. Por favor, verifique.</translation>
    </message>
    <message>
        <source>Atenção! Balança não localizada! Verifique se a Balança está ligada e conectada na Estação de Trabalho!!</source>
        <translation>¡Atención! ¡Balanza no encontrada! ¡Verifique que la balanza esté encendida y conectada a la estación de trabajo!</translation>
    </message>
    <message>
        <source>A regra de estabilidade da balança nunca pode ser atendida (%1): os pesos serão aceitos sem verificar a estabilidade. Corrija a parametrização da balança.</source>
        <translation>La regla de estabilidad de la balanza nunca puede cumplirse (%1): los pesos se aceptarán sin verificar la estabilidad. Corrija la configuración de la balanza.</translation>
    </message>
    <message>
        <source>Porta de automatização não parametrizada para a linha</source>
        <translation>Puerto de automatización no configurado para la línea</translation>
    </message>
    <message>
        <source>Host ou porta de automatização não parametrizados para a linha</source>
        <translation>Host o puerto de automatización no configurados para la línea</translation>
    </message>
    <message>
        <source>Endereço da balança inválido</source>
        <translation>Dirección de la balanza no válida</translation>
    </message>
    <message>
        <source>Produção Automática - Asuan</source>
        <translation>Producción Automática - Asuan</translation>
    </message>
    <message>
        <source>Produção Automática - Conexão Balança/Leitor Serial</source>
        <translation>Producción Automática - Conexión Balanza/Lector Serie</translation>
    </message>
    <message>
        <source>ERP Disponível - Aguardando... (peso não é lido)</source>
        <translation>ERP disponible - Esperando... (no se lee el peso)</translation>
    </message>
    <message>
        <source>Peso não lido – %1</source>
        <translation>Peso no leído – %1</translation>
    </message>
    <message>
        <source>Balança sem porta de comunicação parametrizada</source>
        <translation>Balanza sin puerto de comunicación configurado</translation>
    </message>
    <message>
        <source>Balança: falha ao abrir a porta %1: %2</source>
        <translation>Balanza: no se pudo abrir el puerto %1: %2</translation>
    </message>
</context>
<context>
    <name>pa::labels::TF_MensagemPadrao</name>
    <message>
        <source>Mensagem</source>
        <translation>Mensaje</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>&amp;Sim</source>
        <translation>&amp;Sí</translation>
    </message>
    <message>
        <source>&amp;Não</source>
        <translation>&amp;No</translation>
    </message>
</context>
<context>
    <name>pa::production::window::TF_ProducaoAutomatizada</name>
    <message>
        <source>Aguardando iniciar o processo...</source>
        <translation>Esperando iniciar el proceso...</translation>
    </message>
    <message>
        <source>Aguardando o término do processo anterior...</source>
        <translation>Esperando que termine el proceso anterior...</translation>
    </message>
    <message>
        <source>Aguardando a pesagem...</source>
        <translation>Esperando el pesaje...</translation>
    </message>
    <message>
        <source>Parar</source>
        <translation>Detener</translation>
    </message>
    <message>
        <source>Iniciar</source>
        <translation>Iniciar</translation>
    </message>
    <message>
        <source>Linha de Produção</source>
        <translation>Línea de producción</translation>
    </message>
    <message>
        <source>Data de Produção</source>
        <translation>Fecha de producción</translation>
    </message>
    <message>
        <source>Estação de Trabalho</source>
        <translation>Estación de trabajo</translation>
    </message>
    <message>
        <source>Iniciar ou parar a linha (F10)</source>
        <translation>Iniciar o detener la línea (F10)</translation>
    </message>
    <message>
        <source>Atualiza Informações</source>
        <translation>Actualizar información</translation>
    </message>
    <message>
        <source>Tabela de Erros PLC/ERP</source>
        <translation>Tabla de errores PLC/ERP</translation>
    </message>
    <message>
        <source>Legendas:</source>
        <translation>Leyenda:</translation>
    </message>
    <message>
        <source>Erros gerais</source>
        <translation>Errores generales</translation>
    </message>
    <message>
        <source>Caixa já utilizada</source>
        <translation>Caja ya utilizada</translation>
    </message>
    <message>
        <source>- Iniciar / Parar a linha</source>
        <translation>- Iniciar / Detener la línea</translation>
    </message>
    <message>
        <source>Monitorar</source>
        <translation>Monitorear</translation>
    </message>
    <message>
        <source>Reiniciar Processo Automaticamente</source>
        <translation>Reiniciar proceso automáticamente</translation>
    </message>
    <message>
        <source>Sessão com o banco de dados perdida - aguardando o servidor...</source>
        <translation>Sesión con la base de datos perdida - esperando al servidor...</translation>
    </message>
    <message>
        <source>Sessão com o banco de dados perdida - a linha reinicia quando o servidor responder...</source>
        <translation>Sesión con la base de datos perdida - la línea se reinicia cuando el servidor responda...</translation>
    </message>
    <message>
        <source>Sessão com o banco de dados restabelecida</source>
        <translation>Sesión con la base de datos restablecida</translation>
    </message>
    <message>
        <source>A janela foi fechada com um comando do banco de dados em andamento: o comando foi cancelado e a linha parou.</source>
        <translation>La ventana se cerró con un comando de la base de datos en curso: el comando se canceló y la línea se detuvo.</translation>
    </message>
    <message>
        <source>Painel do turno (F9)</source>
        <translation>Panel del turno (F9)</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="pt_BR">
<context>
    <name>AbrirMonitor</name>
    <message>
        <source>Aviso</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Data/hora do servidor é muito diferente do computador local.</source>
        <translation>The server date/time differs greatly from this computer.</translation>
    </message>
</context>
<context>
    <name>CatalogoErros</name>
    <message>
        <source>ERROR_0001: Não leitura de pré-etiqueta na balança</source>
        <translation>ERROR_0001: Pre-label not read at the scale</translation>
    </message>
    <message>
        <source>ERROR_0002: Não leitura de peso na balança</source>
        <translation>ERROR_0002: Weight not read at the scale</translation>
    </message>
    <message>
        <source>ERROR_0003: Peso fora do range ou diferente com o primário</source>
        <translation>ERROR_0003: Weight out of range or different from the primary</translation>
    </message>
    <message>
        <source>ERROR_0004: Código não gerado no encaixotamento (Caixa não existe)</source>
        <translation>ERROR_0004: Code not generated at boxing (box does not exist)</translation>
    </message>
    <message>
        <source>ERROR_0005: Código com etiqueta de caixa gerada (Caixa já utilizada)</source>
        <translation>ERROR_0005: Code already has a box label (box already used)</translation>
    </message>
    <message>
        <source>ERROR_0006: Código sem ordem de produção</source>
        <translation>ERROR_0006: Code without a production order</translation>
    </message>
    <message>
        <source>ERROR_0007: Peso médio não coincide com pesagem</source>
        <translation>ERROR_0007: Average weight does not match the weighing</translation>
    </message>
    <message>
        <source>ERROR_0008: Peso abaixo do permitido</source>
        <translation>ERROR_0008: Weight below the allowed minimum</translation>
    </message>
    <message>
        <source>ERROR_0009: Peso acima do permitido</source>
        <translation>ERROR_0009: Weight above the allowed maximum</translation>
    </message>
    <message>
        <source>ERROR_0010: Não leitura de quantidade de peças</source>
        <translation>ERROR_0010: Piece count not read</translation>
    </message>
    <message>
        <source>ERROR_0011: Quantidade de peças abaixo do permitido</source>
        <translation>ERROR_0011: Piece count below the allowed minimum</translation>
    </message>
    <message>
        <source>ERROR_0012: Quantidade de peças acima do permitido</source>
        <translation>ERROR_0012: Piece count above the allowed maximum</translation>
    </message>
    <message>
        <source>ERROR_0013: Quantidade de OP acima do permitido</source>
        <translation>ERROR_0013: Order quantity above the allowed maximum</translation>
    </message>
    <message>
        <source>ERROR_0014: Linha de produção não está ativa ou não pertence a linha automática</source>
        <translation>ERROR_0014: Production line not active or not an automatic line</translation>
    </message>
    <message>
        <source>ERROR_0015: Utilização de peso padrão fora do limite mínimo e máximo permitidos</source>
        <translation>ERROR_0015: Standard weight outside the allowed minimum and maximum</translation>
    </message>
    <message>
        <source>ERROR_0016: Item já concluído!</source>
        <translation>ERROR_0016: Item already completed!</translation>
    </message>
    <message>
        <source>ERROR_0017: Quantidade de peça informada ultrapassou a quantidade restante possível em relação a matéria prima que entrou na produção!</source>
        <translation>ERROR_0017: The piece count exceeds what remains possible from the raw material that entered production!</translation>
    </message>
    <message>
        <source>ERROR_0018: Coleta de amostra não realizada!</source>
        <translation>ERROR_0018: Sample not collected!</translation>
    </message>
    <message>
        <source>ERROR_0019: Layout de etiqueta com diferença no tamanho de caracteres permitidos.</source>
        <translation>ERROR_0019: Label layout differs from the allowed character size.</translation>
    </message>
    <message>
        <source>ERROR_0020: Caixa selecionada para amostra.</source>
        <translation>ERROR_0020: Box selected as a sample.</translation>
    </message>
    <message>
        <source>ERROR_0021: Esta O.P já atingiu a quantidade de peso programada para este produto!</source>
        <translation>ERROR_0021: This order has already reached the weight planned for this product!</translation>
    </message>
    <message>
        <source>ERROR_0022: Falta pesar o restante da O.P</source>
        <translation>ERROR_0022: The rest of the order is still to be weighed</translation>
    </message>
    <message>
        <source>ERROR_0023: Não leitura de pré-etiqueta na Aplipack</source>
        <translation>ERROR_0023: Pre-label not read at the Aplipack</translation>
    </message>
    <message>
        <source>ERROR_0024: Timeout do leitor (ERRO1) Torfresma</source>
        <translation>ERROR_0024: Reader timeout (ERRO1) Torfresma</translation>
    </message>
    <message>
        <source>ERROR_0025: Falha na leitura (ERRO2) Torfresma</source>
        <translation>ERROR_0025: Read failure (ERRO2) Torfresma</translation>
    </message>
    <message>
        <source>ERROR_0026: Falha comunicaçõa balança (ERRO3) Torfresma</source>
        <translation>ERROR_0026: Scale communication failure (ERRO3) Torfresma</translation>
    </message>
    <message>
        <source>ERROR_0027: Falha balança (ERRO4) Torfresma</source>
        <translation>ERROR_0027: Scale failure (ERRO4) Torfresma</translation>
    </message>
    <message>
        <source>ERROR_9992: Erro na impressão da etiqueta testeira</source>
        <translation>ERROR_9992: Box label printing failed</translation>
    </message>
    <message>
        <source>ERROR_9993: Erro ao montar estrutura de leitura: Quantidade de tag&apos;s divergente</source>
        <translation>ERROR_9993: Error building the reading structure: tag count differs</translation>
    </message>
    <message>
        <source>ERROR_9994: Erro ao buscar nomes da tag&apos;s na tabela de parâmetros</source>
        <translation>ERROR_9994: Error reading the tag names from the parameter table</translation>
    </message>
    <message>
        <source>ERROR_9995: Tag referente ao servidor divergente ou não parametrizada</source>
        <translation>ERROR_9995: Server tag differs or is not configured</translation>
    </message>
    <message>
        <source>ERROR_9996: Tag referente ao identificador de leitura divergente ou não parametrizada</source>
        <translation>ERROR_9996: Reading identifier tag differs or is not configured</translation>
    </message>
    <message>
        <source>ERROR_9997: Tag referente aos dados da balança divergente ou não parametrizada</source>
        <translation>ERROR_9997: Scale data tag differs or is not configured</translation>
    </message>
    <message>
        <source>ERROR_9998: Tag referente a confirmação de leitura divergente ou não parametrizada</source>
        <translation>ERROR_9998: Reading confirmation tag differs or is not configured</translation>
    </message>
    <message>
        <source>ERROR_9999: Erro geral</source>
        <translation>ERROR_9999: General error</translation>
    </message>
</context>
<context>
    <name>GradeProducao</name>
    <message>
        <source>Registro</source>
        <translation>Logged</translation>
    </message>
    <message>
        <source>Serial</source>
        <translation>Serial No.</translation>
    </message>
    <message>
        <source>Produto</source>
        <translation>Product</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Peso Bruto</source>
        <translation>Gross Weight</translation>
    </message>
    <message>
        <source>Tara</source>
        <translation>Tare</translation>
    </message>
    <message>
        <source>Peso Liquido</source>
        <translation>Net Weight</translation>
    </message>
    <message>
        <source>Qtd</source>
        <translation>Qty</translation>
    </message>
    <message>
        <source>OP</source>
        <translation>Order</translation>
    </message>
    <message>
        <source>Número</source>
        <translation>Box No.</translation>
    </message>
    <message>
        <source>Mensagem</source>
        <translation>Message</translation>
    </message>
</context>
<context>
    <name>IndicadoresSaude</name>
    <message>
        <source>Banco</source>
        <translation>Database</translation>
    </message>
    <message>
        <source>Esteira</source>
        <translation>Conveyor</translation>
    </message>
    <message>
        <source>Balança</source>
        <translation>Scale</translation>
    </message>
    <message>
        <source>Impressora</source>
        <translation>Printer</translation>
    </message>
    <message>
        <source>CLP</source>
        <translation>PLC</translation>
    </message>
    <message>
        <source>Respondendo</source>
        <translation>Answering</translation>
    </message>
    <message>
        <source>Com falha</source>
        <translation>Failing</translation>
    </message>
    <message>
        <source>Aguardando resposta</source>
        <translation>Waiting for an answer</translation>
    </message>
    <message>
        <source>Última resposta: %1</source>
        <translation>Last answer: %1</translation>
    </message>
    <message>
        <source>Nenhuma resposta ainda</source>
        <translation>No answer yet</translation>
    </message>
    <message>
        <source>Caixas seguidas sem peso: %1 (vermelho a partir de %2)</source>
        <translation>Boxes in a row without weight: %1 (red from %2)</translation>
    </message>
    <message>
        <source>Motivo: %1</source>
        <translation>Reason: %1</translation>
    </message>
    <message>
        <source>Leitor</source>
        <translation>Reader</translation>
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
        <translation>Stopped</translation>
    </message>
    <message>
        <source>CLP sem resposta</source>
        <translation>PLC not responding</translation>
    </message>
    <message>
        <source>leitor desconectado</source>
        <translation>reader disconnected</translation>
    </message>
    <message>
        <source>conexão com a esteira perdida</source>
        <translation>conveyor connection lost</translation>
    </message>
    <message>
        <source>Não foi possível abrir a porta de comunicação %1</source>
        <translation>Could not open communication port %1</translation>
    </message>
    <message>
        <source>sessão com o banco de dados perdida</source>
        <translation>database session lost</translation>
    </message>
    <message>
        <source>não foi possível iniciar</source>
        <translation>could not start</translation>
    </message>
</context>
<context>
    <name>PainelTurno</name>
    <message>
        <source>Turno</source>
        <translation>Shift</translation>
    </message>
    <message>
        <source>Recusas por código</source>
        <translation>Rejects by code</translation>
    </message>
    <message>
        <source>Código</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>Caixas</source>
        <translation>Boxes</translation>
    </message>
    <message>
        <source>Caixas registradas</source>
        <translation>Registered boxes</translation>
    </message>
    <message>
        <source>Caixas por minuto (últimos 10 minutos)</source>
        <translation>Boxes per minute (last 10 minutes)</translation>
    </message>
    <message>
        <source>Caixas registradas: %1</source>
        <translation>Registered boxes: %1</translation>
    </message>
    <message>
        <source>Peso líquido: %1 kg</source>
        <translation>Net weight: %1 kg</translation>
    </message>
    <message>
        <source>Item da ordem: nenhum</source>
        <translation>Order item: none</translation>
    </message>
    <message>
        <source>Item %1: %2 de %3 caixas</source>
        <translation>Item %1: %2 of %3 boxes</translation>
    </message>
    <message>
        <source>Item %1: %2 de %3 kg</source>
        <translation>Item %1: %2 of %3 kg</translation>
    </message>
    <message>
        <source>Caixas por minuto (%1 – %2)</source>
        <translation>Boxes per minute (%1 – %2)</translation>
    </message>
</context>
<context>
    <name>TextosTela</name>
    <message>
        <source>Verifique a existência do Layout Informado(%1)!</source>
        <translation>Check that the given layout (%1) exists!</translation>
    </message>
    <message>
        <source>O Layout Informado(%1) encontra-se inativo! Por favor, verifique!</source>
        <translation>The given layout (%1) is inactive! Please check!</translation>
    </message>
    <message>
        <source>Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !<byte value="xd"/>%1 - %2!<byte value="xd"/><byte value="xd"/>%3</source>
        <translation>Error printing the label. Check the print layout!<byte value="xd"/>%1 - %2!<byte value="xd"/><byte value="xd"/>%3</translation>
    </message>
    <message>
        <source>Etiqueta não impressa, faça a pesagem novamente.Layout (%1) ! Parametros: %2Total parametros: %3</source>
        <translation>Label not printed, weigh the box again. Layout (%1). Parameters: %2Total parameters: %3</translation>
    </message>
    <message>
        <source>Problemas ao ler o arquivo de impressão &quot;%1&quot;!</source>
        <translation>Problems reading the print file &quot;%1&quot;!</translation>
    </message>
    <message>
        <source>Etiqueta vazia: nada foi enviado para a impressora %1 !</source>
        <translation>Empty label: nothing was sent to printer %1!</translation>
    </message>
    <message>
        <source>Problemas ao abrir conexão com a porta %1 da impressora !</source>
        <translation>Problems opening the connection to printer port %1!</translation>
    </message>
    <message>
        <source>Problemas ao abrir a porta %1 da impressora !</source>
        <translation>Problems opening printer port %1!</translation>
    </message>
    <message>
        <source>Problemas ao enviar dados para a impressora !</source>
        <translation>Problems sending data to the printer!</translation>
    </message>
    <message>
        <source>Problemas ao fechar a conexão com a impressora !</source>
        <translation>Problems closing the connection to the printer!</translation>
    </message>
    <message>
        <source>Impressora Padrão não localizada !<byte value="xd"/>Caso não exista impressora Padrão Instale uma ou use impressão diretamente para porta da Impressora selecionando por exemplo a porta &quot;LPT1&quot;!</source>
        <translation>Default printer not found!<byte value="xd"/>If there is no default printer, install one or print straight to the printer port, choosing for example port &quot;LPT1&quot;!</translation>
    </message>
    <message>
        <source>Problemas ao transferir dados da impressão para fila de Impressão!<byte value="xd"/><byte value="xd"/>Código Técnico do Erro =&gt; %1</source>
        <translation>Problems transferring the print data to the print queue!<byte value="xd"/><byte value="xd"/>Technical error code =&gt; %1</translation>
    </message>
    <message>
        <source>Etiqueta vazia: nada foi enviado para a fila de Impressão!</source>
        <translation>Empty label: nothing was sent to the print queue!</translation>
    </message>
    <message>
        <source>Problemas ao adicionar a impressão na fila de Impressão!<byte value="xd"/><byte value="xd"/>Código Técnico do Erro =&gt; %1</source>
        <translation>Problems adding the job to the print queue!<byte value="xd"/><byte value="xd"/>Technical error code =&gt; %1</translation>
    </message>
    <message>
        <source>Problemas ao escalonar impressão na fila de Impressão!<byte value="xd"/><byte value="xd"/>Código Técnico do Erro =&gt; %1</source>
        <translation>Problems scheduling the job in the print queue!<byte value="xd"/><byte value="xd"/>Technical error code =&gt; %1</translation>
    </message>
    <message>
        <source>.:: Advertência ::.</source>
        <translation>.:: Warning ::.</translation>
    </message>
    <message>
        <source>Porta de Comunicação parametrizada &quot;%1&quot; não existe ou está indisponível.</source>
        <translation>The configured communication port &quot;%1&quot; does not exist or is unavailable.</translation>
    </message>
    <message>
        <source>Não foi possível abrir a porta de comunicação &quot;%1&quot;: %2</source>
        <translation>Could not open communication port &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Não foi possível abrir a porta de comunicação &quot;%1&quot;<byte value="xd"/>%2</source>
        <translation>Could not open communication port &quot;%1&quot;<byte value="xd"/>%2</translation>
    </message>
    <message>
        <source>ERP Disponível - Aguardando...</source>
        <translation>ERP ready - Waiting...</translation>
    </message>
    <message>
        <source>Lendo Peso...</source>
        <translation>Reading weight...</translation>
    </message>
    <message>
        <source>ERP Disponível - Aguardando Retorno Server Aplipack...</source>
        <translation>ERP ready - Waiting for the Aplipack server...</translation>
    </message>
    <message>
        <source>Executando Processo...</source>
        <translation>Processing...</translation>
    </message>
    <message>
        <source>ERP Disponível - Aguardando Retorno...</source>
        <translation>ERP ready - Waiting for reply...</translation>
    </message>
    <message>
        <source>Processando Retorno...</source>
        <translation>Processing reply...</translation>
    </message>
    <message>
        <source>Conectando ao CLP...</source>
        <translation>Connecting to the PLC...</translation>
    </message>
    <message>
        <source>Conexão com o equipamento perdida: %1</source>
        <translation>Connection to the equipment lost: %1</translation>
    </message>
    <message>
        <source>Balança desconectada: %1</source>
        <translation>Scale disconnected: %1</translation>
    </message>
    <message>
        <source>Balança reconectada</source>
        <translation>Scale reconnected</translation>
    </message>
    <message>
        <source>Balança de rede desconectada: %1</source>
        <translation>Network scale disconnected: %1</translation>
    </message>
    <message>
        <source>ATENÇÃO! Não existem balanças parametrizadas. Por favor verifique.</source>
        <translation>WARNING! No scales are configured. Please check.</translation>
    </message>
    <message>
        <source>ATENÇÃO! Terminal sem porta serial configurada. Por favor verifique.</source>
        <translation>WARNING! This terminal has no serial port configured. Please check.</translation>
    </message>
    <message>
        <source>Atenção! Balança não localizada! Verifique se a Balança está ligada e conectada na Estação de Trabalho!!</source>
        <translation>Warning! Scale not found! Check that the scale is switched on and connected to the workstation!</translation>
    </message>
    <message>
        <source>A regra de estabilidade da balança nunca pode ser atendida (%1): os pesos serão aceitos sem verificar a estabilidade. Corrija a parametrização da balança.</source>
        <translation>The scale stability rule can never be met (%1): weights will be accepted without checking stability. Correct the scale settings.</translation>
    </message>
    <message>
        <source>Porta de automatização não parametrizada para a linha</source>
        <translation>No automation port configured for the line</translation>
    </message>
    <message>
        <source>Host ou porta de automatização não parametrizados para a linha</source>
        <translation>No automation host or port configured for the line</translation>
    </message>
    <message>
        <source>Endereço da balança inválido</source>
        <translation>Invalid scale address</translation>
    </message>
    <message>
        <source>Produção Automática - Asuan</source>
        <translation>Automated Production - Asuan</translation>
    </message>
    <message>
        <source>Produção Automática - Conexão Balança/Leitor Serial</source>
        <translation>Automated Production - Scale/Serial Reader Connection</translation>
    </message>
    <message>
        <source>ERP Disponível - Aguardando... (peso não é lido)</source>
        <translation>ERP ready - Waiting... (weight not read)</translation>
    </message>
    <message>
        <source>Peso não lido – %1</source>
        <translation>Weight not read – %1</translation>
    </message>
    <message>
        <source>Balança sem porta de comunicação parametrizada</source>
        <translation>Scale has no communication port configured</translation>
    </message>
    <message>
        <source>Balança: falha ao abrir a porta %1: %2</source>
        <translation>Scale: could not open port %1: %2</translation>
    </message>
</context>
<context>
    <name>pa::labels::TF_MensagemPadrao</name>
    <message>
        <source>Mensagem</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>&amp;Sim</source>
        <translation>&amp;Yes</translation>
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
        <translation>Waiting to start...</translation>
    </message>
    <message>
        <source>Aguardando o término do processo anterior...</source>
        <translation>Waiting for the previous run to end...</translation>
    </message>
    <message>
        <source>Aguardando a pesagem...</source>
        <translation>Waiting for weighing...</translation>
    </message>
    <message>
        <source>Parar</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Iniciar</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Linha de Produção</source>
        <translation>Production Line</translation>
    </message>
    <message>
        <source>Data de Produção</source>
        <translation>Production Date</translation>
    </message>
    <message>
        <source>Estação de Trabalho</source>
        <translation>Workstation</translation>
    </message>
    <message>
        <source>Iniciar ou parar a linha (F10)</source>
        <translation>Start or stop the line (F10)</translation>
    </message>
    <message>
        <source>Atualiza Informações</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>Tabela de Erros PLC/ERP</source>
        <translation>PLC/ERP error table</translation>
    </message>
    <message>
        <source>Legendas:</source>
        <translation>Legend:</translation>
    </message>
    <message>
        <source>Erros gerais</source>
        <translation>General errors</translation>
    </message>
    <message>
        <source>Caixa já utilizada</source>
        <translation>Box already used</translation>
    </message>
    <message>
        <source>- Iniciar / Parar a linha</source>
        <translation>- Start / Stop the line</translation>
    </message>
    <message>
        <source>Monitorar</source>
        <translation>Monitor</translation>
    </message>
    <message>
        <source>Reiniciar Processo Automaticamente</source>
        <translation>Restart automatically</translation>
    </message>
    <message>
        <source>Sessão com o banco de dados perdida - aguardando o servidor...</source>
        <translation>Database session lost - waiting for the server...</translation>
    </message>
    <message>
        <source>Sessão com o banco de dados perdida - a linha reinicia quando o servidor responder...</source>
        <translation>Database session lost - the line restarts when the server answers...</translation>
    </message>
    <message>
        <source>Sessão com o banco de dados restabelecida</source>
        <translation>Database session restored</translation>
    </message>
    <message>
        <source>A janela foi fechada com um comando do banco de dados em andamento: o comando foi cancelado e a linha parou.</source>
        <translation>The window was closed while a database command was running: the command was cancelled and the line stopped.</translation>
    </message>
    <message>
        <source>Painel do turno (F9)</source>
        <translation>Shift panel (F9)</translation>
    </message>
</context>
</TS>

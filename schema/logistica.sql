-- VelqaPos: tablas de la base central (logistica) que usa la caja.
-- DDL comun: corre igual en SQLite y en PostgreSQL.
-- Importes NUMERIC(18,2), tasas y fracciones NUMERIC(18,6), fechas
-- TIMESTAMP. Las claves las numera el programa (mayor + 1).
-- Se puede aplicar cualquier numero de veces.

-- ---------------------------------------------------------------------
-- Parametros por codigo: 'IGV', 'DETRP', 'DETRS' (numeros en nmonto1)
-- y 'CTABN' (texto en vtexto1)
-- ---------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS parametro (
    cCodParam VARCHAR(10) NOT NULL PRIMARY KEY,
    nmonto1 NUMERIC(18,6),
    vtexto1 VARCHAR(255)
);

-- ---------------------------------------------------------------------
-- Almacenes de la organizacion
-- ---------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS Almacen (
    cCodAlmac VARCHAR(10) NOT NULL PRIMARY KEY,
    vDscAlmac VARCHAR(100)
);

-- ---------------------------------------------------------------------
-- Tipos de tarjeta de pago (mismas columnas que la tabla de la caja)
-- ---------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS tipo_tarjeta (
    cod_tar VARCHAR(10) NOT NULL PRIMARY KEY,
    descrip VARCHAR(50)
);

-- ---------------------------------------------------------------------
-- Maestros que la caja copia: unidades, articulos, proveedores, lineas,
-- precios, clientes y tarjetas
-- ---------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS UnidadMedida (
    cUndmedid VARCHAR(10) NOT NULL PRIMARY KEY,
    vDscundmd VARCHAR(100),
    vDscCrta VARCHAR(30),
    dFechCrea TIMESTAMP,
    dFechModi TIMESTAMP
);

CREATE TABLE IF NOT EXISTS Proveedor (
    cCodProve VARCHAR(20) NOT NULL PRIMARY KEY,
    vRazSocPrv VARCHAR(150)
);

CREATE TABLE IF NOT EXISTS Linea (
    CCODLINEA VARCHAR(10) NOT NULL PRIMARY KEY,
    vDscLinea VARCHAR(100)
);

-- Codigo de articulo: texto de seis digitos con ceros a la izquierda.
-- Las banderas son 0/1.
CREATE TABLE IF NOT EXISTS Articulo (
    cCodArtic VARCHAR(10) NOT NULL PRIMARY KEY,
    vDscartic VARCHAR(100),
    cCodCatal VARCHAR(30),
    vDscartCt VARCHAR(30),
    bSwActivo INTEGER,
    bswensamb INTEGER,
    bswCtrlStck INTEGER,
    cFlagCanje INTEGER,
    nPtosxItem INTEGER,
    nFlagServ INTEGER,
    cUndSalida VARCHAR(10),
    bFlagDetracc INTEGER,
    cCodProve VARCHAR(20),
    CCODLINEA VARCHAR(10),
    bFlagVenta INTEGER,
    bFlagDesc INTEGER,
    dFechCrea TIMESTAMP,
    dFechModi TIMESTAMP
);

-- Historial de precios: el vigente es el de mayor nNumItem.
CREATE TABLE IF NOT EXISTS ArticuloPrecioVenta (
    cCodArtic VARCHAR(10) NOT NULL,
    nNumItem INTEGER NOT NULL,
    nPrecioVtaNew NUMERIC(18,2),
    PRIMARY KEY (cCodArtic, nNumItem)
);

-- Copia central de los clientes de fidelizacion.
CREATE TABLE IF NOT EXISTS Cliente (
    cClieCode INTEGER NOT NULL,
    IdLocal INTEGER NOT NULL,
    sClieApel VARCHAR(100),
    sClieName VARCHAR(100),
    sClieAddr VARCHAR(200),
    cDepaCode INTEGER,
    cProvCode INTEGER,
    cDistCode INTEGER,
    sDepaDesc VARCHAR(100),
    sProvDesc VARCHAR(100),
    sDistDesc VARCHAR(100),
    sClieTelf VARCHAR(100),
    sClieMail VARCHAR(100),
    dNacmDate TIMESTAMP,
    dUltTDate TIMESTAMP,
    cTranCode INTEGER,
    sClieRout VARCHAR(255),
    iTipo INTEGER,
    nPuntCant INTEGER,
    nTickCant INTEGER,
    bFlagSincro INTEGER,
    sCodigoOriginal INTEGER,
    dFechCrea TIMESTAMP,
    dFechModi TIMESTAMP,
    PRIMARY KEY (cClieCode, IdLocal)
);

-- Copia central de las tarjetas de fidelizacion.
CREATE TABLE IF NOT EXISTS Tarjeta (
    cClieCode INTEGER,
    nTarjNumb VARCHAR(8) NOT NULL,
    cTarjActi INTEGER,
    dEmisDate TIMESTAMP,
    dCaduDate TIMESTAMP,
    sUserDesc VARCHAR(50),
    IdLocal INTEGER NOT NULL,
    dUltOper TIMESTAMP,
    nUltOper INTEGER,
    bFlagSincro INTEGER,
    dFechCrea TIMESTAMP,
    dFechModi TIMESTAMP,
    PRIMARY KEY (nTarjNumb, IdLocal)
);

-- ---------------------------------------------------------------------
-- Operaciones enviadas por las cajas: mismas columnas que en la caja,
-- mas los datos del cliente. La clave de fila es cOperID por caja.
-- ---------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS Operacion (
    cOperID INTEGER NOT NULL,
    cOperCode INTEGER,
    cUserDesc VARCHAR(50),
    nTarjNumb VARCHAR(20),
    cAlmaCode VARCHAR(10),
    cProdCode INTEGER,
    nProdCant NUMERIC(18,2),
    nProdPrecUnit NUMERIC(18,2),
    nDscto NUMERIC(18,2) DEFAULT 0,
    nServicio NUMERIC(18,2),
    nMontoSoles NUMERIC(18,2),
    nMontoDolares NUMERIC(18,2),
    nVueltoDolares NUMERIC(18,2),
    dOperFech TIMESTAMP,
    cOperTipo INTEGER,
    cOperFlagAnula INTEGER DEFAULT 0,
    cOperCodeAnula INTEGER DEFAULT 0,
    cOperFlagAbierto INTEGER DEFAULT 1,
    cEmisor VARCHAR(50),
    cDocTipo VARCHAR(2),
    cDocSerie VARCHAR(10),
    cDocCodigo INTEGER,
    cRuc VARCHAR(20),
    cCajaCodi VARCHAR(10) NOT NULL,
    cTurnoCodi VARCHAR(10),
    cFlagSincronizacion VARCHAR(1) DEFAULT '0',
    IdLocal INTEGER,
    cSupervisor VARCHAR(50),
    cCodiCLie VARCHAR(20),
    vDescClie VARCHAR(100),
    iTipoCliente INTEGER,
    PRIMARY KEY (cCajaCodi, cOperID)
);

CREATE INDEX IF NOT EXISTS ix_Operacion_Serie ON Operacion (cCajaCodi, cDocSerie, cDocCodigo);
CREATE INDEX IF NOT EXISTS ix_Operacion_cOperCode ON Operacion (cCajaCodi, cOperCode);

CREATE TABLE IF NOT EXISTS OperacionParalela (
    cCajaCodi VARCHAR(10) NOT NULL,
    cOperCode INTEGER NOT NULL,
    cOperTipo INTEGER,
    dOperFech TIMESTAMP,
    nTarjNumb VARCHAR(20),
    nMoneda INTEGER,
    nMontoSoles NUMERIC(18,2),
    nMontoDolares NUMERIC(18,2),
    nEfectivoSoles NUMERIC(18,2),
    nVueltoSoles NUMERIC(18,2),
    sGlosa VARCHAR(255),
    cEstado VARCHAR(1),
    cFlagSincronizacion VARCHAR(1) DEFAULT '0',
    cTurnoCodi VARCHAR(10),
    cUserDesc VARCHAR(50),
    cOperCodeRela INTEGER,
    nEfectivoDolares NUMERIC(18,2),
    nVueltoDolares NUMERIC(18,2),
    cDocSerie VARCHAR(10),
    cDocCodigo INTEGER,
    cDocTipo VARCHAR(2),
    cOperCodeAnul INTEGER DEFAULT 0,
    cOperFlagAbierto INTEGER DEFAULT 1,
    cCodiCLie VARCHAR(20),
    vDescClie VARCHAR(100),
    iTipoCliente INTEGER
);

CREATE INDEX IF NOT EXISTS ix_OperacionParalela_cOperCode ON OperacionParalela (cCajaCodi, cOperCode);
CREATE INDEX IF NOT EXISTS ix_OperacionParalela_Serie ON OperacionParalela (cCajaCodi, cDocSerie, cDocCodigo);
-- notas de consumo de una factura de venta futura, de todas las cajas
CREATE INDEX IF NOT EXISTS ix_OperacionParalela_Rela ON OperacionParalela (cOperCodeRela, cDocTipo, cCajaCodi,
    cEstado, cOperCodeAnul, nMontoSoles, sGlosa, cOperCode);

CREATE TABLE IF NOT EXISTS OperacionParalelaProducto (
    cCajaCodi VARCHAR(10) NOT NULL,
    cOperCode INTEGER NOT NULL,
    cAlmaCode VARCHAR(10),
    cProdCode INTEGER,
    nProdCant NUMERIC(18,2),
    nProdPrecUnit NUMERIC(18,2),
    nDscto NUMERIC(18,2),
    nServicio NUMERIC(18,2),
    nItem INTEGER,
    cSupervisor VARCHAR(50)
);

CREATE INDEX IF NOT EXISTS ix_OperacionParalelaProducto_cOperCode ON OperacionParalelaProducto (cCajaCodi, cOperCode);

-- ---------------------------------------------------------------------
-- Facturas y boletas de venta futura: cabecera, lineas y detraccion
-- ---------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS Venta01 (
    cCodVta INTEGER NOT NULL PRIMARY KEY,
    -- '01' factura, '02' boleta
    TipoDoc VARCHAR(2),
    cSerieDoc VARCHAR(10),
    -- numero de seis digitos con ceros a la izquierda
    NroDoc VARCHAR(10),
    cCodCaja VARCHAR(10),
    -- numero de tarjeta del cliente, junto con IdLocal
    cClienteCode VARCHAR(20),
    IdLocal INTEGER,
    DscCliente VARCHAR(150),
    NroRuc VARCHAR(20),
    ValorVta NUMERIC(18,2),
    Igv NUMERIC(18,2),
    Serv NUMERIC(18,2),
    TotVta NUMERIC(18,2),
    nPorcIGV NUMERIC(18,6),
    TotVtaUSD NUMERIC(18,2),
    -- 'N' soles, 'E' dolares
    cCodMoneda VARCHAR(1),
    nTipoCambio NUMERIC(18,6),
    cCodTipoCredito VARCHAR(10),
    fechaemision TIMESTAMP,
    -- nula mientras el documento es valido
    FechaAnulacion TIMESTAMP,
    FechaVencimiento TIMESTAMP,
    cCodCabVtaRef VARCHAR(20),
    bTieneDetraccion INTEGER,
    bLiquidado INTEGER DEFAULT 0
);

CREATE INDEX IF NOT EXISTS ix_Venta01_Caja ON Venta01 (cCodCaja, TipoDoc);
CREATE INDEX IF NOT EXISTS ix_Venta01_Documento ON Venta01 (TipoDoc, cSerieDoc, NroDoc);

CREATE TABLE IF NOT EXISTS Venta02 (
    cCodVta INTEGER NOT NULL,
    NroItem INTEGER NOT NULL,
    cCodartic VARCHAR(10),
    sProdDscCrta VARCHAR(100),
    nPrecioOrig NUMERIC(18,2),
    nQtdVendida INTEGER,
    -- porcentaje con signo: + recargo, - descuento
    nDescuento NUMERIC(18,2),
    nServicio NUMERIC(18,2),
    PRIMARY KEY (cCodVta, NroItem)
);

-- Detraccion de una factura, 'P' pendiente, 'C' cancelada.
CREATE TABLE IF NOT EXISTS Detraccion (
    SerieDoc VARCHAR(10) NOT NULL,
    NroDoc VARCHAR(10) NOT NULL,
    MontoDetracc NUMERIC(18,6),
    PorcDetracc NUMERIC(18,6),
    Estado VARCHAR(1),
    Observaciones VARCHAR(255),
    PRIMARY KEY (SerieDoc, NroDoc)
);

-- Clave propia de la caja que grabo la factura: caja (cCodCaja) y codigo
-- local de la grabacion. Con el indice unico, reenviar una factura ya
-- grabada no crea otra.
ALTER TABLE Venta01 ADD COLUMN cCodOperLocal INTEGER;
CREATE UNIQUE INDEX IF NOT EXISTS ux_Venta01_Estacion ON Venta01 (cCodCaja, cCodOperLocal);

-- Liquidacion de la factura: caja y codigo local de la liquidacion que la
-- marco (bLiquidado = 1). Con el indice unico, reenviar la liquidacion no
-- marca otra factura ni la misma dos veces.
ALTER TABLE Venta01 ADD COLUMN cCajaLiquidacion VARCHAR(10);
ALTER TABLE Venta01 ADD COLUMN cCodLiquidacionLocal BIGINT;
CREATE UNIQUE INDEX IF NOT EXISTS ux_Venta01_Liquidacion ON Venta01 (cCajaLiquidacion, cCodLiquidacionLocal);

-- El mayor numero de factura o boleta de una caja, que cada venta consulta
-- al numerarse: el indice lo da de inmediato, sin recorrer el historial de
-- la caja (MAX del numero ... WHERE cCodCaja = ? AND TipoDoc IN
-- ('01','02'), con la expresion del numero de Dialecto::NumeroEntero). En
-- PostgreSQL la expresion no convierte un numero que no sea entero (otros
-- programas graban tambien en Venta01): un indice que lo convirtiera
-- rechazaria esas filas.
-- solo SQLITE
CREATE INDEX IF NOT EXISTS ix_Venta01_NumeroCaja ON Venta01 (cCodCaja, (CAST(NroDoc AS INTEGER))) WHERE TipoDoc IN ('01','02');
-- solo POSTGRESQL
DROP INDEX IF EXISTS ix_Venta01_NumeroCaja;
-- solo POSTGRESQL
CREATE INDEX IF NOT EXISTS ix_Venta01_NumeroEntero ON Venta01 (cCodCaja, (CASE WHEN NroDoc ~ '^[0-9]{1,18}$' THEN CAST(NroDoc AS BIGINT) END)) WHERE TipoDoc IN ('01','02');

-- ---------------------------------------------------------------------
-- Tipos de credito, formas de pago y bancos de la venta futura
-- ---------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS TipoCredito (
    cCodTipoCredito VARCHAR(10) NOT NULL PRIMARY KEY,
    vDscTipoCredito VARCHAR(100)
);

-- '01' efectivo, '02' tarjeta, '03' certificado de retencion,
-- '04' deposito bancario
CREATE TABLE IF NOT EXISTS tipoformapago (
    cCodTipoPago VARCHAR(2) NOT NULL PRIMARY KEY,
    vDscTipoPago VARCHAR(100)
);

INSERT INTO tipoformapago (cCodTipoPago, vDscTipoPago)
SELECT '01', 'EFECTIVO' WHERE NOT EXISTS (SELECT 1 FROM tipoformapago WHERE cCodTipoPago = '01');
INSERT INTO tipoformapago (cCodTipoPago, vDscTipoPago)
SELECT '02', 'TARJETA' WHERE NOT EXISTS (SELECT 1 FROM tipoformapago WHERE cCodTipoPago = '02');
INSERT INTO tipoformapago (cCodTipoPago, vDscTipoPago)
SELECT '03', 'CERTIFICADO DE RETENCION' WHERE NOT EXISTS (SELECT 1 FROM tipoformapago WHERE cCodTipoPago = '03');
INSERT INTO tipoformapago (cCodTipoPago, vDscTipoPago)
SELECT '04', 'DEPOSITO BANCARIO' WHERE NOT EXISTS (SELECT 1 FROM tipoformapago WHERE cCodTipoPago = '04');

-- El banco '02' es el de los depositos de detraccion.
CREATE TABLE IF NOT EXISTS banco (
    cCodBanco VARCHAR(10) NOT NULL PRIMARY KEY,
    vDscBanco VARCHAR(100)
);

-- ---------------------------------------------------------------------
-- Pagos a cuenta de las facturas y boletas de venta futura: una fila por
-- pago, sea cual sea la caja que lo tomo. El documento del pago es el par
-- cSerieDocPago, NroDocPago (el numero se compara por su valor entero).
-- Ninguna fila se borra; una anulacion solo llena FechaAnulacion.
-- ---------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS Pagos (
    -- serie del documento del pago (PADE o PADV)
    cSerieDocPago VARCHAR(10),
    -- numero del documento del pago, digitos con ceros a la izquierda
    NroDocPago VARCHAR(10),
    -- documento pagado: '01' factura, '02' boleta
    TipoDoc VARCHAR(2),
    cSerieDoc VARCHAR(10),
    NroDoc VARCHAR(10),
    -- posicion del pago entre los pagos del documento, desde 1
    NroItem INTEGER,
    -- '01' efectivo, '02' tarjeta, '03' certificado de retencion,
    -- '04' deposito bancario
    FormaPago VARCHAR(2),
    -- fecha del pago, texto de ocho digitos yyyymmdd
    FechaPago VARCHAR(8),
    Monto NUMERIC(18,2),
    -- 'N' soles, 'E' dolares
    Moneda VARCHAR(1),
    nTipoCambio NUMERIC(18,6),
    IdTarjeta VARCHAR(10),
    IdBanco VARCHAR(10),
    NroCtaBancaria VARCHAR(30),
    NroOperacion VARCHAR(30),
    NroCertificadoRetencion VARCHAR(30),
    NroDepositoDetraccion VARCHAR(30),
    cClieCode INTEGER,
    idLocal INTEGER,
    -- 1 deposito de la detraccion del documento pagado
    bEsPagoDetraccion INTEGER,
    -- nula mientras el pago es valido
    FechaAnulacion TIMESTAMP,
    -- clave propia de la central; la caja no la escribe ni la lee
    IDPAGO INTEGER,
    -- clave de la caja que grabo el pago (caja y codigo local): un reenvio
    -- lo encuentra y no lo graba dos veces
    cCodCaja VARCHAR(10),
    cCodOperLocal BIGINT
);

CREATE UNIQUE INDEX IF NOT EXISTS ux_Pagos_Caja ON Pagos (cCodCaja, cCodOperLocal);

CREATE INDEX IF NOT EXISTS ix_Pagos_Documento ON Pagos (cSerieDocPago, NroDocPago);
CREATE INDEX IF NOT EXISTS ix_Pagos_Pagado ON Pagos (TipoDoc, cSerieDoc, NroDoc);
-- Los pagos anulados de las series de una caja, que su X-1 y su Z1 leen:
-- solo las filas anuladas, sin recorrer todos los pagos de las series.
CREATE INDEX IF NOT EXISTS ix_Pagos_Anulado ON Pagos (cSerieDocPago) WHERE FechaAnulacion IS NOT NULL;

-- El mayor numero de una serie de pagos, que cada pago consulta al
-- numerarse, y lo pagado de un documento, que cada pago revisa antes de
-- grabarse: los indices lo dan de inmediato, sin recorrer todos los pagos
-- de la serie ni todas las facturas de la serie (con la expresion del
-- numero de Dialecto::NumeroEntero, como ix_Venta01_NumeroEntero).
-- solo SQLITE
CREATE INDEX IF NOT EXISTS ix_Pagos_NumeroSerie ON Pagos (cSerieDocPago, (CAST(NroDocPago AS INTEGER)));
-- solo SQLITE
CREATE INDEX IF NOT EXISTS ix_Pagos_NumeroDocumento ON Pagos (TipoDoc, cSerieDoc, (CAST(NroDoc AS INTEGER)));
-- solo SQLITE
CREATE INDEX IF NOT EXISTS ix_Venta01_NumeroDocumento ON Venta01 (TipoDoc, cSerieDoc, (CAST(NroDoc AS INTEGER)));
-- solo POSTGRESQL
CREATE INDEX IF NOT EXISTS ix_Pagos_NumeroSerie ON Pagos (cSerieDocPago, (CASE WHEN NroDocPago ~ '^[0-9]{1,18}$' THEN CAST(NroDocPago AS BIGINT) END));
-- solo POSTGRESQL
CREATE INDEX IF NOT EXISTS ix_Pagos_NumeroDocumento ON Pagos (TipoDoc, cSerieDoc, (CASE WHEN NroDoc ~ '^[0-9]{1,18}$' THEN CAST(NroDoc AS BIGINT) END));
-- solo POSTGRESQL
CREATE INDEX IF NOT EXISTS ix_Venta01_NumeroDocumento ON Venta01 (TipoDoc, cSerieDoc, (CASE WHEN NroDoc ~ '^[0-9]{1,18}$' THEN CAST(NroDoc AS BIGINT) END));

-- ---------------------------------------------------------------------
-- Movimientos de almacen: ingresos y salidas por articulo y fecha. De
-- aqui calcula usp_Log_Saldos los saldos del listado de stock.
-- ---------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS MovimientoAlmacen (
    cCodAlmac VARCHAR(10) NOT NULL,
    cCodArtic VARCHAR(10) NOT NULL,
    dFecha TIMESTAMP NOT NULL,
    nIngreso NUMERIC(18,2) DEFAULT 0,
    nSalida NUMERIC(18,2) DEFAULT 0
);

CREATE INDEX IF NOT EXISTS ix_MovimientoAlmacen ON MovimientoAlmacen (cCodAlmac, cCodArtic, dFecha);

-- ---------------------------------------------------------------------
-- Envio de los turnos cerrados de las cajas
-- ---------------------------------------------------------------------
-- Cada fila que envia una caja lleva la clave de envio que la caja le dio
-- al grabarla (nClaveEnvio, un numero al azar de 64 bits): con la caja y el
-- indice unico, reenviar una fila ya recibida no crea otra, y una base local
-- repuesta desde una copia, que repite sus contadores (cOperID, cOperCode,
-- IdZ), no repite esa clave. cOperIdCaja guarda el cOperID local de la
-- linea; las lineas enviadas antes de la clave de envio se reconocen por el.
ALTER TABLE Operacion ADD COLUMN cOperIdCaja INTEGER;
DROP INDEX IF EXISTS ux_Operacion_Caja;
CREATE INDEX IF NOT EXISTS ix_Operacion_Caja ON Operacion (cCajaCodi, cOperIdCaja);
ALTER TABLE Operacion ADD COLUMN nClaveEnvio BIGINT;
CREATE UNIQUE INDEX IF NOT EXISTS ux_Operacion_Envio ON Operacion (cCajaCodi, nClaveEnvio);
DROP INDEX IF EXISTS ux_OperacionParalela_Caja;
ALTER TABLE OperacionParalela ADD COLUMN nClaveEnvio BIGINT;
CREATE UNIQUE INDEX IF NOT EXISTS ux_OperacionParalela_Envio ON OperacionParalela (cCajaCodi, nClaveEnvio);
-- las lineas de una operacion llevan su clave de envio
ALTER TABLE OperacionParalelaProducto ADD COLUMN nClaveEnvio BIGINT;
CREATE INDEX IF NOT EXISTS ix_OperacionParalelaProducto_Envio ON OperacionParalelaProducto (cCajaCodi, nClaveEnvio);

-- Documentos ya registrados en la central (solo lectura para la caja).
CREATE TABLE IF NOT EXISTS Cuentacte (
    cSerieDoc VARCHAR(10) NOT NULL,
    -- numero de seis digitos con ceros a la izquierda
    cNroDoc VARCHAR(10) NOT NULL,
    cCodCaja VARCHAR(10) NOT NULL,
    PRIMARY KEY (cSerieDoc, cNroDoc, cCodCaja)
);

-- Resumenes de cierre (Z1) de cada caja; obs anota un reenvio.
CREATE TABLE IF NOT EXISTS CabeceraZ (
    IdZ INTEGER NOT NULL,
    Caja VARCHAR(10) NOT NULL,
    CantidadTotal NUMERIC(18,2),
    MontoTotal NUMERIC(18,2),
    Fecha VARCHAR(20),
    RangoTKBOL VARCHAR(100),
    RangoTKFAC VARCHAR(100),
    CodigoRep VARCHAR(30),
    cOperIdIni INTEGER,
    cOperIdFin INTEGER,
    cOperIdPIni INTEGER,
    cOperIdPFin INTEGER,
    obs VARCHAR(100),
    PRIMARY KEY (IdZ, Caja)
);

CREATE TABLE IF NOT EXISTS DetalleZ (
    IdZ INTEGER NOT NULL,
    Caja VARCHAR(10) NOT NULL,
    nItem INTEGER NOT NULL,
    CodProd INTEGER,
    DscProd VARCHAR(150),
    Cantidad NUMERIC(18,2),
    PRIMARY KEY (IdZ, Caja, nItem)
);

-- Clave de envio del resumen (ver Operacion). Un resumen con el mismo IdZ y
-- otra clave es de una base local repuesta: la caja lo renumera.
ALTER TABLE CabeceraZ ADD COLUMN nClaveEnvio BIGINT;
CREATE UNIQUE INDEX IF NOT EXISTS ux_CabeceraZ_Envio ON CabeceraZ (Caja, nClaveEnvio);
-- El codigo impreso del Z del mismo cierre ("Código Rep. Z: " y seis
-- digitos): con CodigoRep, el ultimo numero de cada reporte de la caja.
ALTER TABLE CabeceraZ ADD COLUMN CodigoRepZ VARCHAR(30);

-- Cabeceras Z1 de la central: nidEstado -1 pendiente del cierre, -2
-- abierta por una sincronizacion, 0 cerrada. cCierre es la clave de envio
-- del detalle Z1 de un cierre ('Z1:' y el numero al azar que la caja le dio).
CREATE TABLE IF NOT EXISTS TCABECERAZ1 (
    nidZ1 INTEGER NOT NULL PRIMARY KEY,
    cCajaCodi VARCHAR(10),
    dFecha TIMESTAMP,
    nidEstado INTEGER,
    -- clave del cierre de la caja que la creo; vacio en las cabeceras de la
    -- sincronizacion
    cCierre VARCHAR(40),
    nCantidadTotal NUMERIC(18,2),
    nMontoTotal NUMERIC(18,2)
);

CREATE UNIQUE INDEX IF NOT EXISTS ux_TCABECERAZ1_cierre ON TCABECERAZ1 (cCajaCodi, cCierre);

-- En una central PostgreSQL los numeros de cabecera salen de una secuencia:
-- las cajas que cierran a la vez no esperan una a otra. La secuencia sigue
-- al mayor numero ya guardado (una central de una version anterior).
-- solo POSTGRESQL
CREATE SEQUENCE IF NOT EXISTS seq_TCABECERAZ1;
-- solo POSTGRESQL
SELECT setval('seq_TCABECERAZ1', (SELECT MAX(nidZ1) FROM TCABECERAZ1))
WHERE (SELECT COALESCE(MAX(nidZ1), 0) FROM TCABECERAZ1) >
      (SELECT CASE WHEN is_called THEN last_value ELSE last_value - 1 END FROM seq_TCABECERAZ1);

-- Lineas de detalle de cada cabecera Z1.
CREATE TABLE IF NOT EXISTS TDETALLEZ1 (
    nidZ1 INTEGER NOT NULL,
    cCajaCodi VARCHAR(10),
    dOperFech TIMESTAMP,
    cAlmaCode VARCHAR(10),
    cdocTipo VARCHAR(2),
    cProdCode VARCHAR(10),
    nProdCant NUMERIC(18,2),
    nMonto NUMERIC(18,2)
);

CREATE INDEX IF NOT EXISTS ix_TDETALLEZ1_nidZ1 ON TDETALLEZ1 (nidZ1);

-- Las filas de venta de cada caja que ya cuenta un detalle Z1 (cCuenta 'Z1')
-- o un resumen de cierre ('Z'), por la clave de envio de la caja: la de cada
-- ticket (la menor de sus filas en Operacion), la de la operacion de venta
-- futura para sus productos.
-- Un detalle o resumen que llega cuenta solo las filas que aqui no estan:
-- una base local repuesta desde una copia tomada a mitad de un periodo ya
-- entregado vuelve a cerrar las ventas de la copia, y no se cuentan dos
-- veces. cEntrega: el detalle ('Z1:' y su clave) o el resumen ('Z:' y la
-- suya) que la conto.
CREATE TABLE IF NOT EXISTS FilaContada (
    cCajaCodi VARCHAR(10) NOT NULL,
    cCuenta VARCHAR(2) NOT NULL,
    nClaveEnvio BIGINT NOT NULL,
    cEntrega VARCHAR(40),
    PRIMARY KEY (cCajaCodi, cCuenta, nClaveEnvio)
);
-- La clave va por caja: lo que una caja ya tiene contado se busca entre sus
-- propias filas (sin ello cada consulta de un cierre o un inicio recorria
-- las filas de todas las cajas), y cada cierre escribe solo en la parte de
-- su caja. Una central hecha por una version anterior tenia la clave por
-- nClaveEnvio (al azar: cada cierre escribia en paginas de todo el indice)
-- y un segundo indice por caja con las mismas columnas; en PostgreSQL se
-- rehace la clave y el indice sobra. Un archivo SQLite anterior conserva
-- los suyos (una sola caja escribe a la vez en el).
-- solo POSTGRESQL
DO $$ DECLARE n text; BEGIN SELECT c.conname INTO n FROM pg_constraint c JOIN pg_attribute a ON a.attrelid = c.conrelid AND a.attnum = c.conkey[1] WHERE c.conrelid = 'filacontada'::regclass AND c.contype = 'p' AND a.attname <> 'ccajacodi'; IF n IS NOT NULL THEN EXECUTE format('ALTER TABLE FilaContada DROP CONSTRAINT %I, ADD PRIMARY KEY (cCajaCodi, cCuenta, nClaveEnvio)', n); END IF; END $$;
-- solo POSTGRESQL
DROP INDEX IF EXISTS ix_FilaContada_Caja;

-- Cada sincronizacion terminada de una caja.
CREATE TABLE IF NOT EXISTS TSINCRONIZACION (
    cCajaCodi VARCHAR(10) NOT NULL,
    dFecha TIMESTAMP
);

-- Dias de venta que la central volvio a procesar tras un reenvio.
CREATE TABLE IF NOT EXISTS TREPROCESOVENTA (
    dFecha TIMESTAMP,
    dProceso TIMESTAMP
);

-- ---------------------------------------------------------------------
-- Anulaciones de facturas, boletas (TipoDoc '01', '02') y pagos a cuenta
-- (TipoDoc 'PA') de venta futura hechas desde una caja: una fila por
-- anulacion, grabada en la misma transaccion que llena FechaAnulacion del
-- documento. La clave de la caja (caja y codigo local) con su indice unico
-- hace que reenviar una anulacion no cambie nada.
-- ---------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS AnulacionCtaCte (
    cCodCaja VARCHAR(10) NOT NULL,
    cCodOperLocal BIGINT NOT NULL,
    TipoDoc VARCHAR(2),
    cSerieDoc VARCHAR(10),
    NroDoc VARCHAR(10),
    cCodVta INTEGER,
    FechaAnulacion TIMESTAMP,
    cSupervisor VARCHAR(50)
);

CREATE UNIQUE INDEX IF NOT EXISTS ux_AnulacionCtaCte_Caja ON AnulacionCtaCte (cCodCaja, cCodOperLocal);

-- ---------------------------------------------------------------------
-- Cambios del catalogo que la caja pregunta sin leerlo entero: las fechas
-- de alta y de cambio por sus indices, y las bajas de articulos, que no
-- dejan fecha, anotadas por un disparador (una fila por sentencia que borra
-- en PostgreSQL, una por articulo borrado en SQLite). La caja compara
-- cuantas filas tiene ArticuloBaja con las que vio la ultima vez.
-- ---------------------------------------------------------------------
CREATE INDEX IF NOT EXISTS ix_Articulo_dFechCrea ON Articulo (dFechCrea);
CREATE INDEX IF NOT EXISTS ix_Articulo_dFechModi ON Articulo (dFechModi);
CREATE INDEX IF NOT EXISTS ix_Cliente_dFechCrea ON Cliente (dFechCrea);
CREATE INDEX IF NOT EXISTS ix_Cliente_dFechModi ON Cliente (dFechModi);
CREATE INDEX IF NOT EXISTS ix_Tarjeta_dFechCrea ON Tarjeta (dFechCrea);
CREATE INDEX IF NOT EXISTS ix_Tarjeta_dFechModi ON Tarjeta (dFechModi);
CREATE TABLE IF NOT EXISTS ArticuloBaja (
    dFecha TIMESTAMP
);
-- solo SQLITE
CREATE TRIGGER IF NOT EXISTS trArticuloBaja AFTER DELETE ON Articulo BEGIN INSERT INTO ArticuloBaja (dFecha) VALUES (CURRENT_TIMESTAMP); END;
-- El disparador corre con los permisos de quien creo la tabla: el programa
-- de la central que borra un articulo no necesita permiso sobre ella.
-- solo POSTGRESQL
CREATE OR REPLACE FUNCTION fn_articulo_baja() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$ BEGIN INSERT INTO ArticuloBaja (dFecha) VALUES (LOCALTIMESTAMP); RETURN NULL; END $$;
-- solo POSTGRESQL
CREATE OR REPLACE TRIGGER trArticuloBaja AFTER DELETE OR TRUNCATE ON Articulo FOR EACH STATEMENT EXECUTE FUNCTION fn_articulo_baja();

-- ---------------------------------------------------------------------
-- Version del esquema: la caja lo aplica al iniciar cuando falta la marca
-- de su ultima version (una central hecha por una version anterior).
-- Debe ser lo ultimo del archivo.
-- ---------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS EsquemaVelqaPos (
    sMarca VARCHAR(40) NOT NULL PRIMARY KEY
);
INSERT INTO EsquemaVelqaPos (sMarca)
SELECT 'claves-de-envio' WHERE NOT EXISTS (SELECT 1 FROM EsquemaVelqaPos WHERE sMarca = 'claves-de-envio');
INSERT INTO EsquemaVelqaPos (sMarca)
SELECT 'cabeceras-z1' WHERE NOT EXISTS (SELECT 1 FROM EsquemaVelqaPos WHERE sMarca = 'cabeceras-z1');
INSERT INTO EsquemaVelqaPos (sMarca)
SELECT 'bajas-articulo' WHERE NOT EXISTS (SELECT 1 FROM EsquemaVelqaPos WHERE sMarca = 'bajas-articulo');
INSERT INTO EsquemaVelqaPos (sMarca)
SELECT 'numeros-de-pago' WHERE NOT EXISTS (SELECT 1 FROM EsquemaVelqaPos WHERE sMarca = 'numeros-de-pago');
INSERT INTO EsquemaVelqaPos (sMarca)
SELECT 'contadas-por-caja' WHERE NOT EXISTS (SELECT 1 FROM EsquemaVelqaPos WHERE sMarca = 'contadas-por-caja');
INSERT INTO EsquemaVelqaPos (sMarca)
SELECT 'clave-contadas-por-caja' WHERE NOT EXISTS (SELECT 1 FROM EsquemaVelqaPos WHERE sMarca = 'clave-contadas-por-caja');

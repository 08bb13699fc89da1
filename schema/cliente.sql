-- VelqaPos: base de datos de clientes (fidelizacion).
-- DDL comun: corre igual en SQLite y en PostgreSQL.
-- Puntos y tickets en enteros, importes NUMERIC(18,2), fechas TIMESTAMP.
-- Las claves las numera el programa (mayor + 1).
-- Se puede aplicar cualquier numero de veces.

-- ---------------------------------------------------------------------
-- Regla de puntos: una sola fila
-- ---------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS Regla_Punto (
    nImpoMaxi INTEGER,
    -- soles por tramo
    nPuntImpo INTEGER,
    -- puntos por tramo
    nPuntCant INTEGER
);

-- ---------------------------------------------------------------------
-- Tablas de apoyo: tipos de transaccion, locales y ubigeo
-- ---------------------------------------------------------------------
-- 1 inscripcion, 2 acumulacion de puntos
CREATE TABLE IF NOT EXISTS Transaccion (
    cTranCode INTEGER NOT NULL PRIMARY KEY,
    sTranDesc VARCHAR(100)
);

CREATE TABLE IF NOT EXISTS local (
    idlocal INTEGER NOT NULL PRIMARY KEY,
    dsclocal VARCHAR(100),
    -- 1 activo
    Activo INTEGER
);

-- Departamento (provincia y distrito 0), provincia (distrito 0) o
-- distrito. La fila 999/999/999 es un lugar fuera de la lista.
CREATE TABLE IF NOT EXISTS Localidad (
    cDepaCode INTEGER NOT NULL,
    cProvCode INTEGER NOT NULL,
    cDistCode INTEGER NOT NULL,
    sLocaName VARCHAR(100),
    PRIMARY KEY (cDepaCode, cProvCode, cDistCode)
);

-- ---------------------------------------------------------------------
-- Clientes y tarjetas
-- ---------------------------------------------------------------------
-- iTipo: 1 persona natural, 2 colegio, 3 empresa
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
    -- codigo del cliente en las tablas antiguas Acumulacion y Canje
    sCodigoOriginal INTEGER,
    PRIMARY KEY (cClieCode, IdLocal)
);

-- Numero de tarjeta: ocho digitos con ceros a la izquierda.
CREATE TABLE IF NOT EXISTS Tarjeta (
    cClieCode INTEGER,
    nTarjNumb VARCHAR(8) NOT NULL,
    -- 1 activa, 0 inactiva
    cTarjActi INTEGER,
    dEmisDate TIMESTAMP,
    dCaduDate TIMESTAMP,
    sUserDesc VARCHAR(50),
    IdLocal INTEGER NOT NULL,
    dUltOper TIMESTAMP,
    nUltOper INTEGER,
    bFlagSincro INTEGER,
    PRIMARY KEY (nTarjNumb, IdLocal)
);

CREATE INDEX IF NOT EXISTS ix_Tarjeta_Cliente ON Tarjeta (cClieCode, IdLocal);

-- ---------------------------------------------------------------------
-- Puntos y tickets: acumulaciones y canjes
-- ---------------------------------------------------------------------
-- Una fila por documento que gano o descargo puntos. cAjusFlag 1 marca
-- un ajuste manual, las filas grabadas por la caja quedan en 0.
CREATE TABLE IF NOT EXISTS Acumulacion_Punto (
    cClieCode INTEGER,
    cAcumCode INTEGER,
    nTarjNumb VARCHAR(20),
    nAcumImpo NUMERIC(18,2),
    nPuntCant INTEGER,
    sUserDesc VARCHAR(50),
    dAcumDate TIMESTAMP,
    cDocTipo VARCHAR(2),
    cDocSerie VARCHAR(10),
    cDocCodigo INTEGER,
    IdLocal INTEGER,
    cAjusFlag INTEGER DEFAULT 0,
    dExtoDate TIMESTAMP,
    -- clave propia de la caja que grabo la fila: su codigo de caja y el
    -- numero de la fila en su cola (nAcumLocal), con el documento; vacias en
    -- las filas que no vienen de una caja
    cCajaCodi VARCHAR(10),
    nAcumLocal INTEGER
);

CREATE UNIQUE INDEX IF NOT EXISTS ux_Acumulacion_Punto_Clave ON Acumulacion_Punto (cClieCode, IdLocal, cAcumCode);
-- Una fila entregada dos veces por la caja queda una sola vez: la caja le
-- da al grabarla una clave de envio (nClaveEnvio, un numero al azar de 64
-- bits) que una base local repuesta desde una copia no repite (nAcumLocal y
-- el documento si pueden repetirse). Las filas entregadas antes de la clave
-- de envio se reconocen por nAcumLocal y el documento.
DROP INDEX IF EXISTS ux_Acumulacion_Punto_Caja;
CREATE INDEX IF NOT EXISTS ix_Acumulacion_Punto_Caja
    ON Acumulacion_Punto (cCajaCodi, nAcumLocal, cDocTipo, cDocSerie, cDocCodigo);
ALTER TABLE Acumulacion_Punto ADD COLUMN nClaveEnvio BIGINT;
CREATE UNIQUE INDEX IF NOT EXISTS ux_Acumulacion_Punto_Envio ON Acumulacion_Punto (cCajaCodi, nClaveEnvio);
CREATE INDEX IF NOT EXISTS ix_Acumulacion_Punto_Documento ON Acumulacion_Punto (cDocTipo, cDocSerie, cDocCodigo);

CREATE TABLE IF NOT EXISTS Acumulacion_Ticket (
    cClieCode INTEGER,
    IdLocal INTEGER,
    nTickCant INTEGER,
    cAjusFlag INTEGER,
    dAcumDate TIMESTAMP,
    dExtoDate TIMESTAMP
);

CREATE INDEX IF NOT EXISTS ix_Acumulacion_Ticket_Cliente ON Acumulacion_Ticket (cClieCode, IdLocal);

CREATE TABLE IF NOT EXISTS Canje_Punto (
    cClieCode INTEGER,
    cCanjCode INTEGER,
    nTarjNumb VARCHAR(20),
    nPuntCant INTEGER,
    cPremCode VARCHAR(20),
    nPremCant INTEGER,
    sUserDesc VARCHAR(50),
    dCanjDate TIMESTAMP,
    dExtoDate TIMESTAMP,
    -- usuario que revirtio el canje
    sUseEDesc VARCHAR(50),
    IdLocal INTEGER
);

CREATE INDEX IF NOT EXISTS ix_Canje_Punto_Cliente ON Canje_Punto (cClieCode, IdLocal);

CREATE TABLE IF NOT EXISTS Canje_Ticket (
    cClieCode INTEGER,
    IdLocal INTEGER,
    nTickCant INTEGER,
    dCanjDate TIMESTAMP,
    dExtoDate TIMESTAMP
);

CREATE INDEX IF NOT EXISTS ix_Canje_Ticket_Cliente ON Canje_Ticket (cClieCode, IdLocal);

-- Tablas antiguas de puntos, solo se leen para reconstruir los saldos.
CREATE TABLE IF NOT EXISTS Acumulacion (
    cClieCode INTEGER,
    nAcumImpo NUMERIC(18,2),
    nPuntCant INTEGER,
    sUserDesc VARCHAR(50),
    dAcumDate TIMESTAMP
);

CREATE TABLE IF NOT EXISTS Canje (
    cClieCode INTEGER,
    cCanjCode INTEGER,
    nPuntCant INTEGER,
    cPremCode VARCHAR(20),
    nPremCant INTEGER,
    sUserDesc VARCHAR(50),
    dCanjDate TIMESTAMP,
    dExtoDate TIMESTAMP,
    sUseEDesc VARCHAR(50)
);

-- ---------------------------------------------------------------------
-- Celebraciones de cumpleanos reservadas por los clientes
-- ---------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS Cumpleaños (
    nIdcump INTEGER,
    cClieCode INTEGER,
    IdLocal INTEGER,
    dCelebCump TIMESTAMP,
    cDescCump VARCHAR(200),
    nImportCump NUMERIC(18,2),
    -- 0 soles, otro valor dolares
    nMoneda INTEGER
);

CREATE INDEX IF NOT EXISTS ix_Cumpleanos_Cliente ON Cumpleaños (cClieCode, IdLocal);

-- ---------------------------------------------------------------------
-- Configuracion de las fotos de clientes (programa de captura y
-- ultimo numero de foto)
-- ---------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS Configuracion (
    sWebCName VARCHAR(255),
    sWebCRout VARCHAR(255),
    sFotoPref VARCHAR(50),
    sFotoExte VARCHAR(10),
    nUFotNumb INTEGER
);

-- ---------------------------------------------------------------------
-- Version del esquema: la caja lo aplica al iniciar cuando falta la marca
-- de su ultima version. Debe ser lo ultimo del archivo.
-- ---------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS EsquemaVelqaPos (
    sMarca VARCHAR(40) NOT NULL PRIMARY KEY
);
INSERT INTO EsquemaVelqaPos (sMarca)
SELECT 'claves-de-envio' WHERE NOT EXISTS (SELECT 1 FROM EsquemaVelqaPos WHERE sMarca = 'claves-de-envio');

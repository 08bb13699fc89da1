-- VelqaPos: base de datos local de la caja (SQLite).
-- Textos TEXT, enteros INTEGER, importes y porcentajes REAL,
-- fechas TEXT con el formato ordenable yyyy-MM-dd HH:mm:ss.
-- Se puede aplicar cualquier numero de veces.

-- ---------------------------------------------------------------------
-- Configuracion de la estacion: una sola fila, una columna por clave
-- del archivo TXK.cfg mas el estado de la caja. Sin columna clave: cada
-- UPDATE afecta a todas las filas.
-- ---------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS CONFIGURACION (
    UserName TEXT,
    PassWord TEXT,
    DataBase TEXT,
    DataServer TEXT,
    Motor TEXT,
    RutaBDCliente TEXT,
    Caja TEXT,
    Almacen TEXT,
    PorcServ TEXT,
    cOpeB TEXT,
    cOpeF TEXT,
    NC TEXT,
    OC TEXT,
    PADE TEXT,
    PADV TEXT,
    LIQ TEXT,
    DFlag TEXT,
    nIGV TEXT,
    SerieFAC TEXT,
    SerieBOL TEXT,
    GAVETA TEXT,
    PRINTER TEXT,
    PuertoPrinter TEXT,
    ServidorSQL TEXT,
    UserSQL TEXT,
    PwdUserSQL TEXT,
    BaseDatosSQL TEXT,
    IdionaSQLServer TEXT,
    MotorSQL TEXT,
    -- estado del cierre: 0 sin cierre, 1 a 5 pasos pendientes, 6 terminado
    iCierreCaja INTEGER DEFAULT 0,
    -- turno actual, vacio con la caja cerrada
    cCodiTurno TEXT,
    sImpresora TEXT,
    sImpresoraAlterna TEXT,
    nFlagCortaPapel INTEGER,
    nFlagCortaPapelALT INTEGER,
    nImporApertSol REAL,
    nImporApertDol REAL,
    -- marcas del ultimo cierre: mayor Operacion.cOperID y mayor
    -- OperacionParalela.cOperCode ya cerrados
    cOperId INTEGER,
    cOperIdP INTEGER,
    -- detalle Z1 que una version anterior dejo pendiente: marcas desde las
    -- que cuenta (vacias cuando no hay pendiente); el proximo cierre lo
    -- incluye en el suyo
    cZ1PendOperId INTEGER,
    cZ1PendOperIdP INTEGER
);

-- La fila unica viene con la base de datos.
INSERT INTO CONFIGURACION (iCierreCaja)
SELECT 0 WHERE NOT EXISTS (SELECT 1 FROM CONFIGURACION);

-- ---------------------------------------------------------------------
-- Usuarios y perfiles
-- ---------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS Perfil (
    cPerfCode TEXT NOT NULL PRIMARY KEY,
    sPerfDesc TEXT
);

-- Los perfiles vienen con la base: ninguna pantalla los mantiene.
-- El perfil 1 es el supervisor.
INSERT OR IGNORE INTO Perfil (cPerfCode, sPerfDesc) VALUES ('1', 'SUPERVISOR');
INSERT OR IGNORE INTO Perfil (cPerfCode, sPerfDesc) VALUES ('2', 'ADMINISTRADOR');
INSERT OR IGNORE INTO Perfil (cPerfCode, sPerfDesc) VALUES ('3', 'CAJERO');

CREATE TABLE IF NOT EXISTS Usuario (
    sUserDesc TEXT NOT NULL PRIMARY KEY,
    -- clave con sal (hash), nunca el texto tecleado
    sUserPass TEXT,
    cPerfCode TEXT,
    sUserApel TEXT,
    sUserName TEXT,
    -- 1 activo, 0 inactivo
    cUserActi INTEGER DEFAULT 1,
    -- 1 marca al ultimo usuario que ingreso
    cUserFlag INTEGER DEFAULT 0
);

-- ---------------------------------------------------------------------
-- Productos, una fila por almacen y codigo
-- ---------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS Producto (
    cAlmaCode TEXT NOT NULL,
    cProdCode INTEGER NOT NULL,
    sProdDesc TEXT,
    sProdDescCrta TEXT,
    nProdPrecUnit REAL,
    -- 1 activo, 0 inactivo
    cProdEstd INTEGER,
    -- paquete de fichas, fichas por unidad, canje, control de stock
    cProdFlagFicha INTEGER DEFAULT 0,
    cProdFichaCant INTEGER DEFAULT 0,
    cProdFlagCanje INTEGER DEFAULT 0,
    cProdFlagControl INTEGER DEFAULT 0,
    -- datos del articulo de la central (sincronizacion)
    vDescProv TEXT,
    cFlagCanje INTEGER DEFAULT 0,
    nPuntos INTEGER DEFAULT 0,
    cFlagServicio INTEGER DEFAULT 0,
    cUndSalida TEXT,
    cCodCatalogo TEXT,
    sDescLinea TEXT,
    cFlagDetracc INTEGER DEFAULT 0,
    -- 1 mientras la central ofrece el articulo; los productos creados
    -- en la caja nacen activos
    nActivo INTEGER DEFAULT 1,
    PRIMARY KEY (cAlmaCode, cProdCode)
);

CREATE INDEX IF NOT EXISTS ix_Producto_cProdCode ON Producto (cProdCode);
-- los productos que lista la busqueda, en su orden: la primera pagina sale
-- sin recorrer la tabla mientras la lista en memoria se lee
CREATE INDEX IF NOT EXISTS ix_Producto_Busqueda ON Producto (sProdDesc) WHERE cProdEstd = 1 AND nActivo = 1;
-- y los otros tres campos que busca, cada uno con la descripcion: un texto
-- tecleado al inicio de un campo se halla por su indice, con el orden de la
-- lista a la mano, sin recorrer la tabla. Cada indice va primero por cuantas
-- letras del inicio del campo y de la descripcion coinciden (sin distinguir
-- a-z de A-Z, hasta 8): las filas cuyo campo y descripcion empiezan igual
-- las halla la descripcion, y la busqueda las salta (la expresion es la
-- misma de ListaProductosBusqueda.cpp, letra por letra)
CREATE INDEX IF NOT EXISTS ix_Producto_BusquedaCorta ON Producto ((CASE WHEN sProdDesc IS NULL THEN 0 WHEN upper(substr(sProdDescCrta, 1, 1)) <> upper(substr(sProdDesc, 1, 1)) THEN 0 WHEN upper(substr(sProdDescCrta, 1, 2)) <> upper(substr(sProdDesc, 1, 2)) THEN 1 WHEN upper(substr(sProdDescCrta, 1, 3)) <> upper(substr(sProdDesc, 1, 3)) THEN 2 WHEN upper(substr(sProdDescCrta, 1, 4)) <> upper(substr(sProdDesc, 1, 4)) THEN 3 WHEN upper(substr(sProdDescCrta, 1, 5)) <> upper(substr(sProdDesc, 1, 5)) THEN 4 WHEN upper(substr(sProdDescCrta, 1, 6)) <> upper(substr(sProdDesc, 1, 6)) THEN 5 WHEN upper(substr(sProdDescCrta, 1, 7)) <> upper(substr(sProdDesc, 1, 7)) THEN 6 WHEN upper(substr(sProdDescCrta, 1, 8)) <> upper(substr(sProdDesc, 1, 8)) THEN 7 ELSE 8 END), sProdDescCrta, sProdDesc) WHERE cProdEstd = 1 AND nActivo = 1;
CREATE INDEX IF NOT EXISTS ix_Producto_BusquedaCatalogo ON Producto ((CASE WHEN sProdDesc IS NULL THEN 0 WHEN upper(substr(cCodCatalogo, 1, 1)) <> upper(substr(sProdDesc, 1, 1)) THEN 0 WHEN upper(substr(cCodCatalogo, 1, 2)) <> upper(substr(sProdDesc, 1, 2)) THEN 1 WHEN upper(substr(cCodCatalogo, 1, 3)) <> upper(substr(sProdDesc, 1, 3)) THEN 2 WHEN upper(substr(cCodCatalogo, 1, 4)) <> upper(substr(sProdDesc, 1, 4)) THEN 3 WHEN upper(substr(cCodCatalogo, 1, 5)) <> upper(substr(sProdDesc, 1, 5)) THEN 4 WHEN upper(substr(cCodCatalogo, 1, 6)) <> upper(substr(sProdDesc, 1, 6)) THEN 5 WHEN upper(substr(cCodCatalogo, 1, 7)) <> upper(substr(sProdDesc, 1, 7)) THEN 6 WHEN upper(substr(cCodCatalogo, 1, 8)) <> upper(substr(sProdDesc, 1, 8)) THEN 7 ELSE 8 END), cCodCatalogo, sProdDesc) WHERE cProdEstd = 1 AND nActivo = 1;
CREATE INDEX IF NOT EXISTS ix_Producto_BusquedaProveedor ON Producto ((CASE WHEN sProdDesc IS NULL THEN 0 WHEN upper(substr(vDescProv, 1, 1)) <> upper(substr(sProdDesc, 1, 1)) THEN 0 WHEN upper(substr(vDescProv, 1, 2)) <> upper(substr(sProdDesc, 1, 2)) THEN 1 WHEN upper(substr(vDescProv, 1, 3)) <> upper(substr(sProdDesc, 1, 3)) THEN 2 WHEN upper(substr(vDescProv, 1, 4)) <> upper(substr(sProdDesc, 1, 4)) THEN 3 WHEN upper(substr(vDescProv, 1, 5)) <> upper(substr(sProdDesc, 1, 5)) THEN 4 WHEN upper(substr(vDescProv, 1, 6)) <> upper(substr(sProdDesc, 1, 6)) THEN 5 WHEN upper(substr(vDescProv, 1, 7)) <> upper(substr(sProdDesc, 1, 7)) THEN 6 WHEN upper(substr(vDescProv, 1, 8)) <> upper(substr(sProdDesc, 1, 8)) THEN 7 ELSE 8 END), vDescProv, sProdDesc) WHERE cProdEstd = 1 AND nActivo = 1;

-- ---------------------------------------------------------------------
-- Marca de cambios de una tabla: un numero al azar nuevo con cada alta,
-- cambio o baja en ella, desde cualquier conexion. La lista de productos
-- en memoria del dialogo de busqueda la compara para saber si debe leer
-- la tabla de nuevo (al azar y no un contador: una transaccion deshecha
-- no puede repetir una marca ya vista).
-- ---------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS MarcaCambios (
    sTabla TEXT NOT NULL PRIMARY KEY,
    nMarca INTEGER
);
INSERT OR IGNORE INTO MarcaCambios (sTabla, nMarca) VALUES ('Producto', 0);
CREATE TRIGGER IF NOT EXISTS trProductoAlta AFTER INSERT ON Producto BEGIN UPDATE MarcaCambios SET nMarca = random() WHERE sTabla = 'Producto'; END;
CREATE TRIGGER IF NOT EXISTS trProductoCambio AFTER UPDATE ON Producto BEGIN UPDATE MarcaCambios SET nMarca = random() WHERE sTabla = 'Producto'; END;
CREATE TRIGGER IF NOT EXISTS trProductoBaja AFTER DELETE ON Producto BEGIN UPDATE MarcaCambios SET nMarca = random() WHERE sTabla = 'Producto'; END;

-- Los ultimos cambios de productos que la lista de busqueda ve: altas y
-- bajas de productos listables, y cambios de sus textos buscados, de su
-- lugar (rowid) o de si se listan. Cada uno lleva el numero siguiente de la
-- fila 'CambioProducto' de MarcaCambios y ocupa la ranura de ese numero
-- modulo 1024 (se guardan los ultimos 1024). La lista en memoria aplica los
-- que siguen al ultimo que vio, en vez de leer toda la tabla otra vez; si
-- faltan ranuras (mas de 1024 desde entonces), lee la tabla entera. El
-- primer numero es al azar: los de dos archivos no se acercan, y la lista
-- leida de uno nunca se pone al dia con los cambios de otro.
CREATE TABLE IF NOT EXISTS CambioProducto (
    nRanura INTEGER PRIMARY KEY,
    nCambio INTEGER NOT NULL,
    -- la fila despues del cambio (NULL en una baja) y antes (NULL en un alta)
    nFila INTEGER,
    nFilaAntes INTEGER
);
INSERT OR IGNORE INTO MarcaCambios (sTabla, nMarca) VALUES ('CambioProducto', abs(random() / 4));
CREATE TRIGGER IF NOT EXISTS trProductoListaAlta AFTER INSERT ON Producto WHEN new.cProdEstd = 1 AND new.nActivo = 1 BEGIN UPDATE MarcaCambios SET nMarca = nMarca + 1 WHERE sTabla = 'CambioProducto'; INSERT OR REPLACE INTO CambioProducto (nRanura, nCambio, nFila, nFilaAntes) SELECT nMarca % 1024, nMarca, new.rowid, NULL FROM MarcaCambios WHERE sTabla = 'CambioProducto'; END;
CREATE TRIGGER IF NOT EXISTS trProductoListaCambio AFTER UPDATE ON Producto WHEN (coalesce(old.cProdEstd = 1 AND old.nActivo = 1, 0) OR coalesce(new.cProdEstd = 1 AND new.nActivo = 1, 0)) AND (coalesce(old.cProdEstd = 1 AND old.nActivo = 1, 0) IS NOT coalesce(new.cProdEstd = 1 AND new.nActivo = 1, 0) OR old.rowid IS NOT new.rowid OR old.sProdDesc IS NOT new.sProdDesc OR old.sProdDescCrta IS NOT new.sProdDescCrta OR old.cCodCatalogo IS NOT new.cCodCatalogo OR old.vDescProv IS NOT new.vDescProv) BEGIN UPDATE MarcaCambios SET nMarca = nMarca + 1 WHERE sTabla = 'CambioProducto'; INSERT OR REPLACE INTO CambioProducto (nRanura, nCambio, nFila, nFilaAntes) SELECT nMarca % 1024, nMarca, new.rowid, old.rowid FROM MarcaCambios WHERE sTabla = 'CambioProducto'; END;
CREATE TRIGGER IF NOT EXISTS trProductoListaBaja AFTER DELETE ON Producto WHEN old.cProdEstd = 1 AND old.nActivo = 1 BEGIN UPDATE MarcaCambios SET nMarca = nMarca + 1 WHERE sTabla = 'CambioProducto'; INSERT OR REPLACE INTO CambioProducto (nRanura, nCambio, nFila, nFilaAntes) SELECT nMarca % 1024, nMarca, NULL, old.rowid FROM MarcaCambios WHERE sTabla = 'CambioProducto'; END;

-- ---------------------------------------------------------------------
-- Lo que la activacion de los productos vio del catalogo de la central la
-- ultima vez (una fila): la hora de la central al empezar, cuantas bajas de
-- articulos tenia anotadas (ArticuloBaja) y la marca de cambios de
-- Producto al terminar. Si la caja encuentra sus productos con esa marca,
-- la activacion solo repasa lo que cambio en la central desde entonces;
-- sin fila, lo repasa todo.
-- ---------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS MarcaCatalogo (
    nFila INTEGER NOT NULL PRIMARY KEY,
    dCentral TEXT,
    nBajas INTEGER,
    nMarcaProducto INTEGER
);

-- ---------------------------------------------------------------------
-- Los sellos de fecha (dFechCrea, dFechModi) que la central mostraba en los
-- ultimos minutos antes de su hora, cuantas filas con cada uno, tal como
-- los vio cada una de las ultimas copias de los maestros (dCentral: la
-- hora de la central al empezar esa copia; una fila sin sello por tabla y
-- copia). La copia siguiente solo vuelve atras hasta un sello que ahora
-- tiene mas filas (una transaccion de la central confirmada tarde).
-- ---------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS SellosCentral (
    sTabla TEXT NOT NULL,
    dCentral TEXT NOT NULL,
    sSello TEXT,
    nFilas INTEGER
);
CREATE INDEX IF NOT EXISTS ix_SellosCentral ON SellosCentral (dCentral);

-- ---------------------------------------------------------------------
-- Tipo de cambio: una fila por dia
-- ---------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS Tipo_Cambio (
    -- el dia como texto 'yyyy-MM-dd'; la clave impide un segundo tipo de
    -- cambio para el mismo dia (la caja solo toma el del dia si hay uno)
    dTipoCambFech TEXT NOT NULL PRIMARY KEY,
    -- soles por dolar
    nTipoCambMont REAL
);

-- ---------------------------------------------------------------------
-- Lineas de cabecera de los tickets
-- ---------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS CABECERA_IMPRESION (
    cCabeLinea INTEGER NOT NULL PRIMARY KEY,
    sCabeDescripcion TEXT
);

-- ---------------------------------------------------------------------
-- Tipos de tarjeta de pago
-- ---------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS tipo_tarjeta (
    cod_tar TEXT NOT NULL PRIMARY KEY,
    descrip TEXT
);

-- ---------------------------------------------------------------------
-- Series de las impresoras y correlativos de impresion, una fila por
-- impresora: 1 principal (reportes X/Z), 2 alterna (reportes X-1/Z1)
-- ---------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS _Tmp1 (
    prn INTEGER NOT NULL PRIMARY KEY,
    -- numero de serie de la maquina
    nsmr TEXT,
    -- ultimo correlativo emitido
    idct INTEGER,
    -- mayor correlativo antes de volver a 1
    maxid INTEGER,
    -- numero del ultimo Z (fila 1) o Z1 (fila 2)
    idz INTEGER,
    -- gran total acumulado de los Z
    Imac REAL
);

-- Las dos filas vienen con la base de datos.
INSERT OR IGNORE INTO _Tmp1 (prn, nsmr, idct, maxid, idz, Imac) VALUES (1, '', 0, 999999, 0, 0);
INSERT OR IGNORE INTO _Tmp1 (prn, nsmr, idct, maxid, idz, Imac) VALUES (2, '', 0, 999999, 0, 0);

-- ---------------------------------------------------------------------
-- Teclas de la caja rapida: siempre las 24 filas (F1..F12 y
-- Shift+F1..Shift+F12); cProdCode 0 es tecla libre
-- ---------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS ConfiguracionTeclado (
    cTeclCode INTEGER NOT NULL PRIMARY KEY,
    sTeclDesc TEXT,
    sTeclRapd TEXT,
    cTeclFlagAsig TEXT,
    cProdCode INTEGER
);

CREATE INDEX IF NOT EXISTS ix_ConfiguracionTeclado_cProdCode ON ConfiguracionTeclado (cProdCode);

INSERT OR IGNORE INTO ConfiguracionTeclado (cTeclCode, sTeclDesc, sTeclRapd, cTeclFlagAsig, cProdCode) VALUES (1, 'DEP 1', 'F1', '0', 0);
INSERT OR IGNORE INTO ConfiguracionTeclado (cTeclCode, sTeclDesc, sTeclRapd, cTeclFlagAsig, cProdCode) VALUES (2, 'DEP 2', 'F2', '0', 0);
INSERT OR IGNORE INTO ConfiguracionTeclado (cTeclCode, sTeclDesc, sTeclRapd, cTeclFlagAsig, cProdCode) VALUES (3, 'DEP 3', 'F3', '0', 0);
INSERT OR IGNORE INTO ConfiguracionTeclado (cTeclCode, sTeclDesc, sTeclRapd, cTeclFlagAsig, cProdCode) VALUES (4, 'DEP 4', 'F4', '0', 0);
INSERT OR IGNORE INTO ConfiguracionTeclado (cTeclCode, sTeclDesc, sTeclRapd, cTeclFlagAsig, cProdCode) VALUES (5, 'DEP 5', 'F5', '0', 0);
INSERT OR IGNORE INTO ConfiguracionTeclado (cTeclCode, sTeclDesc, sTeclRapd, cTeclFlagAsig, cProdCode) VALUES (6, 'DEP 6', 'F6', '0', 0);
INSERT OR IGNORE INTO ConfiguracionTeclado (cTeclCode, sTeclDesc, sTeclRapd, cTeclFlagAsig, cProdCode) VALUES (7, 'DEP 7', 'F7', '0', 0);
INSERT OR IGNORE INTO ConfiguracionTeclado (cTeclCode, sTeclDesc, sTeclRapd, cTeclFlagAsig, cProdCode) VALUES (8, 'DEP 8', 'F8', '0', 0);
INSERT OR IGNORE INTO ConfiguracionTeclado (cTeclCode, sTeclDesc, sTeclRapd, cTeclFlagAsig, cProdCode) VALUES (9, 'DEP 9', 'F9', '0', 0);
INSERT OR IGNORE INTO ConfiguracionTeclado (cTeclCode, sTeclDesc, sTeclRapd, cTeclFlagAsig, cProdCode) VALUES (10, 'DEP 10', 'F10', '0', 0);
INSERT OR IGNORE INTO ConfiguracionTeclado (cTeclCode, sTeclDesc, sTeclRapd, cTeclFlagAsig, cProdCode) VALUES (11, 'DEP 11', 'F11', '0', 0);
INSERT OR IGNORE INTO ConfiguracionTeclado (cTeclCode, sTeclDesc, sTeclRapd, cTeclFlagAsig, cProdCode) VALUES (12, 'DEP 12', 'F12', '0', 0);
INSERT OR IGNORE INTO ConfiguracionTeclado (cTeclCode, sTeclDesc, sTeclRapd, cTeclFlagAsig, cProdCode) VALUES (13, 'DEP 13', 'SHFT+F1', '0', 0);
INSERT OR IGNORE INTO ConfiguracionTeclado (cTeclCode, sTeclDesc, sTeclRapd, cTeclFlagAsig, cProdCode) VALUES (14, 'DEP 14', 'SHFT+F2', '0', 0);
INSERT OR IGNORE INTO ConfiguracionTeclado (cTeclCode, sTeclDesc, sTeclRapd, cTeclFlagAsig, cProdCode) VALUES (15, 'DEP 15', 'SHFT+F3', '0', 0);
INSERT OR IGNORE INTO ConfiguracionTeclado (cTeclCode, sTeclDesc, sTeclRapd, cTeclFlagAsig, cProdCode) VALUES (16, 'DEP 16', 'SHFT+F4', '0', 0);
INSERT OR IGNORE INTO ConfiguracionTeclado (cTeclCode, sTeclDesc, sTeclRapd, cTeclFlagAsig, cProdCode) VALUES (17, 'DEP 17', 'SHFT+F5', '0', 0);
INSERT OR IGNORE INTO ConfiguracionTeclado (cTeclCode, sTeclDesc, sTeclRapd, cTeclFlagAsig, cProdCode) VALUES (18, 'DEP 18', 'SHFT+F6', '0', 0);
INSERT OR IGNORE INTO ConfiguracionTeclado (cTeclCode, sTeclDesc, sTeclRapd, cTeclFlagAsig, cProdCode) VALUES (19, 'DEP 19', 'SHFT+F7', '0', 0);
INSERT OR IGNORE INTO ConfiguracionTeclado (cTeclCode, sTeclDesc, sTeclRapd, cTeclFlagAsig, cProdCode) VALUES (20, 'DEP 20', 'SHFT+F8', '0', 0);
INSERT OR IGNORE INTO ConfiguracionTeclado (cTeclCode, sTeclDesc, sTeclRapd, cTeclFlagAsig, cProdCode) VALUES (21, 'DEP 21', 'SHFT+F9', '0', 0);
INSERT OR IGNORE INTO ConfiguracionTeclado (cTeclCode, sTeclDesc, sTeclRapd, cTeclFlagAsig, cProdCode) VALUES (22, 'DEP 22', 'SHFT+F10', '0', 0);
INSERT OR IGNORE INTO ConfiguracionTeclado (cTeclCode, sTeclDesc, sTeclRapd, cTeclFlagAsig, cProdCode) VALUES (23, 'DEP 23', 'SHFT+F11', '0', 0);
INSERT OR IGNORE INTO ConfiguracionTeclado (cTeclCode, sTeclDesc, sTeclRapd, cTeclFlagAsig, cProdCode) VALUES (24, 'DEP 24', 'SHFT+F12', '0', 0);

-- ---------------------------------------------------------------------
-- Regla de puntos: copia local de la regla de la base de clientes, una
-- sola fila que se sobrescribe cada vez que la base de clientes responde
-- ---------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS Regla_Punto (
    nImpoMaxi INTEGER,
    -- soles por tramo
    nPuntImpo INTEGER,
    -- puntos por tramo
    nPuntCant INTEGER
);

INSERT INTO Regla_Punto (nImpoMaxi, nPuntImpo, nPuntCant)
SELECT 0, 0, 0 WHERE NOT EXISTS (SELECT 1 FROM Regla_Punto);

-- ---------------------------------------------------------------------
-- Operaciones de la caja: una fila por linea de ticket, fila de pago
-- (cProdCode 0), retiros, anulaciones, marcas de reportes X/Z y filas
-- de numeracion. Una fila insertada sin banderas queda abierta, sin
-- anular, sin enviar y con porcentaje 0.
-- ---------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS Operacion (
    cOperID INTEGER PRIMARY KEY AUTOINCREMENT,
    cOperCode INTEGER,
    cUserDesc TEXT,
    nTarjNumb TEXT,
    cAlmaCode TEXT,
    cProdCode INTEGER,
    nProdCant REAL,
    nProdPrecUnit REAL,
    -- porcentaje con signo: + recargo, - descuento
    nDscto REAL DEFAULT 0,
    nServicio REAL,
    nMontoSoles REAL,
    nMontoDolares REAL,
    nVueltoDolares REAL,
    dOperFech TEXT,
    -- 1 efectivo, 2 tarjeta, 3 liquidacion, 4 anula producto, 5 retiro,
    -- 10 marca X, 11 marca Z
    cOperTipo INTEGER,
    cOperFlagAnula INTEGER DEFAULT 0,
    cOperCodeAnula INTEGER DEFAULT 0,
    cOperFlagAbierto INTEGER DEFAULT 1,
    cEmisor TEXT,
    cDocTipo TEXT,
    cDocSerie TEXT,
    cDocCodigo INTEGER,
    cRuc TEXT,
    cCajaCodi TEXT,
    cTurnoCodi TEXT,
    -- '0' pendiente de envio a la central, '1' enviado
    cFlagSincronizacion TEXT DEFAULT '0',
    IdLocal INTEGER,
    cSupervisor TEXT
);

CREATE INDEX IF NOT EXISTS ix_Operacion_cOperCode ON Operacion (cOperCode);
CREATE INDEX IF NOT EXISTS ix_Operacion_Documento ON Operacion (cDocTipo, cDocCodigo);
-- el mayor numero de una serie (la revision de cada numero que se emite)
CREATE INDEX IF NOT EXISTS ix_Operacion_Serie ON Operacion (cDocTipo, cDocSerie, cDocCodigo);
CREATE INDEX IF NOT EXISTS ix_Operacion_cOperTipo ON Operacion (cOperTipo);
CREATE INDEX IF NOT EXISTS ix_Operacion_Abierto ON Operacion (cOperFlagAbierto);
CREATE INDEX IF NOT EXISTS ix_Operacion_dOperFech ON Operacion (dOperFech);
-- las anulaciones de una venta (reportes de turno, anulacion)
CREATE INDEX IF NOT EXISTS ix_Operacion_cOperCodeAnula ON Operacion (cOperCodeAnula);

-- ---------------------------------------------------------------------
-- Operaciones de venta adelantada (O/C, N/C, PADE, PADV, LIQPAD), sus
-- anulaciones y filas de numeracion. cOperCode identifica la fila.
-- ---------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS OperacionParalela (
    cOperCode INTEGER PRIMARY KEY,
    -- 20 O/C, 21 N/C, 22 PADE, 23 PADV, 24 LIQPAD
    cOperTipo INTEGER,
    dOperFech TEXT,
    nTarjNumb TEXT,
    -- 1 soles, 2 dolares, 0 sin moneda
    nMoneda INTEGER,
    nMontoSoles REAL,
    nMontoDolares REAL,
    nEfectivoSoles REAL,
    nVueltoSoles REAL,
    sGlosa TEXT,
    -- '1' vigente, '2' liquidada, '0' anulada
    cEstado TEXT,
    cCajaCodi TEXT,
    cFlagSincronizacion TEXT,
    cTurnoCodi TEXT,
    cUserDesc TEXT,
    cOperCodeRela INTEGER,
    nEfectivoDolares REAL,
    nVueltoDolares REAL,
    cDocSerie TEXT,
    cDocCodigo INTEGER,
    cDocTipo TEXT,
    -- codigo de la fila que la anulo, 0 mientras no esta anulada
    cOperCodeAnul INTEGER DEFAULT 0,
    cOperFlagAbierto INTEGER DEFAULT 1
);

CREATE INDEX IF NOT EXISTS ix_OperacionParalela_Documento ON OperacionParalela (cDocTipo, cDocCodigo);
CREATE INDEX IF NOT EXISTS ix_OperacionParalela_Serie ON OperacionParalela (cDocTipo, cDocSerie, cDocCodigo);
CREATE INDEX IF NOT EXISTS ix_OperacionParalela_Tipo ON OperacionParalela (cOperTipo, cEstado);
CREATE INDEX IF NOT EXISTS ix_OperacionParalela_Abierto ON OperacionParalela (cOperFlagAbierto);
CREATE INDEX IF NOT EXISTS ix_OperacionParalela_dOperFech ON OperacionParalela (dOperFech);
-- notas de consumo de una factura de venta futura (cOperCodeRela = cCodVta):
-- el indice cubre lo que se suma, sin leer la tabla
CREATE INDEX IF NOT EXISTS ix_OperacionParalela_Rela ON OperacionParalela (cOperCodeRela, cDocTipo, cEstado,
    cOperCodeAnul, cFlagSincronizacion, nMontoSoles, sGlosa, cOperCode);

-- Lineas de producto de una operacion de venta adelantada, en el orden
-- de insercion.
CREATE TABLE IF NOT EXISTS OperacionParalelaProducto (
    cAlmaCode TEXT,
    cOperCode INTEGER,
    cProdCode INTEGER,
    nProdCant REAL,
    nProdPrecUnit REAL,
    nDscto REAL,
    nServicio REAL,
    cSupervisor TEXT,
    -- numero de linea que se envia a la central (vacio se envia como 0)
    nItem INTEGER
);

CREATE INDEX IF NOT EXISTS ix_OperacionParalelaProducto_cOperCode ON OperacionParalelaProducto (cOperCode);

-- ---------------------------------------------------------------------
-- Numeracion de documentos: una fila por tipo de documento
-- ('01', '02', '10' a '14')
-- ---------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS Config_Documento (
    cTipoDoc TEXT NOT NULL PRIMARY KEY,
    cOperCode INTEGER,
    nDocCodigo INTEGER,
    cSerieDoc TEXT,
    cUserDesc TEXT,
    dUltAct TEXT,
    observacion TEXT
);

-- ---------------------------------------------------------------------
-- Copias locales de fidelizacion para trabajar sin la base de clientes.
-- cSincroFlag: 0 pendiente de subir, 1 subido; vacio en las filas que
-- trae la sincronizacion (no son cambios de la caja).
-- La sincronizacion copia clientes y tarjetas sin IdLocal: la columna
-- admite vacio.
-- ---------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS Cliente (
    cClieCode INTEGER NOT NULL,
    IdLocal INTEGER,
    sClieApel TEXT,
    sClieName TEXT,
    sClieAddr TEXT,
    cDepaCode INTEGER,
    cProvCode INTEGER,
    cDistCode INTEGER,
    sDepaDesc TEXT,
    sProvDesc TEXT,
    sDistDesc TEXT,
    sClieTelf TEXT,
    sClieMail TEXT,
    dNacmDate TEXT,
    dUltTDate TEXT,
    cTranCode INTEGER,
    sClieRout TEXT,
    iTipo INTEGER,
    nPuntCant INTEGER,
    nTickCant INTEGER,
    bFlagSincro INTEGER,
    sCodigoOriginal INTEGER,
    cSincroFlag INTEGER,
    PRIMARY KEY (cClieCode, IdLocal)
);

CREATE INDEX IF NOT EXISTS ix_Cliente_cSincroFlag ON Cliente (cSincroFlag);

CREATE TABLE IF NOT EXISTS Tarjeta (
    cClieCode INTEGER,
    nTarjNumb TEXT NOT NULL,
    cTarjActi INTEGER,
    dEmisDate TEXT,
    dCaduDate TEXT,
    sUserDesc TEXT,
    IdLocal INTEGER,
    dUltOper TEXT,
    nUltOper INTEGER,
    bFlagSincro INTEGER,
    PRIMARY KEY (nTarjNumb, IdLocal)
);

CREATE INDEX IF NOT EXISTS ix_Tarjeta_Cliente ON Tarjeta (cClieCode, IdLocal);

-- Cola de puntos de la caja, una fila por documento que gano o descargo
-- puntos: se graba junto con el documento y se entrega a la base de
-- clientes (cSincroFlag 1 una vez entregada). nAcumLocal es el numero propio
-- de la fila (nunca se repite, ni tras depurar); con el codigo de la caja
-- forma la clave con que la base de clientes reconoce una fila ya entregada.
-- El numero cAcumCode sigue al mayor de la base de clientes y al mayor de
-- las filas de la caja para ese cliente; al entregar, la base de clientes le
-- da un numero nuevo.
CREATE TABLE IF NOT EXISTS Acumulacion_Punto (
    nAcumLocal INTEGER PRIMARY KEY AUTOINCREMENT,
    cClieCode INTEGER,
    cAcumCode INTEGER,
    nTarjNumb TEXT,
    nAcumImpo REAL,
    nPuntCant INTEGER,
    sUserDesc TEXT,
    dAcumDate TEXT,
    cDocTipo TEXT,
    cDocSerie TEXT,
    cDocCodigo INTEGER,
    IdLocal INTEGER,
    cAjusFlag INTEGER DEFAULT 0,
    dExtoDate TEXT,
    cSincroFlag INTEGER
);

CREATE UNIQUE INDEX IF NOT EXISTS ux_Acumulacion_Punto_Clave ON Acumulacion_Punto (cClieCode, IdLocal, cAcumCode);
CREATE INDEX IF NOT EXISTS ix_Acumulacion_Punto_cSincroFlag ON Acumulacion_Punto (cSincroFlag);

-- ---------------------------------------------------------------------
-- Reportes Z impresos (reportes de turno) y momento del ultimo cierre
-- (la apertura de caja cierra las operaciones anteriores a MAX(fec))
-- ---------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS _Tmp (
    -- numero del Z (prn 1) o del Z1 (prn 2)
    idz INTEGER,
    -- total de ventas del reporte
    tvd REAL,
    -- fecha y hora del reporte, yyyy-MM-dd HH:mm:ss
    fec TEXT,
    -- 1 reporte Z, 2 reporte Z1
    prn INTEGER
);
-- El papel del Z del cierre (sus bloques impresos, JSON), guardado con su
-- numero, y si ya se imprimio (0 pendiente, 1 impreso; vacio: un Z de una
-- version anterior): un cierre que se reanuda imprime el que quedo pendiente.
ALTER TABLE _Tmp ADD COLUMN sPapel TEXT;
ALTER TABLE _Tmp ADD COLUMN bImpreso INTEGER;

-- ---------------------------------------------------------------------
-- Lineas guardadas de los cuadres de caja impresos ("CUADRE CAJA Z1")
-- ---------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS CUADRE_CAJA (
    -- fecha del cuadre, yyyy-MM-dd HH:mm:ss
    dCuadreFecha TEXT,
    dCuadreID INTEGER,
    dCuadreLinea INTEGER,
    dCuadreDetalle TEXT
);

CREATE INDEX IF NOT EXISTS ix_CUADRE_CAJA_dCuadreFecha ON CUADRE_CAJA (dCuadreFecha);

-- ---------------------------------------------------------------------
-- Copias locales de los canjes de puntos y de tickets
-- ---------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS Canje_Punto (
    cClieCode INTEGER,
    cCanjCode INTEGER,
    nTarjNumb TEXT,
    nPuntCant INTEGER,
    cPremCode TEXT,
    nPremCant INTEGER,
    sUserDesc TEXT,
    -- fecha del canje, yyyy-MM-dd HH:mm:ss
    dCanjDate TEXT,
    dExtoDate TEXT,
    sUseEDesc TEXT,
    IdLocal INTEGER
);

CREATE INDEX IF NOT EXISTS ix_Canje_Punto_dCanjDate ON Canje_Punto (dCanjDate);

CREATE TABLE IF NOT EXISTS Canje_Ticket (
    cClieCode INTEGER,
    IdLocal INTEGER,
    nTickCant INTEGER,
    -- fecha del canje, yyyy-MM-dd HH:mm:ss
    dCanjDate TEXT,
    dExtoDate TEXT
);

CREATE INDEX IF NOT EXISTS ix_Canje_Ticket_dCanjDate ON Canje_Ticket (dCanjDate);

-- ---------------------------------------------------------------------
-- Fecha de la ultima sincronizacion que termino bien (yyyy-MM-dd, fecha
-- de la central); una sola fila. Vacia: la proxima sincronizacion trae
-- todos los maestros.
-- ---------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS Sincronizacion (
    dFechSincro TEXT
);

INSERT INTO Sincronizacion (dFechSincro)
SELECT NULL WHERE NOT EXISTS (SELECT 1 FROM Sincronizacion);

-- ---------------------------------------------------------------------
-- Documentos de venta futura que la caja graba en la central: la parte
-- de la caja queda 'P' (pendiente) antes de escribir en la central y
-- pasa a 'C' (completa) cuando la central ya lo tiene. nCodigo con la
-- caja es la clave propia de la caja con la que la central lo guarda
-- (indice unico en la central): reenviarlo no lo duplica.
-- ---------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS GrabacionCentral (
    nCodigo INTEGER NOT NULL PRIMARY KEY,
    cCajaCodi TEXT NOT NULL,
    -- clase de documento: 'FACTURA', ...
    cTipo TEXT NOT NULL,
    -- lo que la central guarda (JSON)
    sContenido TEXT,
    -- texto del ticket, impreso cuando el documento queda completo
    sTicket TEXT,
    nImpresora INTEGER,
    sDescripcion TEXT,
    -- 'P' pendiente, 'C' completo, 'X' rechazado por la central (no se
    -- grabo en ninguna parte)
    cEstado TEXT DEFAULT 'P',
    -- clave de la central (cCodVta de una factura)
    sClaveCentral TEXT,
    dFecha TEXT
);
-- Las sentencias (JSON, con sus valores) que devuelven la parte de la caja
-- a como estaba si la central rechaza el documento pendiente.
ALTER TABLE GrabacionCentral ADD COLUMN sDeshacer TEXT;
-- Las operaciones de venta futura (cOperCode, lista JSON) que la parte de
-- la caja escribio o cambio, o que cambia al completarse: la subida las
-- retiene mientras el documento este pendiente. NULL (grabado por una
-- version anterior): retiene todas.
ALTER TABLE GrabacionCentral ADD COLUMN sOperaciones TEXT;

-- ---------------------------------------------------------------------
-- Anulaciones de documentos: lo que debe llegar a las bases centrales.
-- Se graban en la misma transaccion que la anulacion y se marcan
-- entregadas (cSincroFlag 1) solo despues de que la base central
-- confirmo; volver a entregar una fila no cambia nada alla.
-- ---------------------------------------------------------------------
-- Extorno de los puntos de un documento anulado (base de clientes).
CREATE TABLE IF NOT EXISTS Extorno_Punto (
    cDocTipo TEXT NOT NULL,
    cDocSerie TEXT NOT NULL,
    cDocCodigo INTEGER NOT NULL,
    nTarjNumb TEXT,
    -- local del cliente; vacio: el de cada registro de puntos del documento
    IdLocal INTEGER,
    cCajaCodi TEXT,
    -- cOperCode de la anulacion
    cOperCodeAnula INTEGER,
    -- yyyy-MM-dd HH:mm:ss
    dFecha TEXT,
    -- 0 pendiente, 1 entregado
    cSincroFlag INTEGER DEFAULT 0,
    PRIMARY KEY (cDocTipo, cDocSerie, cDocCodigo)
);

-- Anulacion de los pagos (tabla Pagos de la central) de un documento de
-- pago anulado (PADE, PADV).
CREATE TABLE IF NOT EXISTS Anulacion_Pago (
    cSerieDocPago TEXT NOT NULL,
    NroDocPago INTEGER NOT NULL,
    cCajaCodi TEXT,
    -- cOperCode de la fila de anulacion en OperacionParalela
    cOperCodeAnul INTEGER,
    -- yyyy-MM-dd HH:mm:ss
    dFecha TEXT,
    -- 0 pendiente, 1 entregado
    cSincroFlag INTEGER DEFAULT 0,
    PRIMARY KEY (cSerieDocPago, NroDocPago)
);

-- ---------------------------------------------------------------------
-- Copia local de las unidades de medida de la central (la sincronizacion
-- la mantiene); Producto.cUndSalida apunta a cUndMedid.
-- ---------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS UnidadMedida (
    cUndMedid TEXT NOT NULL PRIMARY KEY,
    vDscUndMd TEXT,
    vDscCrta TEXT,
    dFechCrea TEXT,
    dFechModi TEXT
);

-- ---------------------------------------------------------------------
-- Resumen de cierre de cada Z1: cabecera y una linea por producto. La
-- sincronizacion los envia a la central y marca bFlagSincro.
-- ---------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS CabeceraZ (
    IdZ INTEGER NOT NULL,
    Caja TEXT NOT NULL,
    CantidadTotal REAL,
    MontoTotal REAL,
    -- dia del Z1, yyyy-MM-dd
    Fecha TEXT,
    RangoTKBOL TEXT,
    RangoTKFAC TEXT,
    -- linea impresa "Código Rep. Z1: " + numero de seis digitos
    CodigoRep TEXT,
    -- rangos cubiertos: cOperIdIni < Operacion.cOperID <= cOperIdFin,
    -- cOperIdPIni < OperacionParalela.cOperCode <= cOperIdPFin
    cOperIdIni INTEGER,
    cOperIdFin INTEGER,
    cOperIdPIni INTEGER,
    cOperIdPFin INTEGER,
    bFlagSincro INTEGER DEFAULT 0,
    PRIMARY KEY (IdZ, Caja)
);

CREATE TABLE IF NOT EXISTS DetalleZ (
    IdZ INTEGER NOT NULL,
    Caja TEXT NOT NULL,
    nItem INTEGER NOT NULL,
    CodProd INTEGER,
    DscProd TEXT,
    Cantidad REAL,
    bFlagSincro INTEGER DEFAULT 0,
    PRIMARY KEY (IdZ, Caja, nItem)
);

-- ---------------------------------------------------------------------
-- Detalle Z1 de cada cierre (una fila por caja, dia, almacen, tipo de
-- documento y producto), grabado por el cierre junto con su paso siguiente
-- y entregado despues a la central (TCABECERAZ1 y TDETALLEZ1) bajo su
-- clave de envio: cSincroFlag 0 pendiente, 1 entregado. Cada cierre cuenta
-- desde donde termino el anterior (cOperIdFin, cOperIdPFin incluidos).
-- ---------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS EnvioZ1 (
    nEnvio INTEGER PRIMARY KEY AUTOINCREMENT,
    -- clave de envio (numero al azar): en la central, cCierre = 'Z1:' || clave
    nClaveEnvio INTEGER NOT NULL,
    cCajaCodi TEXT,
    -- yyyy-MM-dd HH:mm:ss
    dFecha TEXT,
    cOperIdIni INTEGER,
    cOperIdFin INTEGER,
    cOperIdPIni INTEGER,
    cOperIdPFin INTEGER,
    cSincroFlag INTEGER DEFAULT 0
);

CREATE TABLE IF NOT EXISTS EnvioZ1Detalle (
    nEnvio INTEGER NOT NULL,
    cCajaCodi TEXT,
    -- dia de las operaciones, yyyy-MM-dd
    dDia TEXT,
    cAlmaCode TEXT,
    cDocTipo TEXT,
    cProdCode TEXT,
    nProdCant REAL,
    nMonto REAL
);

CREATE INDEX IF NOT EXISTS ix_EnvioZ1Detalle_nEnvio ON EnvioZ1Detalle (nEnvio);

-- Las filas que cuenta cada detalle Z1 grabado y aun no entregado, con la
-- clave de envio por la que se cuentan (la de su ticket, la menor de sus
-- filas en Operacion; la de su operacion en una linea de venta futura; vacia
-- en filas de una version anterior) y lo que
-- suman a su grupo: la entrega deja fuera las que la central ya tiene
-- contadas por otro detalle (una base repuesta desde una copia vuelve a
-- cerrar las ventas de la copia). Se borran al marcar entregado el detalle.
CREATE TABLE IF NOT EXISTS EnvioZ1Fila (
    nEnvio INTEGER NOT NULL,
    nClaveEnvio INTEGER,
    cCajaCodi TEXT,
    dDia TEXT,
    cAlmaCode TEXT,
    cDocTipo TEXT,
    cProdCode TEXT,
    nProdCant REAL,
    nMonto REAL
);

CREATE INDEX IF NOT EXISTS ix_EnvioZ1Fila_nEnvio ON EnvioZ1Fila (nEnvio);

-- Lo mismo para cada resumen de cierre (CabeceraZ, por su clave de envio)
-- aun no entregado, como lo grababa una version anterior (una fila por
-- documento y producto): lo que cada fila suma a CantidadTotal (nItems), a
-- MontoTotal (nMonto) y a la linea de su producto en DetalleZ (nCantidad;
-- CodProd vacio si no tiene linea). La caja ya no escribe aqui: las filas
-- de un resumen grabado antes de actualizarla se leen y se borran al
-- entregarlo, como las de CabeceraZContada.
CREATE TABLE IF NOT EXISTS CabeceraZFila (
    nClaveResumen INTEGER NOT NULL,
    nClaveEnvio INTEGER,
    CodProd INTEGER,
    nCantidad REAL,
    nItems REAL,
    nMonto REAL
);

CREATE INDEX IF NOT EXISTS ix_CabeceraZFila_Resumen ON CabeceraZFila (nClaveResumen);

-- Lo mismo en una fila por resumen (src/core/ResumenContado.h): bClaves, las
-- claves de envio de los documentos que cuenta (8 bytes cada una, de menor
-- a mayor); bAportes, lo que suma cada linea (clave de su documento,
-- producto si tiene linea, cantidad, items y monto).
CREATE TABLE IF NOT EXISTS CabeceraZContada (
    nClaveResumen INTEGER PRIMARY KEY,
    bClaves BLOB,
    bAportes BLOB
);

-- La linea impresa "Código Rep. Z: " + numero de seis digitos del Z del
-- cierre del resumen (vacia hasta que el Z se graba): la central guarda con
-- el resumen los numeros de ambos reportes, desde los que sigue una base
-- local repuesta desde una copia.
ALTER TABLE CabeceraZ ADD COLUMN CodigoRepZ TEXT;

-- ---------------------------------------------------------------------
-- Historicos: las operaciones ya enviadas y mas antiguas que los ocho
-- ultimos dias de la caja, con las mismas columnas que sus tablas vivas.
-- Se borran a los tres meses.
-- ---------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS Operacion_Historico (
    cOperID INTEGER,
    cOperCode INTEGER,
    cUserDesc TEXT,
    nTarjNumb TEXT,
    cAlmaCode TEXT,
    cProdCode INTEGER,
    nProdCant REAL,
    nProdPrecUnit REAL,
    nDscto REAL DEFAULT 0,
    nServicio REAL,
    nMontoSoles REAL,
    nMontoDolares REAL,
    nVueltoDolares REAL,
    dOperFech TEXT,
    cOperTipo INTEGER,
    cOperFlagAnula INTEGER DEFAULT 0,
    cOperCodeAnula INTEGER DEFAULT 0,
    cOperFlagAbierto INTEGER DEFAULT 1,
    cEmisor TEXT,
    cDocTipo TEXT,
    cDocSerie TEXT,
    cDocCodigo INTEGER,
    cRuc TEXT,
    cCajaCodi TEXT,
    cTurnoCodi TEXT,
    cFlagSincronizacion TEXT DEFAULT '0',
    IdLocal INTEGER,
    cSupervisor TEXT
);

CREATE INDEX IF NOT EXISTS ix_Operacion_Historico_dOperFech ON Operacion_Historico (dOperFech);

CREATE TABLE IF NOT EXISTS OperacionParalela_Historico (
    cOperCode INTEGER,
    cOperTipo INTEGER,
    dOperFech TEXT,
    nTarjNumb TEXT,
    nMoneda INTEGER,
    nMontoSoles REAL,
    nMontoDolares REAL,
    nEfectivoSoles REAL,
    nVueltoSoles REAL,
    sGlosa TEXT,
    cEstado TEXT,
    cCajaCodi TEXT,
    cFlagSincronizacion TEXT,
    cTurnoCodi TEXT,
    cUserDesc TEXT,
    cOperCodeRela INTEGER,
    nEfectivoDolares REAL,
    nVueltoDolares REAL,
    cDocSerie TEXT,
    cDocCodigo INTEGER,
    cDocTipo TEXT,
    cOperCodeAnul INTEGER DEFAULT 0,
    cOperFlagAbierto INTEGER DEFAULT 1
);

CREATE INDEX IF NOT EXISTS ix_OperacionParalela_Historico_dOperFech ON OperacionParalela_Historico (dOperFech);
CREATE INDEX IF NOT EXISTS ix_OperacionParalela_Historico_Rela ON OperacionParalela_Historico (cOperCodeRela,
    cDocTipo, cEstado, cOperCodeAnul, cFlagSincronizacion, nMontoSoles, sGlosa, cOperCode);

-- ---------------------------------------------------------------------
-- Lo consumido de cada factura de venta futura por sus notas de consumo
-- (cDocTipo '11', sGlosa 'REF. SIST. LOGISTICA') que ya pasaron al
-- historico: el importe en centimos y el numero de las vigentes, y cuantas
-- se enviaron a la central. Lo llevan los disparadores del historico, en la
-- misma transaccion que cada alta, cambio o baja, para que leer lo consumido
-- de una factura no recorra todas sus notas del historico.
-- ---------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS ConsumoHistorico (
    cOperCodeRela INTEGER NOT NULL PRIMARY KEY,
    nCentimos INTEGER NOT NULL DEFAULT 0,
    nNotas INTEGER NOT NULL DEFAULT 0,
    nEnviadas INTEGER NOT NULL DEFAULT 0
);
CREATE TRIGGER IF NOT EXISTS trConsumoHistoricoAlta AFTER INSERT ON OperacionParalela_Historico
WHEN NEW.cDocTipo = '11' AND NEW.sGlosa = 'REF. SIST. LOGISTICA' AND NEW.cOperCodeRela IS NOT NULL
BEGIN INSERT INTO ConsumoHistorico (cOperCodeRela, nCentimos, nNotas, nEnviadas) VALUES (NEW.cOperCodeRela,
    CASE WHEN COALESCE(NEW.cEstado, '1') <> '0' AND COALESCE(NEW.cOperCodeAnul, 0) = 0
         THEN CAST(round(COALESCE(NEW.nMontoSoles, 0) * 100) AS INTEGER) ELSE 0 END,
    CASE WHEN COALESCE(NEW.cEstado, '1') <> '0' AND COALESCE(NEW.cOperCodeAnul, 0) = 0 THEN 1 ELSE 0 END,
    CASE WHEN NEW.cFlagSincronizacion = '1' THEN 1 ELSE 0 END)
    ON CONFLICT (cOperCodeRela) DO UPDATE SET nCentimos = nCentimos + excluded.nCentimos,
    nNotas = nNotas + excluded.nNotas, nEnviadas = nEnviadas + excluded.nEnviadas; END;
CREATE TRIGGER IF NOT EXISTS trConsumoHistoricoBaja AFTER DELETE ON OperacionParalela_Historico
WHEN OLD.cDocTipo = '11' AND OLD.sGlosa = 'REF. SIST. LOGISTICA' AND OLD.cOperCodeRela IS NOT NULL
BEGIN UPDATE ConsumoHistorico SET
    nCentimos = nCentimos - CASE WHEN COALESCE(OLD.cEstado, '1') <> '0' AND COALESCE(OLD.cOperCodeAnul, 0) = 0
         THEN CAST(round(COALESCE(OLD.nMontoSoles, 0) * 100) AS INTEGER) ELSE 0 END,
    nNotas = nNotas - CASE WHEN COALESCE(OLD.cEstado, '1') <> '0' AND COALESCE(OLD.cOperCodeAnul, 0) = 0 THEN 1 ELSE 0 END,
    nEnviadas = nEnviadas - CASE WHEN OLD.cFlagSincronizacion = '1' THEN 1 ELSE 0 END
    WHERE cOperCodeRela = OLD.cOperCodeRela; END;
-- Un cambio: lo que la fila contaba antes sale, lo que cuenta ahora entra.
CREATE TRIGGER IF NOT EXISTS trConsumoHistoricoCambioSale AFTER UPDATE ON OperacionParalela_Historico
WHEN OLD.cDocTipo = '11' AND OLD.sGlosa = 'REF. SIST. LOGISTICA' AND OLD.cOperCodeRela IS NOT NULL
BEGIN UPDATE ConsumoHistorico SET
    nCentimos = nCentimos - CASE WHEN COALESCE(OLD.cEstado, '1') <> '0' AND COALESCE(OLD.cOperCodeAnul, 0) = 0
         THEN CAST(round(COALESCE(OLD.nMontoSoles, 0) * 100) AS INTEGER) ELSE 0 END,
    nNotas = nNotas - CASE WHEN COALESCE(OLD.cEstado, '1') <> '0' AND COALESCE(OLD.cOperCodeAnul, 0) = 0 THEN 1 ELSE 0 END,
    nEnviadas = nEnviadas - CASE WHEN OLD.cFlagSincronizacion = '1' THEN 1 ELSE 0 END
    WHERE cOperCodeRela = OLD.cOperCodeRela; END;
CREATE TRIGGER IF NOT EXISTS trConsumoHistoricoCambioEntra AFTER UPDATE ON OperacionParalela_Historico
WHEN NEW.cDocTipo = '11' AND NEW.sGlosa = 'REF. SIST. LOGISTICA' AND NEW.cOperCodeRela IS NOT NULL
BEGIN INSERT INTO ConsumoHistorico (cOperCodeRela, nCentimos, nNotas, nEnviadas) VALUES (NEW.cOperCodeRela,
    CASE WHEN COALESCE(NEW.cEstado, '1') <> '0' AND COALESCE(NEW.cOperCodeAnul, 0) = 0
         THEN CAST(round(COALESCE(NEW.nMontoSoles, 0) * 100) AS INTEGER) ELSE 0 END,
    CASE WHEN COALESCE(NEW.cEstado, '1') <> '0' AND COALESCE(NEW.cOperCodeAnul, 0) = 0 THEN 1 ELSE 0 END,
    CASE WHEN NEW.cFlagSincronizacion = '1' THEN 1 ELSE 0 END)
    ON CONFLICT (cOperCodeRela) DO UPDATE SET nCentimos = nCentimos + excluded.nCentimos,
    nNotas = nNotas + excluded.nNotas, nEnviadas = nEnviadas + excluded.nEnviadas; END;
-- Las notas que el historico ya tenia antes de esta tabla (una sola vez:
-- despues la llevan los disparadores).
INSERT OR IGNORE INTO ConsumoHistorico (cOperCodeRela, nCentimos, nNotas, nEnviadas)
SELECT cOperCodeRela,
    SUM(CASE WHEN COALESCE(cEstado, '1') <> '0' AND COALESCE(cOperCodeAnul, 0) = 0
             THEN CAST(round(COALESCE(nMontoSoles, 0) * 100) AS INTEGER) ELSE 0 END),
    SUM(CASE WHEN COALESCE(cEstado, '1') <> '0' AND COALESCE(cOperCodeAnul, 0) = 0 THEN 1 ELSE 0 END),
    SUM(CASE WHEN cFlagSincronizacion = '1' THEN 1 ELSE 0 END)
FROM OperacionParalela_Historico WHERE cDocTipo = '11' AND sGlosa = 'REF. SIST. LOGISTICA'
    AND cOperCodeRela IS NOT NULL GROUP BY cOperCodeRela;

CREATE TABLE IF NOT EXISTS OperacionParalelaProductoHist (
    cAlmaCode TEXT,
    cOperCode INTEGER,
    cProdCode INTEGER,
    nProdCant REAL,
    nProdPrecUnit REAL,
    nDscto REAL,
    nServicio REAL,
    cSupervisor TEXT,
    nItem INTEGER
);

CREATE INDEX IF NOT EXISTS ix_OperacionParalelaProductoHist_cOperCode ON OperacionParalelaProductoHist (cOperCode);

-- ---------------------------------------------------------------------
-- Ultimo ticket grabado de cada caja registradora (RAPIDA), guardado en la
-- misma transaccion que su venta para poder imprimirlo de nuevo
-- ---------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS UltimoTicket (
    cRegistro TEXT NOT NULL PRIMARY KEY,
    cOperCode INTEGER,
    sTexto TEXT
);

-- ---------------------------------------------------------------------
-- Clave de envio: lo que la caja entrega a una base central lleva un numero
-- al azar de 64 bits que le da al grabarlo (un disparador, en la misma
-- sentencia que lo inserta). Con el codigo de la caja es su clave alla: una
-- entrega repetida no duplica nada, y una base local repuesta desde una
-- copia, que repite sus contadores, no repite esta clave. Las filas de una
-- version anterior reciben la suya al enviarse. Las tablas historicas
-- tienen la columna en el mismo lugar que sus tablas vivas.
-- ---------------------------------------------------------------------
ALTER TABLE Operacion ADD COLUMN nClaveEnvio INTEGER;
ALTER TABLE Operacion_Historico ADD COLUMN nClaveEnvio INTEGER;
ALTER TABLE OperacionParalela ADD COLUMN nClaveEnvio INTEGER;
ALTER TABLE OperacionParalela_Historico ADD COLUMN nClaveEnvio INTEGER;
ALTER TABLE CabeceraZ ADD COLUMN nClaveEnvio INTEGER;
ALTER TABLE Acumulacion_Punto ADD COLUMN nClaveEnvio INTEGER;
CREATE TRIGGER IF NOT EXISTS trOperacionClave AFTER INSERT ON Operacion WHEN NEW.nClaveEnvio IS NULL BEGIN UPDATE Operacion SET nClaveEnvio = random() WHERE cOperID = NEW.cOperID; END;
CREATE TRIGGER IF NOT EXISTS trOperacionParalelaClave AFTER INSERT ON OperacionParalela WHEN NEW.nClaveEnvio IS NULL BEGIN UPDATE OperacionParalela SET nClaveEnvio = random() WHERE cOperCode = NEW.cOperCode; END;
CREATE TRIGGER IF NOT EXISTS trCabeceraZClave AFTER INSERT ON CabeceraZ WHEN NEW.nClaveEnvio IS NULL BEGIN UPDATE CabeceraZ SET nClaveEnvio = random() WHERE rowid = NEW.rowid; END;
CREATE TRIGGER IF NOT EXISTS trAcumulacionPuntoClave AFTER INSERT ON Acumulacion_Punto WHEN NEW.nClaveEnvio IS NULL BEGIN UPDATE Acumulacion_Punto SET nClaveEnvio = random() WHERE nAcumLocal = NEW.nAcumLocal; END;
-- Lo que falta entregar, que cada sincronizacion busca: solo esas filas
-- (las de pago, cProdCode 0, no se envian nunca).
CREATE INDEX IF NOT EXISTS ix_Operacion_PorEnviar ON Operacion (cOperCode, cOperID) WHERE COALESCE(cFlagSincronizacion, '0') <> '1' AND cProdCode <> 0;
CREATE INDEX IF NOT EXISTS ix_OperacionParalela_PorEnviar ON OperacionParalela (cOperCode) WHERE COALESCE(cFlagSincronizacion, '0') <> '1';

-- ---------------------------------------------------------------------
-- El IGV (porcentaje: 18) con que se vendio cada linea de una venta: su
-- reimpresion la rehace como se imprimio aunque la tasa cambie despues.
-- Vacio en las filas grabadas antes de guardarlo. La historica lo tiene en
-- el mismo lugar.
-- ---------------------------------------------------------------------
ALTER TABLE Operacion ADD COLUMN nIGV REAL;
ALTER TABLE Operacion_Historico ADD COLUMN nIGV REAL;

-- ---------------------------------------------------------------------
-- Operaciones de venta futura que un reenvio del dia entrego a la central
-- cuando aun podian cambiar aqui (abiertas o por entregar), por su clave de
-- envio; se anotan antes de que la central confirme el reenvio. Si la caja
-- las anula o las quita despues, la siguiente subida las quita tambien de la
-- central; una vez entregadas por la subida, ya no se vigilan.
-- ---------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS ReenvioParalela (nClaveEnvio INTEGER NOT NULL PRIMARY KEY);

-- ---------------------------------------------------------------------
-- La caja a la que pertenece esta base de datos (una fila): el inicio la
-- compara con la caja de TXK.cfg y con la que llevan sus propias filas, y
-- no usa la base de datos de otra caja. Una base de una version anterior
-- la recibe una vez, de TXK.cfg, si nada en ella dice otra caja. Una caja
-- cambiada a proposito (clave CajaAnterior de TXK.cfg) anota la caja que
-- fue y las mayores claves de sus filas de entonces (cOperID de Operacion,
-- cOperCode de OperacionParalela, nCodigo de GrabacionCentral, IdZ de
-- CabeceraZ): las filas hasta ellas son de la caja anterior.
-- ---------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS CajaArchivo (
    cCajaCodi TEXT NOT NULL,
    cCajaAnterior TEXT,
    nOperID INTEGER DEFAULT 0,
    nParalela INTEGER DEFAULT 0,
    nDocumento INTEGER DEFAULT 0,
    nIdZ INTEGER DEFAULT 0,
    -- yyyy-MM-dd HH:mm:ss
    dFecha TEXT
);

-- Lo que la central tiene de una caja y esta base de datos no (una copia
-- repuesta, anterior al ultimo trabajo de la caja), aceptado por un
-- supervisor al iniciar: hasta que clave de la caja en cada tabla de la
-- central (cOperIdCaja de Operacion, cOperCode de OperacionParalela, la
-- clave local de Pagos, Venta01 y AnulacionCtaCte, IdZ de CabeceraZ). Vacias
-- tras cambiar de caja: el primer inicio las toma de la central.
CREATE TABLE IF NOT EXISTS TestigoCentral (
    cCajaCodi TEXT NOT NULL PRIMARY KEY,
    nOperID INTEGER,
    nParalela INTEGER,
    nDocumento INTEGER,
    nIdZ INTEGER,
    cSupervisor TEXT,
    -- yyyy-MM-dd HH:mm:ss
    dFecha TEXT
);

-- ---------------------------------------------------------------------
-- Estadisticas fijas del planificador de consultas para las operaciones:
-- sin ellas SQLite supone que una igualdad sobre cualquier indice deja
-- pocas filas y, para los reportes de un dia o de un turno, prefiere un
-- indice del tipo de operacion o de documento (que dejan casi toda la
-- historia) al de la fecha o al de las filas abiertas. Describen una caja
-- tipica (filas por valor de cada indice: pocos tipos de documento, unas
-- pocas series, numeros casi unicos; casi todas las filas tienen
-- cOperCodeAnula 0 y ya se enviaron a la central). Cada indice de estas
-- tablas tiene aqui su fila: a uno sin ella SQLite le supone unas pocas
-- filas por valor y lo prefiere al de la fecha. Se escriben cada vez que
-- se aplica el esquema, solo donde faltan o difieren (una base que ya las
-- tiene no se escribe: el inicio no espera al disco), y se cargan al abrir
-- la base (el ANALYZE final las recarga en esta conexion). La lista esta
-- una sola vez, en una vista temporal de la conexion que aplica el esquema.
-- ---------------------------------------------------------------------
ANALYZE sqlite_master;
DROP VIEW IF EXISTS temp.EstadisticasFijas;
CREATE TEMP VIEW EstadisticasFijas (tbl, idx, stat) AS VALUES
    ('Operacion', 'ix_Operacion_cOperCode', '100000 3'),
    ('Operacion', 'ix_Operacion_Documento', '100000 20000 3'),
    ('Operacion', 'ix_Operacion_Serie', '100000 20000 10000 3'),
    ('Operacion', 'ix_Operacion_cOperTipo', '100000 20000'),
    ('Operacion', 'ix_Operacion_Abierto', '100000 50000'),
    ('Operacion', 'ix_Operacion_dOperFech', '100000 2'),
    ('Operacion', 'ix_Operacion_cOperCodeAnula', '100000 20000'),
    ('Operacion', 'ix_Operacion_PorEnviar', '100 3 1'),
    ('OperacionParalela', 'ix_OperacionParalela_Documento', '10000 2000 2'),
    ('OperacionParalela', 'ix_OperacionParalela_Serie', '10000 2000 1000 2'),
    ('OperacionParalela', 'ix_OperacionParalela_Tipo', '10000 2000 1000'),
    ('OperacionParalela', 'ix_OperacionParalela_Abierto', '10000 5000'),
    ('OperacionParalela', 'ix_OperacionParalela_dOperFech', '10000 2'),
    ('OperacionParalela', 'ix_OperacionParalela_Rela', '10000 10 5 5 5 5 2 1 1'),
    ('OperacionParalela', 'ix_OperacionParalela_PorEnviar', '10 1');
DELETE FROM sqlite_stat1 WHERE tbl IN (SELECT tbl FROM temp.EstadisticasFijas)
    AND (idx IS NULL OR (tbl, idx, stat) NOT IN (SELECT tbl, idx, stat FROM temp.EstadisticasFijas));
INSERT INTO sqlite_stat1 (tbl, idx, stat)
    SELECT tbl, idx, stat FROM temp.EstadisticasFijas
    WHERE (tbl, idx, stat) NOT IN (SELECT tbl, idx, stat FROM sqlite_stat1);
DROP VIEW temp.EstadisticasFijas;
ANALYZE sqlite_master;

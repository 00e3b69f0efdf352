-- Report output: printable reports and their output settings.
--
-- Every table gets a generator GEN_<table> and a BEFORE INSERT trigger that takes
-- the key from it when the insert leaves the key NULL or 0. Tables whose keys the
-- program fetches from a *_NEXTNUMMER procedure use the same generator, so the
-- two sources never hand out the same number.

/* One row per printable report; inserted with NUMMER 0. */
CREATE TABLE REPORTOBJEKTE (
    NUMMER                   INTEGER NOT NULL,
    REPORTDATEI              VARCHAR(40),
    REPORT                   VARCHAR(60),
    REPORTNAME               VARCHAR(60),
    PDFSPEICHERN             CHAR(1),
    REPORTPARAMETER          BLOB SUB_TYPE TEXT,
    KUNDENNUMMER             INTEGER,
    REPORTKENNUNG            VARCHAR(5),
    ARCHIVPFAD               BLOB SUB_TYPE TEXT,
    BEREICH                  VARCHAR(50),
    DATEIPFAD                VARCHAR(250),
    DOKUMENTE_TYP_KLASSE     VARCHAR(20),
    DMS_DOKUMENT_ERZEUGEN    CHAR(1),
    EXTERNE_DOKUMENTE        CHAR(1),
    MIT_DECKBLATT_DRUCKEN    CHAR(1),
    REPORTGRUPPE             VARCHAR(50),
    REPORTUNTERGRUPPE        VARCHAR(50),
    CONSTRAINT PK_REPORTOBJEKTE PRIMARY KEY (NUMMER)
);
CREATE SEQUENCE GEN_REPORTOBJEKTE;

/* Output settings of a report for a user, a group or everybody; inserted with NUMMER 0. */
CREATE TABLE REPORTLISTE (
    NUMMER                   INTEGER NOT NULL,
    AKTIV                    CHAR(1),
    USERGRUPPE               VARCHAR(50),
    USERNAME                 VARCHAR(40),
    REPORT                   VARCHAR(60),
    REPORTDATEI              VARCHAR(40),
    REPORTNAME               VARCHAR(60),
    DRUCKERINDEX             INTEGER,
    DRUCKERSCHACHT           VARCHAR(100),
    ANZAHLKOPIEN             INTEGER,
    DATEINAMEVORGABE         VARCHAR(60),
    EXPORTVERZEICHNIS        VARCHAR(100),
    EXPORTFORMAT             VARCHAR(5),
    EMAILEMPFAENGER          VARCHAR(100),
    ANZEIGEART               VARCHAR(20),
    AUTOAUSWAHL              CHAR(1),
    FAXNR                    VARCHAR(30),
    FAXEMPFNAME              VARCHAR(50),
    FAXBETREFF               VARCHAR(100),
    EMAILBETREFF             VARCHAR(150),
    EMAILTEXT                BLOB SUB_TYPE TEXT,
    OFFLINEDS                CHAR(1),
    DRUCKERNAME              VARCHAR(250),
    REPORTOBJEKTNR           INTEGER,
    CONSTRAINT PK_REPORTLISTE PRIMARY KEY (NUMMER)
);
CREATE SEQUENCE GEN_REPORTLISTE;
CREATE INDEX IX_REPORTLISTE_REPORTOBJEKTNR ON REPORTLISTE (REPORTOBJEKTNR);

SET TERM ^ ;

CREATE TRIGGER REPORTOBJEKTE_BI_NUMMER FOR REPORTOBJEKTE
ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
    IF (NEW.NUMMER IS NULL OR NEW.NUMMER = 0) THEN
        NEW.NUMMER = NEXT VALUE FOR GEN_REPORTOBJEKTE;
END^

CREATE TRIGGER REPORTLISTE_BI_NUMMER FOR REPORTLISTE
ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
    IF (NEW.NUMMER IS NULL OR NEW.NUMMER = 0) THEN
        NEW.NUMMER = NEXT VALUE FOR GEN_REPORTLISTE;
END^

SET TERM ; ^

COMMIT;

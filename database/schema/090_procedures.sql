-- Stored procedures the program calls for lists, counters and lookups, and the
-- combined list of actions and reactions (a view).

SET TERM ^ ;

/* Deputy of a user at a point in time.
   A deputy period covers whole days: from the start of VONDATUM's day to the end of
   BISDATUM's day; a missing bound leaves that side open. Periods may overlap (nothing
   prevents it), but callers use the result as a scalar subquery, so at most one row
   is returned: the period that started last. Rows with NUMMER <= 0 are not listed
   anywhere and do not count. */
CREATE PROCEDURE USER_GETVERTRETER (
    CUSERNAME VARCHAR(40),
    DZEITPUNKT TIMESTAMP)
RETURNS (
    CVERTRETER VARCHAR(40))
AS
BEGIN
    FOR SELECT FIRST 1 V.VERTRETERNAME
        FROM USERVERTRETUNG V
        WHERE V.USERNAME = :CUSERNAME
          AND V.NUMMER > 0
          AND (V.VONDATUM IS NULL OR :DZEITPUNKT >= CAST(V.VONDATUM AS DATE))
          AND (V.BISDATUM IS NULL OR :DZEITPUNKT < DATEADD(1 DAY TO CAST(V.BISDATUM AS DATE)))
        ORDER BY V.VONDATUM DESC NULLS LAST, V.NUMMER DESC
        INTO :CVERTRETER
    DO
        SUSPEND;
END^

/* Task counters of a user for the main window, polled on every timer tick of every
   client, so they read only what can be counted: the open tasks (ERLEDIGT = 'N') and
   the unseen ones, each through its index, never the done history.
   The tasks of a user are the same as in the task list: those addressed to the user and
   those of users whom the user deputises for at the date of the task (USER_GETVERTRETER).
     IANZNEU         tasks not yet seen (GESEHEN = 'N'), as in the list of new tasks
     IANZUNERLEDIGT  open tasks dated up to DBISDATUMZEITUNERLEDIGT
     IANZERINNERN    open tasks with reminder (ERINNERN = 'J') dated up to DBISDATUMZEITERINNERN
     IANZGESAMT      only tells the caller that something changed: a checksum over the
                     key and the scalar columns of the open and the unseen tasks, so a new
                     task, an edit, a completion or a deletion of such a task is noticed
                     (a plain count would miss an add plus a delete); always in
                     0 .. 2147483646. Text blobs are left out. */
CREATE PROCEDURE AUFGABEN_GETSUMMEN (
    CUSERNAME VARCHAR(40),
    DBISDATUMZEITUNERLEDIGT TIMESTAMP,
    DBISDATUMZEITERINNERN TIMESTAMP)
RETURNS (
    IANZGESAMT INTEGER,
    IANZNEU INTEGER,
    IANZUNERLEDIGT INTEGER,
    IANZERINNERN INTEGER)
AS
    DECLARE VARIABLE EMPFAENGER VARCHAR(40);
    DECLARE VARIABLE NEU INTEGER;
    DECLARE VARIABLE UNERLEDIGT INTEGER;
    DECLARE VARIABLE ERINNERN INTEGER;
    DECLARE VARIABLE SUMME BIGINT;
    DECLARE VARIABLE PRUEFSUMME BIGINT = 0;
BEGIN
    IANZNEU = 0;
    IANZUNERLEDIGT = 0;
    IANZERINNERN = 0;

    /* The user himself, then every user he is entered as deputy for. */
    FOR SELECT CAST(:CUSERNAME AS VARCHAR(40)) FROM RDB$DATABASE
        UNION
        SELECT V.USERNAME FROM USERVERTRETUNG V
        WHERE V.VERTRETERNAME = :CUSERNAME AND V.NUMMER > 0
        INTO :EMPFAENGER
    DO
    BEGIN
        /* Open tasks, through (EMPFAENGER, ERLEDIGT, TERMIN). */
        SELECT
            COUNT(CASE WHEN A.GESEHEN = 'N' THEN 1 END),
            COUNT(CASE WHEN A.TERMIN <= :DBISDATUMZEITUNERLEDIGT THEN 1 END),
            COUNT(CASE WHEN A.ERINNERN = 'J' AND A.TERMIN <= :DBISDATUMZEITERINNERN THEN 1 END),
            SUM(MOD(HASH(A.NUMMER
                || '|' || COALESCE(A.EMPFAENGER, '')
                || '|' || COALESCE(A.ABSENDER, '')
                || '|' || COALESCE(CAST(A.TERMIN AS VARCHAR(30)), '')
                || '|' || COALESCE(CAST(A.DAUER AS VARCHAR(30)), '')
                || '|' || COALESCE(A.ART, '')
                || '|' || COALESCE(CAST(A.BETREFF_KZ AS VARCHAR(11)), '')
                || '|' || COALESCE(A.BETREFF_TEXT, '')
                || '|' || COALESCE(CAST(A.AUFGABE_KZ AS VARCHAR(11)), '')
                || '|' || COALESCE(A.GESEHEN, '')
                || '|' || COALESCE(A.ERINNERN, '')
                || '|' || COALESCE(CAST(A.ADRESSNR AS VARCHAR(11)), '')
                || '|' || COALESCE(CAST(A.VERTNR AS VARCHAR(11)), '')), 1000000007))
        FROM AUFGABEN A
        WHERE A.EMPFAENGER = :EMPFAENGER
          AND A.ERLEDIGT = 'N'
          AND (:EMPFAENGER = :CUSERNAME
               OR EXISTS (SELECT 1 FROM USER_GETVERTRETER(A.EMPFAENGER, A.TERMIN) G
                          WHERE G.CVERTRETER = :CUSERNAME))
        INTO :NEU, :UNERLEDIGT, :ERINNERN, :SUMME;

        IANZNEU = IANZNEU + NEU;
        IANZUNERLEDIGT = IANZUNERLEDIGT + UNERLEDIGT;
        IANZERINNERN = IANZERINNERN + ERINNERN;
        PRUEFSUMME = PRUEFSUMME + COALESCE(SUMME, 0);

        /* Unseen tasks that are not open, through (EMPFAENGER, GESEHEN). */
        SELECT
            COUNT(*),
            SUM(MOD(HASH(A.NUMMER
                || '|' || COALESCE(A.ERLEDIGT, '')
                || '|' || COALESCE(CAST(A.TERMIN AS VARCHAR(30)), '')), 1000000007))
        FROM AUFGABEN A
        WHERE A.EMPFAENGER = :EMPFAENGER
          AND A.GESEHEN = 'N'
          AND A.ERLEDIGT IS DISTINCT FROM 'N'
          AND (:EMPFAENGER = :CUSERNAME
               OR EXISTS (SELECT 1 FROM USER_GETVERTRETER(A.EMPFAENGER, A.TERMIN) G
                          WHERE G.CVERTRETER = :CUSERNAME))
        INTO :NEU, :SUMME;

        IANZNEU = IANZNEU + NEU;
        PRUEFSUMME = PRUEFSUMME + COALESCE(SUMME, 0);
    END

    /* A count that moves also changes the result when the sums happen to agree. */
    PRUEFSUMME = PRUEFSUMME + IANZNEU * 7 + IANZUNERLEDIGT * 131 + IANZERINNERN * 8191;
    IANZGESAMT = MOD(ABS(PRUEFSUMME), 2147483647);
    SUSPEND;
END^

/* Caller recognition: address, firm and contact person of a calling number.
   No caller-ID source is connected, so nothing is looked up yet: the procedure
   returns NULL for all three numbers. */
CREATE PROCEDURE GET_TEL (
    CALLEDNR VARCHAR(40))
RETURNS (
    IADRESSNR INTEGER,
    IVERTNR INTEGER,
    IASPNR INTEGER)
AS
BEGIN
    EXIT;
END^

SET TERM ; ^

COMMIT;

/* Actions and reactions as one list: one row per AKTION and per REAKTION with the
   names of the linked address, firm, type, project and rating. Callers restrict and
   order the rows with WHERE and ORDER BY on the output columns. A view rather than a
   selectable procedure: the engine pushes a caller's condition (IADRESSNR = n,
   IVERTNR = n) into both branches and reads them through the address and firm
   indexes, where a procedure would produce every action and reaction first. The kind
   is cast to VARCHAR: as plain literals of a union both would become CHAR(8), and
   "Aktion" would reach the program blank-padded. */
CREATE VIEW GET_AKTREA_ZUSAMMEN (
    INUMMER, IADRESSNR, IVERTNR, CADRESSNAME, CVERTFIRMNAME, CAKTREA,
    CTHEMA, CTEXT, DDATUM, IARTNR, CARTBEZ, CDATEI,
    IPROJEKT, CPROJEKTBEZ, CANTWORT, IWERTUNGNR, CWERTUNGTEXT, FKOSTEN,
    CADRESSASPNAME, CVERTASPNAME, CUSERNAME)
AS
SELECT A.NUMMER, A.ADRESSNR, A.VERTNR, AD.NAME, V.NAME, CAST('Aktion' AS VARCHAR(10)),
       A.THEMA, A.TEXT, A.DATUM, A.AKTARTNR, T.BEZEICH, A.DATEI,
       A.PROJEKT, P.BEZEICH, A.ANTWORT, A.WERTUNGNR, W.TEXT, A.KOSTEN,
       A.ADRESSASPNAME, A.VERTASPNAME, A.USERNAME
FROM AKTION A
LEFT JOIN ADRESS AD ON AD.NUMMER = A.ADRESSNR
LEFT JOIN VERTFIRM V ON V.NUMMER = A.VERTNR
LEFT JOIN AKTART T ON T.NUMMER = A.AKTARTNR
LEFT JOIN PROJEKT P ON P.NUMMER = A.PROJEKT
LEFT JOIN WERTUNG W ON W.NUMMER = A.WERTUNGNR
UNION ALL
SELECT R.NUMMER, R.ADRESSNR, R.VERTNR, AD.NAME, V.NAME, CAST('Reaktion' AS VARCHAR(10)),
       R.THEMA, R.TEXT, R.DATUM, R.REAARTNR, T.BEZEICH, R.DATEI,
       R.PROJEKT, P.BEZEICH, R.ANTWORT, R.WERTUNGNR, W.TEXT, R.KOSTEN,
       R.ADRESSASPNAME, R.VERTASPNAME, R.USERNAME
FROM REAKTION R
LEFT JOIN ADRESS AD ON AD.NUMMER = R.ADRESSNR
LEFT JOIN VERTFIRM V ON V.NUMMER = R.VERTNR
LEFT JOIN REART T ON T.NUMMER = R.REAARTNR
LEFT JOIN PROJEKT P ON P.NUMMER = R.PROJEKT
LEFT JOIN WERTUNG W ON W.NUMMER = R.WERTUNGNR;

COMMIT;

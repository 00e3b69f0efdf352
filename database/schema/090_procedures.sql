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
   A deputy's share is read per deputy period, as a range of that user's open tasks; a
   task counts in the period USER_GETVERTRETER would choose for its date (the one that
   started last), so overlapping periods neither count it twice nor for the wrong deputy.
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
    DECLARE VARIABLE VNR INTEGER;
    DECLARE VARIABLE VVON TIMESTAMP;
    DECLARE VARIABLE AB TIMESTAMP;
    DECLARE VARIABLE BIS TIMESTAMP;
    DECLARE VARIABLE NEU INTEGER;
    DECLARE VARIABLE UNERLEDIGT INTEGER;
    DECLARE VARIABLE ERINNERN INTEGER;
    DECLARE VARIABLE SUMME BIGINT;
    DECLARE VARIABLE PRUEFSUMME BIGINT = 0;
BEGIN
    IANZNEU = 0;
    IANZUNERLEDIGT = 0;
    IANZERINNERN = 0;

    /* The user himself (VNR 0, no period), then each period in which he deputises. */
    FOR SELECT 0, CAST(:CUSERNAME AS VARCHAR(40)), CAST(NULL AS TIMESTAMP),
               CAST('1900-01-01' AS TIMESTAMP), CAST('9999-12-31' AS TIMESTAMP)
        FROM RDB$DATABASE
        UNION ALL
        SELECT V.NUMMER, V.USERNAME, V.VONDATUM,
               COALESCE(CAST(CAST(V.VONDATUM AS DATE) AS TIMESTAMP), CAST('1900-01-01' AS TIMESTAMP)),
               COALESCE(CAST(DATEADD(1 DAY TO CAST(V.BISDATUM AS DATE)) AS TIMESTAMP), CAST('9999-12-31' AS TIMESTAMP))
        FROM USERVERTRETUNG V
        WHERE V.VERTRETERNAME = :CUSERNAME AND V.NUMMER > 0
          AND V.USERNAME IS DISTINCT FROM :CUSERNAME
        INTO :VNR, :EMPFAENGER, :VVON, :AB, :BIS
    DO
    BEGIN
        /* Open tasks in the period through (EMPFAENGER, ERLEDIGT, TERMIN), the user's own
           open tasks without a date, and unseen tasks that are not open through
           (EMPFAENGER, GESEHEN); a deputy's share only where his period is the one chosen. */
        SELECT
            COUNT(CASE WHEN T.GESEHEN = 'N' THEN 1 END),
            COUNT(CASE WHEN T.ERLEDIGT = 'N' AND T.TERMIN <= :DBISDATUMZEITUNERLEDIGT THEN 1 END),
            COUNT(CASE WHEN T.ERLEDIGT = 'N' AND T.ERINNERN = 'J' AND T.TERMIN <= :DBISDATUMZEITERINNERN THEN 1 END),
            /* Numbers mixed arithmetically and one hash over the texts: much cheaper
               per row than one text of all columns. */
            SUM(MOD(T.NUMMER * 1000003
                + COALESCE(DATEDIFF(MINUTE FROM TIMESTAMP '2000-01-01 00:00' TO T.TERMIN), -1) * 7919
                + COALESCE(CAST(T.DAUER * 100 AS BIGINT), -1) * 104729
                + COALESCE(T.BETREFF_KZ, -1) * 31 + COALESCE(T.AUFGABE_KZ, -1) * 37
                + COALESCE(T.ADRESSNR, -1) * 41 + COALESCE(T.VERTNR, -1) * 43
                + HASH(COALESCE(T.ABSENDER, '') || '|' || COALESCE(T.ART, '') || '|' || COALESCE(T.BETREFF_TEXT, '')
                       || '|' || COALESCE(T.ERLEDIGT, '') || COALESCE(T.GESEHEN, '') || COALESCE(T.ERINNERN, '')),
                1000000007))
        FROM (
            SELECT A.NUMMER, A.ABSENDER, A.TERMIN, A.DAUER, A.ART, A.BETREFF_KZ, A.BETREFF_TEXT,
                   A.AUFGABE_KZ, A.ERLEDIGT, A.GESEHEN, A.ERINNERN, A.ADRESSNR, A.VERTNR
            FROM AUFGABEN A
            WHERE A.EMPFAENGER = :EMPFAENGER AND A.ERLEDIGT = 'N' AND A.TERMIN >= :AB AND A.TERMIN < :BIS
            UNION ALL
            SELECT A.NUMMER, A.ABSENDER, A.TERMIN, A.DAUER, A.ART, A.BETREFF_KZ, A.BETREFF_TEXT,
                   A.AUFGABE_KZ, A.ERLEDIGT, A.GESEHEN, A.ERINNERN, A.ADRESSNR, A.VERTNR
            FROM AUFGABEN A
            WHERE :VNR = 0 AND A.EMPFAENGER = :EMPFAENGER AND A.ERLEDIGT = 'N' AND A.TERMIN IS NULL
            UNION ALL
            SELECT A.NUMMER, A.ABSENDER, A.TERMIN, A.DAUER, A.ART, A.BETREFF_KZ, A.BETREFF_TEXT,
                   A.AUFGABE_KZ, A.ERLEDIGT, A.GESEHEN, A.ERINNERN, A.ADRESSNR, A.VERTNR
            FROM AUFGABEN A
            WHERE A.EMPFAENGER = :EMPFAENGER AND A.GESEHEN = 'N' AND A.ERLEDIGT IS DISTINCT FROM 'N'
              AND (:VNR = 0 OR (A.TERMIN >= :AB AND A.TERMIN < :BIS))
        ) T
        WHERE :VNR = 0
           OR NOT EXISTS (SELECT 1 FROM USERVERTRETUNG V2
                  WHERE V2.USERNAME = :EMPFAENGER AND V2.NUMMER > 0 AND V2.NUMMER <> :VNR
                    AND (V2.VONDATUM IS NULL OR T.TERMIN >= CAST(V2.VONDATUM AS DATE))
                    AND (V2.BISDATUM IS NULL OR T.TERMIN < DATEADD(1 DAY TO CAST(V2.BISDATUM AS DATE)))
                    AND (V2.VONDATUM > :VVON
                         OR (:VVON IS NULL AND V2.VONDATUM IS NOT NULL)
                         OR (V2.VONDATUM IS NOT DISTINCT FROM :VVON AND V2.NUMMER > :VNR)))
        INTO :NEU, :UNERLEDIGT, :ERINNERN, :SUMME;

        IANZNEU = IANZNEU + NEU;
        IANZUNERLEDIGT = IANZUNERLEDIGT + UNERLEDIGT;
        IANZERINNERN = IANZERINNERN + ERINNERN;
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

-- Event occurrences and their delivery.
--
-- A row in EREIGNISSE_IB is an event for one user. Once it is committed, the program
-- of that user learns of it through a database event named after the upper-cased
-- login name (SYSTEM.TIMEREVENT = 0) or, when the programs poll instead
-- (TIMEREVENT > 0), through a row in EVENT_NACHRICHTEN.

SET TERM ^ ;

/* Recipients are stored upper-cased; the program looks them up that way. */
CREATE TRIGGER EREIGNISSE_IB_BI_USERNAME FOR EREIGNISSE_IB
ACTIVE BEFORE INSERT POSITION 1 AS
BEGIN
    NEW.USERNAME = UPPER(NEW.USERNAME);
END^

CREATE TRIGGER EREIGNISSE_IB_AI_MELDEN FOR EREIGNISSE_IB
ACTIVE AFTER INSERT POSITION 0 AS
BEGIN
    /* An event without a user reaches nobody: no program reads its row. */
    IF (COALESCE(NEW.USERNAME, '') <> '') THEN
    BEGIN
        /* Posted as the bytes of its text: in UTF8, as the programs
           register it, so that names with umlauts arrive too. */
        POST_EVENT CAST(UPPER(NEW.USERNAME) AS VARCHAR(40) CHARACTER SET UTF8);

        IF (EXISTS (SELECT 1 FROM SYSTEM WHERE TIMEREVENT > 0)) THEN
            INSERT INTO EVENT_NACHRICHTEN (USERNAME, EVENT)
            VALUES (UPPER(NEW.USERNAME), NEW.EREIGNISBEZ);
    END
END^

SET TERM ; ^

COMMIT;

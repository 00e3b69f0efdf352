-- First rows of the one-row tables. The generators hand out 1 for both.

/* Settings: server mode, database events, everything else unset. */
INSERT INTO SYSTEM (NUMMER, TIMEREVENT, OFFLINE) VALUES (NEXT VALUE FOR GEN_SYSTEM, 0, 'N');

/* Rights data: the row exists from the start, with no rights data yet. */
INSERT INTO APPLICATIONGUARD (NUMMER, APPGUARDDATA) VALUES (NEXT VALUE FOR GEN_APPLICATIONGUARD, NULL);

COMMIT;

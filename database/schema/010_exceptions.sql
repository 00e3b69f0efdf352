-- Exceptions raised by the rules of the database itself.
--
-- The client recognises these refusals by the texts (searched anywhere in the
-- error message, with regard to case), so the texts must stay exactly as they are.

/* Local mode: a row that came from the server may not be changed. */
CREATE EXCEPTION E_AENDERN_SERVER 'Aendern verboten Serverdatensatz';

/* Local mode: a row that came from the server may not be deleted. */
CREATE EXCEPTION E_LOESCHEN_SERVER 'Loeschen verboten Serverdatensatz';

/* A row that other rows still refer to may not be deleted. */
CREATE EXCEPTION E_ABHAENGIG 'Loeschen nicht möglich: abhängige Datensätze vorhanden';

COMMIT;

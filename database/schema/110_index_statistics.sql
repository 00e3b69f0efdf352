-- When the engine last recomputed the selectivity of the indexes, and how many
-- rows each table held then. The engine keeps an index's selectivity from when it
-- was built or last recomputed; every index of this schema is built on an empty
-- table, so without a recomputation the optimizer plans as if the tables were
-- empty. The program recomputes in the background when the last run is older
-- than a day or a table has grown by more than a tenth since (IndexStatistik).

/* One row per table that has indexes; written only by the recomputation.
   SCHLUESSEL: the value of the table's generator GEN_<table> then, so that the
   check at program start sees the growth without counting the rows. */
CREATE TABLE INDEXSTATISTIK (
    TABELLE                  VARCHAR(63) NOT NULL,
    ZEILEN                   BIGINT,
    SCHLUESSEL               BIGINT,
    ZEITPUNKT                TIMESTAMP,
    CONSTRAINT PK_INDEXSTATISTIK PRIMARY KEY (TABELLE)
);

COMMIT;

-- German order for every text column.
--
-- The plain WIN1252 collation compares bytes, so "ÖZTÜRK" came after "ZIMMERMANN".
-- WIN1252_DIN is the Unicode collation with the German locale: Ä, Ö, Ü sort as
-- A, O, U and ß as ss (the dictionary order of DIN 5007), upper and lower case
-- side by side. It stays case and accent sensitive for equality: 'Weiß' <> 'Weiss',
-- 'ABEL' <> 'abel', so exact searches keep their meaning, and UPPER leaves ß alone.
--
-- As the default collation of WIN1252 it applies to every column, domain, variable
-- and index created after this script without a COLLATE of its own, so no statement
-- has to name it. Runs first: columns made before it would keep the byte order.

CREATE COLLATION WIN1252_UNICODE FOR WIN1252;
CREATE COLLATION WIN1252_DIN FOR WIN1252 FROM WIN1252_UNICODE
    PAD SPACE CASE SENSITIVE ACCENT SENSITIVE 'LOCALE=de_DE';
COMMIT;

ALTER CHARACTER SET WIN1252 SET DEFAULT COLLATION WIN1252_DIN;
COMMIT;

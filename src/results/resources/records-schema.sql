-- The personal records database: the mileage table and the template that each stage's table is
-- made from (a stage's table is named after its stage key, "3_5", and created by the first run on
-- that stage that reaches split 1). Times are time texts ("01:05.20", "--:--.--" or empty), dates
-- texts in the user's date format, counters decimal texts with a point.
PRAGMA user_version = 1;

CREATE TABLE Pilotes (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    pseudo TEXT,
    Car TEXT,
    Pack TEXT,
    Slot INTEGER,
    Modd INTEGER,
    Stage TEXT,
    Meteo INTEGER,
    Night INTEGER,
    Tyre INTEGER,
    Compteur TEXT
);

CREATE TABLE vide (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    pseudo TEXT,
    Car TEXT,
    Pack TEXT,
    Slot INTEGER,
    Modd INTEGER,
    Meteo INTEGER,
    Night INTEGER,
    Tyre INTEGER,
    Ssession TEXT,
    SSplit1 TEXT,
    SSplit2 TEXT,
    STime TEXT,
    SDate TEXT,
    Se2 TEXT,
    Se3 TEXT,
    RSplit1 TEXT,
    RSplit2 TEXT,
    RTime TEXT,
    RDate TEXT,
    Re2 TEXT,
    Re3 TEXT,
    MSplit1 TEXT,
    MSplit2 TEXT,
    MTime TEXT,
    MDate TEXT,
    Me2 TEXT,
    Me3 TEXT,
    Compteur TEXT
);

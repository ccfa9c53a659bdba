# language tables

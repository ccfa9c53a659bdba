# language tables
target_sources(ot_shared PRIVATE MultiLangInfo.cpp CountryCodes.cpp)

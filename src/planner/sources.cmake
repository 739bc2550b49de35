# target_sources(korvalt_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/...)
# target_sources(korvalt_gui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/...)

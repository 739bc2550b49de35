target_sources(korvalt_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Dialogs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MdiChild.cpp
)

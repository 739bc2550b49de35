target_sources(korvalt_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Dialogs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Guarded.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StationIcons.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DrawnIcon.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MdiChild.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScreenFit.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PasteBlocker.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GridModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GridDelegate.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Grid.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GridToolTips.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Inspector.cpp
    ${CMAKE_CURRENT_LIST_DIR}/InspectorView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EditControls.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FindAsYouType.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EditorWindow.cpp
)

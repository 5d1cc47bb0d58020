# The host's world, item, table, skill, effect, device and network services,
# and the sandbox data set they are filled from (host/data/*.lua, copied to
# bin/data beside the programs, where the host looks first).
target_sources(host PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DataSet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HostActors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HostEffects.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HostItems.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HostServices.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HostTables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HostWorld.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LuaFields.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RowLayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WorldScriptApi.cpp
)
target_include_directories(host PUBLIC ${CMAKE_CURRENT_LIST_DIR})
# The pet record layouts, for the item service's UnpackPetData.
target_include_directories(host PRIVATE ${CMAKE_SOURCE_DIR}/GameLogic/Menagerie2)
target_compile_definitions(host PRIVATE
  MENAGERIE_HOST_DATA_DIR="${CMAKE_SOURCE_DIR}/host/data")

file(GLOB menagerie_host_data ${CMAKE_SOURCE_DIR}/host/data/*.lua)
foreach(data_file ${menagerie_host_data})
  get_filename_component(data_name ${data_file} NAME)
  configure_file(${data_file} ${CMAKE_BINARY_DIR}/bin/data/${data_name} COPYONLY)
endforeach()

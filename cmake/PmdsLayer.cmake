# The layers of src/, each a library of its own. A layer is compiled against a view of
# the tree that holds its own headers and those of the layers it may use, and no
# others, so that including a header of a layer above fails to compile:
#
#   pmds_layer(NAME FOLDER folder [SEES folder...] [PRIVATE_SEES folder...]
#              [PUBLIC target...] [PRIVATE target...])
#
# FOLDER is a folder of src/ whose own files (not those of its subfolders) make the
# library. SEES names the folders whose headers the layer and its users may include;
# PRIVATE_SEES those that only the layer's own files may include (a back end that only
# the layer constructs). A view is a folder of links, one per header, in the build tree.
set(PMDS_SOURCE_ROOT ${CMAKE_CURRENT_LIST_DIR}/../src)

if(NOT TARGET pmds_warnings)
  add_library(pmds_warnings INTERFACE)
  target_compile_options(pmds_warnings INTERFACE -Wall -Wextra -Wpedantic)
endif()

function(pmds_header_view view)
  file(REMOVE_RECURSE ${view})
  foreach(folder IN LISTS ARGN)
    file(GLOB headers CONFIGURE_DEPENDS ${PMDS_SOURCE_ROOT}/${folder}/*.h)
    file(MAKE_DIRECTORY ${view}/${folder})
    foreach(header IN LISTS headers)
      get_filename_component(file ${header} NAME)
      file(CREATE_LINK ${header} ${view}/${folder}/${file} SYMBOLIC)
    endforeach()
  endforeach()
endfunction()

function(pmds_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 LAYER "" "FOLDER" "SEES;PRIVATE_SEES;PUBLIC;PRIVATE")
  file(GLOB sources CONFIGURE_DEPENDS ${PMDS_SOURCE_ROOT}/${LAYER_FOLDER}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${PMDS_SOURCE_ROOT}/${LAYER_FOLDER}/*.h)
  add_library(${name} STATIC ${sources} ${headers})
  set(views ${CMAKE_BINARY_DIR}/layer-views)
  pmds_header_view(${views}/${name} ${LAYER_FOLDER} ${LAYER_SEES})
  target_include_directories(${name} PUBLIC ${views}/${name})
  if(LAYER_PRIVATE_SEES)
    pmds_header_view(${views}/${name}-private ${LAYER_PRIVATE_SEES})
    target_include_directories(${name} PRIVATE ${views}/${name}-private)
  endif()
  target_link_libraries(${name} PUBLIC ${LAYER_PUBLIC} PRIVATE ${LAYER_PRIVATE} pmds_warnings)
endfunction()
